#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

class GameConfig;

// The site description: an XML document whose root element holds elements
// that hold the values ("AssetRoot", "assetVersion", "assetChecksum",
// "apkVersion", "min_serverid", "max_serverid"). Only elements exactly two
// levels below the root count; a later occurrence wins; a value is the
// element's whole text. A value the document does not give is none.
class WebRootSite {
 public:
  std::optional<std::string> assetRoot;
  std::optional<std::string> assetVersion;
  std::optional<std::string> assetChecksum;
  std::optional<std::string> apkVersion;
  std::optional<std::string> minServerId;
  std::optional<std::string> maxServerId;

  // None, with the reason in `error`, for a text that is not XML.
  static std::optional<WebRootSite> Parse(std::string_view xml, std::string* error = nullptr);

  // The resource server address replaces the configuration's; the game
  // server range is set when it is given as whole decimal numbers (anything
  // else keeps the previous value, with a warning).
  void ApplyTo(GameConfig& config) const;
};

}  // namespace vesk
