#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vesk/startup/AssetConfig.h"

namespace vesk {

// Resource-list entries by name, in the order their names first appeared:
// downloads follow the list's order. Setting a name again replaces its entry
// in place, so the last line of a name wins, as in the download journal.
class AssetConfigMap {
 public:
  void Set(AssetConfig entry);
  const AssetConfig* Find(std::string_view name) const;

  const std::vector<AssetConfig>& Entries() const { return entries_; }
  std::vector<AssetConfig>::const_iterator begin() const { return entries_.begin(); }
  std::vector<AssetConfig>::const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear();

 private:
  std::vector<AssetConfig> entries_;
  std::unordered_map<std::string, std::size_t> indexByName_;
};

}  // namespace vesk
