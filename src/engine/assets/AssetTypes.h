#pragma once

#include <string_view>

namespace engine {

// The names of the asset types a bundle holds. A load asks for one of them;
// "Object" asks for an asset of any type.
class AssetTypes {
 public:
  static constexpr std::string_view kObject = "Object";
  static constexpr std::string_view kTextAsset = "TextAsset";
  static constexpr std::string_view kTexture2D = "Texture2D";
  static constexpr std::string_view kSprite = "Sprite";
  // Object templates: what instantiates as a hierarchy of scene objects.
  static constexpr std::string_view kSceneObject = "SceneObject";
  static constexpr std::string_view kAssetBundleManifest = "AssetBundleManifest";
  static constexpr std::string_view kDataAsset = "DataAsset";
  static constexpr std::string_view kAudioClip = "AudioClip";
  static constexpr std::string_view kShader = "Shader";
  static constexpr std::string_view kScene = "Scene";

  static bool Matches(std::string_view requested, std::string_view actual) {
    return requested == kObject || requested == actual;
  }
};

}  // namespace engine
