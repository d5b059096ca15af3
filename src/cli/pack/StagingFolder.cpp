/*
 * Stages output in a sibling folder and swaps it in by renaming. The constructor checks the output
 * path and creates the staging folder with its marker, the caller fills the folder, and Commit
 * moves the old output aside, renames the staged folder and deletes the old one. Without a
 * successful Commit the destructor removes the staged files.
 */
#include "cli/pack/StagingFolder.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vesk::pack {
namespace {

bool IsEmptyFolder(const std::filesystem::path& folder) {
  return std::filesystem::is_directory(folder) && std::filesystem::is_empty(folder);
}

}  // namespace

std::filesystem::path StagingFolder::Unique(const std::filesystem::path& beside, const char* tag) {
  static std::atomic<int> counter{0};
  for (;;) {
    // For the output "out" and process 42 the names run "out.staging-42-0", "out.staging-42-1".
    // The process id separates concurrent packs, the counter separates folders within one process.
    auto candidate =
        beside.parent_path() / (beside.filename().string() + tag + std::to_string(::getpid()) +
                                "-" + std::to_string(counter.fetch_add(1)));
    if (!std::filesystem::exists(candidate)) return candidate;
  }
}

StagingFolder::StagingFolder(std::filesystem::path output)
    : output_(std::filesystem::absolute(std::move(output)).lexically_normal()) {
  // A trailing slash leaves an empty file name: "/a/out/" must become "/a/out", or the staging
  // folder would land inside the output instead of beside it.
  if (output_.filename().empty()) output_ = output_.parent_path();
  // A missing or empty folder passes; anything else needs the marker, so a mistyped path does not
  // cost the user an unrelated folder.
  if (std::filesystem::exists(output_) && !IsEmptyFolder(output_) &&
      !std::filesystem::is_regular_file(output_ / kMarkerFile)) {
    throw std::runtime_error("The output " + output_.string() +
                             " holds files vesk pack did not write; choose another folder");
  }
  std::filesystem::create_directories(output_.parent_path());
  staging_ = Unique(output_, ".staging-");
  std::filesystem::create_directory(staging_);
  std::ofstream(staging_ / kMarkerFile) << "written by vesk pack\n";
}

StagingFolder::~StagingFolder() {
  if (committed_) return;
  // The error_code overload keeps a failed clean-up from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(staging_, ignored);
}

void StagingFolder::Commit() {
  std::filesystem::path old;
  if (std::filesystem::exists(output_)) {
    old = Unique(output_, ".old-");
    std::filesystem::rename(output_, old);
  }
  std::error_code error;
  std::filesystem::rename(staging_, output_, error);
  if (error) {
    // The previous output goes back to its place; an empty path means there was none.
    if (!old.empty()) std::filesystem::rename(old, output_);
    throw std::runtime_error("Cannot put the output in place at " + output_.string() + ": " +
                             error.message());
  }
  // Set before the old folder is deleted, because the new output is already in place even if that
  // deletion throws.
  committed_ = true;
  if (!old.empty()) std::filesystem::remove_all(old);
}

}  // namespace vesk::pack
