#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetSource.h"
#include "engine/scene/Object.h"

namespace engine {

// One loader per asset type name. The engine's types are known from the
// start; a module can replace a loader (the sound system decoding clips) or
// add a type. A loader throws std::runtime_error for bytes it cannot read.
// Main thread only.
class AssetLoaders {
 public:
  using Loader = std::function<std::unique_ptr<Object>(const AssetSource&)>;

  static void Register(std::string type, Loader loader);
  // The loader of that type, or nullptr.
  static const Loader* Find(std::string_view type);
};

}  // namespace engine
