#pragma once

#include "engine/assets/AssetReference.h"
#include "engine/scene/Ref.h"

namespace engine {

// Turns the asset references met while reading JSON into objects.
class AssetResolver {
 public:
  virtual ~AssetResolver() = default;
  // The asset, or an empty Ref when it is not there.
  virtual Ref<Object> Resolve(const AssetReference& reference) = 0;
};

}  // namespace engine
