#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The one whole-file reader. Missing files and folders read as nothing; a file
// that exists but cannot be read is an error naming the file.
class FileIo {
 public:
  static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& file);
  static std::optional<std::string> ReadText(const std::filesystem::path& file);
};

}  // namespace engine
