#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Named sorting layers: renderers on a later layer draw over those on an
// earlier one. "Default" (id 0) is always there and first. Main thread only.
class SortingLayer {
 public:
  static constexpr int kDefaultId = 0;

  // Appends a layer after the existing ones and returns its id; the id of
  // the existing layer for a name already known.
  static int Add(std::string_view name);
  // The id for a name, or -1 for a name not known.
  static int NameToId(std::string_view name);
  // The name for an id, or "" for an id not known.
  static std::string IdToName(int id);
  // The drawing position of a layer; an unknown id draws as "Default".
  static int LayerValue(int id);
  static std::vector<std::string> Names();
  // Back to "Default" alone.
  static void Reset();
};

}  // namespace engine
