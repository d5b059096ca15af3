/*
 * Keeps one process-wide table from type name to loader, filled with the built-in loaders on first
 * use; Register changes it and Find reads it.
 */
#include "engine/assets/AssetLoaders.h"

#include <map>

#include "engine/assets/BuiltInAssetLoaders.h"

namespace engine {
namespace {

using Loaders = std::map<std::string, std::unique_ptr<AssetLoaders::Loader>, std::less<>>;

Loaders& AllLoaders() {
  static Loaders* loaders = [] {
    auto* created = new Loaders();
    for (auto& [type, loader] : BuiltInAssetLoaders::All()) {
      created->emplace(type, std::make_unique<AssetLoaders::Loader>(std::move(loader)));
    }
    return created;
  }();
  return *loaders;
}

}  // namespace

void AssetLoaders::Register(std::string type, Loader loader) {
  Loaders& loaders = AllLoaders();
  auto found = loaders.find(type);
  // Replacing assigns into the existing heap object, so a pointer that Find gave out earlier stays
  // valid and calls the new loader.
  if (found != loaders.end()) {
    *found->second = std::move(loader);
  } else {
    loaders.emplace(std::move(type), std::make_unique<Loader>(std::move(loader)));
  }
}

const AssetLoaders::Loader* AssetLoaders::Find(std::string_view type) {
  Loaders& loaders = AllLoaders();
  auto found = loaders.find(type);
  return found == loaders.end() ? nullptr : found->second.get();
}

}  // namespace engine
