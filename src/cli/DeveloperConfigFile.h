#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vesk::cli {

// A run's own copy of an application's "developer_config.properties".
class DeveloperConfigFile {
 public:
  static constexpr std::string_view kLoginServerKey = "U8_AUTH_URL";
  static constexpr std::string_view kResourceServerKey = "assetDomain";

  // The configuration text with the login and the resource server both at
  // `address`; every other line as it was, missing keys added at the end.
  static std::string PointedAt(std::string_view text, const std::string& address);
  // Rewrites the file so, when there is one; throws std::runtime_error
  // naming it when it cannot be read or written.
  static void PointAt(const std::filesystem::path& file, const std::string& address);
};

}  // namespace vesk::cli
