#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetLoaders.h"

namespace engine {

// The loaders of the engine's own asset types:
//   TextAsset            the bytes as they are
//   Texture2D            a PNG image
//   Sprite               JSON {"texture": {"$asset": …}, "rect": [x, y, w, h],
//                        "pivot": [x, y], "pixelsPerUnit": n}; without a rect
//                        the whole texture
//   SceneObject          an object template (TemplateNode's JSON)
//   Scene                JSON {"roots": [node, …]}
//   AssetBundleManifest  AssetBundleManifest's JSON
//   DataAsset            a JSON object of fields
//   AudioClip            the encoded bytes
//   Shader               the shader's name as text
class BuiltInAssetLoaders {
 public:
  static std::vector<std::pair<std::string, AssetLoaders::Loader>> All();

 private:
  static std::unique_ptr<Object> LoadTexture(const AssetSource& source);
  static std::unique_ptr<Object> LoadSprite(const AssetSource& source);
  static std::unique_ptr<Object> LoadTemplate(const AssetSource& source);
  static std::unique_ptr<Object> LoadScene(const AssetSource& source);
  static std::unique_ptr<Object> LoadManifest(const AssetSource& source);
  static std::unique_ptr<Object> LoadData(const AssetSource& source);
  static std::unique_ptr<Object> LoadShader(const AssetSource& source);
};

}  // namespace engine
