#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The application's build settings (keys, ids, endpoints): "key=value" lines
// in a file the host loads at start. Callers give the documented default, so
// nothing is compiled in as the only source; values are never logged.
class BuildSettings {
 public:
  // Replaces all values by the file's; a missing file leaves none set. A file
  // that exists but cannot be read throws std::runtime_error and keeps them.
  static void Load(const std::filesystem::path& file);
  static std::string Get(std::string_view key, std::string_view defaultValue);
  // One value of a settings file, leaving the loaded ones as they are (for
  // tools that read another application's settings).
  static std::string ReadFrom(const std::filesystem::path& file, std::string_view key,
                              std::string_view defaultValue);
  static void Set(std::string_view key, std::string_view value);
  static void Clear();
};

}  // namespace engine
