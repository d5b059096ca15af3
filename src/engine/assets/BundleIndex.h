#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The index entry of a bundle: its name, variant, direct dependencies and
// assets. Each asset is stored in the entry "<type>/<name>". The index is a
// small text, one item per line with tab-separated fields, so opening a
// bundle of a thousand assets stays cheap:
//   vesk-zpk 1
//   bundle	ui.zpk
//   variant	hd
//   dependency	atlasitem.zpk
//   asset	Sprite	icon
class BundleIndex {
 public:
  static constexpr std::string_view kEntryName = "index";

  struct Asset {
    std::string type;
    std::string name;
    bool operator==(const Asset&) const = default;
  };

  std::string name;
  std::string variant;
  std::vector<std::string> dependencies;
  std::vector<Asset> assets;

  static std::string EntryName(std::string_view type, std::string_view name);
  // Throws std::runtime_error naming what is wrong.
  static BundleIndex Parse(std::string_view text);
  // Throws std::invalid_argument for a name that cannot be written (empty,
  // or holding a tab or a line break).
  std::string Format() const;
};

}  // namespace engine
