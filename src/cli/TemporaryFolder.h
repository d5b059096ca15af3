#pragma once

#include <filesystem>

namespace vesk::cli {

// A fresh folder below the system's temporary folder, removed with all it
// holds when this goes.
class TemporaryFolder {
 public:
  // Throws std::filesystem::filesystem_error when none can be made.
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vesk::cli
