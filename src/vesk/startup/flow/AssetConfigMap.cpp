/*
 * Keeps entries in a vector and maps each name to its index there.
 */
#include "vesk/startup/flow/AssetConfigMap.h"

namespace vesk {

void AssetConfigMap::Set(AssetConfig entry) {
  // The key is copied before entry is moved; size() is the new entry's index.
  auto [at, added] = indexByName_.try_emplace(entry.AssetName, entries_.size());
  if (added) {
    entries_.push_back(std::move(entry));
  } else {
    entries_[at->second] = std::move(entry);
  }
}

const AssetConfig* AssetConfigMap::Find(std::string_view name) const {
  const auto at = indexByName_.find(std::string(name));
  return at == indexByName_.end() ? nullptr : &entries_[at->second];
}

void AssetConfigMap::clear() {
  entries_.clear();
  indexByName_.clear();
}

}  // namespace vesk
