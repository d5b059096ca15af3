#pragma once

#include <filesystem>

namespace vesk {

// Zips a whole folder in one call: every file and every folder below it
// (empty folders included, no name filter), named relative to the folder.
class FolderCompressor {
 public:
  // Throws std::runtime_error when the folder is missing or the archive
  // cannot be written.
  static void Compress(const std::filesystem::path& archive, const std::filesystem::path& folder);
};

}  // namespace vesk
