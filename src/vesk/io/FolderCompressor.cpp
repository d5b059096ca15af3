/*
 * Lists the folder tree, sorts it and feeds it entry by entry to a ZipWriter, which Finish
 * completes.
 */
#include "vesk/io/FolderCompressor.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "vesk/io/ZipWriter.h"

namespace vesk {

void FolderCompressor::Compress(const std::filesystem::path& archive,
                                const std::filesystem::path& folder) {
  if (!std::filesystem::is_directory(folder)) {
    throw std::runtime_error("No folder to compress: " + folder.string());
  }
  // Sorted, so the same folder always gives the same archive.
  std::vector<std::filesystem::directory_entry> items(
      std::filesystem::recursive_directory_iterator(folder), {});
  std::sort(items.begin(), items.end(),
            [](const auto& a, const auto& b) { return a.path() < b.path(); });
  // The archive may lie inside the folder and must not be packed into itself. The weak form is
  // used because the archive need not exist yet.
  auto skip = std::filesystem::weakly_canonical(archive);
  ZipWriter writer(archive);
  for (const auto& item : items) {
    // For folder "a", the item "a/b/c.txt" is named "b/c.txt", with forward slashes on every
    // platform.
    auto name = item.path().lexically_relative(folder).generic_string();
    if (item.is_directory()) {
      writer.AddDirectory(name);
    } else if (item.is_regular_file() && std::filesystem::weakly_canonical(item.path()) != skip) {
      writer.AddFile(name, item.path());
    }
  }
  writer.Finish();
}

}  // namespace vesk
