#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Reads files of the read-only folder, which may be a plain directory (or a
// "file://" address) or lie inside the application package zip, addressed
// "jar:file://<zip>!/<entry path>". Ordinary file tests cannot see into the
// package; these can.
class ApplicationPackage {
 public:
  static bool IsJarAddress(std::string_view address);
  static bool FileExists(std::string_view address);
  static std::optional<std::vector<std::uint8_t>> ReadFile(std::string_view address);
};

}  // namespace engine
