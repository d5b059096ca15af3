#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace vesk {

// File helpers for the scripts. A relative path is taken below the writable
// data folder; an absolute one is used as it stands.
class FileUtil {
 public:
  // False when the file's folder cannot be created; other failures throw.
  static bool WriteBytesFile(std::string_view filePath, std::span<const std::uint8_t> bytes);
  // A missing file throws std::filesystem::filesystem_error.
  static std::vector<std::uint8_t> ReadBytesFile(std::string_view filePath);
  static bool CheckFileExist(std::string_view filePath);
  // The size of the file at filePath itself, not below the writable folder.
  static std::int32_t GetFileSize(std::string_view filePath);
  // Zips the whole folder into fileName, empty folders included; a failure
  // throws.
  static void PackFiles(std::string_view fileName, std::string_view directory);
  // Unzips file into dir; false (with every failure logged as an error) when
  // the archive cannot be read or any entry failed.
  static bool UnpackFiles(std::string_view file, std::string_view dir);

 private:
  static std::filesystem::path Resolve(std::string_view filePath);
};

}  // namespace vesk
