#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetReference.h"
#include "engine/core/Math.h"

namespace vesk::pack {

// One asset read from the content, with what the checks across bundles
// need to know of it.
struct PackedAsset {
  std::string type;
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::filesystem::path file;  // relative to the content folder
  std::vector<engine::AssetReference> references;
  std::vector<engine::AssetReference> copies;  // object templates it copies
  int width = 0;                               // textures
  int height = 0;
  std::optional<engine::Rect> rect;  // sprites that give one
};

}  // namespace vesk::pack
