#pragma once

#include <string>

#include "engine/assets/AssetTypes.h"

namespace engine {

// An asset named by a template, a sprite or a data asset: written
// {"$asset": "icon", "bundle": "atlasitem.zpk", "type": "Sprite"} in their
// JSON. Without a bundle it names an asset of the same bundle; without a type
// it names an asset of any type.
struct AssetReference {
  std::string bundle;
  std::string asset;
  std::string type{AssetTypes::kObject};

  bool operator==(const AssetReference&) const = default;
};

}  // namespace engine
