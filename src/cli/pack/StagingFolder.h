#pragma once

#include <filesystem>

namespace vesk::pack {

// Where a pack writes before anything is in place: a fresh folder beside
// the output folder, which replaces the output only on Commit. A pack that
// fails leaves the output as it was. Only a folder that vesk pack wrote
// (it holds the marker file) is ever replaced.
class StagingFolder {
 public:
  static constexpr const char* kMarkerFile = ".vesk-pack";

  // Throws std::runtime_error when the output exists and is not a folder
  // vesk pack wrote, or the staging folder cannot be made.
  explicit StagingFolder(std::filesystem::path output);
  ~StagingFolder();  // removes what was staged unless committed
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  const std::filesystem::path& Path() const { return staging_; }
  // Puts the staged folder in the output's place.
  void Commit();

 private:
  static std::filesystem::path Unique(const std::filesystem::path& beside, const char* tag);

  std::filesystem::path output_;
  std::filesystem::path staging_;
  bool committed_ = false;
};

}  // namespace vesk::pack
