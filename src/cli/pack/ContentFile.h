#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vesk::pack {

// What a file of a bundle folder packs as, by its name:
//   name.template.json   object template "name"        name.scene.json   scene
//   name.data.json       data asset                    name.sprite.json  sprite
//   name.png             texture, and a sprite of the whole texture unless
//   name.atlas.json      lists the sprites the texture holds
//   name.shader          shader (the file holds its name)
//   name.wav, name.ogg   audio clip
//   name.txt, .bytes, .json, .xml, .csv, .lua   text asset
class ContentFile {
 public:
  enum class Kind { Template, Scene, Data, Sprite, Atlas, Image, Shader, Audio, Text };

  Kind kind;
  std::string assetName;

  // Nothing for a file of no known kind.
  static std::optional<ContentFile> Classify(const std::filesystem::path& file);
  // Files and folders whose name starts with "." are not content.
  static bool IsHidden(const std::filesystem::path& path);
};

}  // namespace vesk::pack
