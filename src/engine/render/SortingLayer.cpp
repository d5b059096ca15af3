/*
 * Keeps the layers as an ordered list of names, where a layer's index is both its id and its
 * drawing position. Adding only appends, so ids hold until Reset; after that an id above 0 is
 * unknown until a new layer takes its place.
 */
#include "engine/render/SortingLayer.h"

#include <algorithm>

namespace engine {
namespace {

// Ids are positions in this list: layers are never removed, only reset.
std::vector<std::string>& Layers() {
  static auto* layers = new std::vector<std::string>{"Default"};
  return *layers;
}

}  // namespace

int SortingLayer::Add(std::string_view name) {
  int existing = NameToId(name);
  if (existing >= 0) return existing;
  Layers().emplace_back(name);
  return static_cast<int>(Layers().size()) - 1;
}

int SortingLayer::NameToId(std::string_view name) {
  const auto& layers = Layers();
  auto found = std::find(layers.begin(), layers.end(), name);
  return found == layers.end() ? -1 : static_cast<int>(found - layers.begin());
}

std::string SortingLayer::IdToName(int id) {
  const auto& layers = Layers();
  return id >= 0 && id < static_cast<int>(layers.size()) ? layers[static_cast<std::size_t>(id)]
                                                         : std::string();
}

// With three layers, 2 gives 2, while 3 and -1 both give 0.
int SortingLayer::LayerValue(int id) {
  return id >= 0 && id < static_cast<int>(Layers().size()) ? id : kDefaultId;
}

std::vector<std::string> SortingLayer::Names() { return Layers(); }

void SortingLayer::Reset() { Layers().assign(1, "Default"); }

}  // namespace engine
