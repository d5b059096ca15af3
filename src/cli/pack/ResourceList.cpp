/*
 * Builds the resource list in two steps: Of reads each named file whole for its size and MD5, and
 * Format joins the entries into text. Only Of sorts; Format keeps the order it is given.
 */
#include "cli/pack/ResourceList.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/FileIo.h"
#include "vesk/io/MobileUtil.h"

namespace vesk::pack {

std::vector<AssetConfig> ResourceList::Of(const std::filesystem::path& folder,
                                          std::vector<std::string> files) {
  // Sorting makes the list, and any checksum over it, independent of the order in which the caller
  // found the files.
  std::sort(files.begin(), files.end());
  std::vector<AssetConfig> entries;
  for (const std::string& file : files) {
    // "$" separates the fields and a line break separates the entries, so a path holding either
    // would be split wrongly on reading.
    if (file.find_first_of("$\r\n") != std::string::npos) {
      throw std::runtime_error("The path " + file + " cannot stand in a resource list");
    }
    auto bytes = engine::FileIo::ReadBytes(folder / file);
    if (!bytes) throw std::runtime_error("Cannot read " + (folder / file).string());
    // The size is narrowed to 32 bits below: 2147483647 bytes still pass, one more throws.
    if (bytes->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      throw std::runtime_error(file + " is too large for a resource list");
    }
    entries.emplace_back(file, static_cast<std::int32_t>(bytes->size()),
                         MobileUtil::GenMD5(*bytes));
  }
  return entries;
}

std::string ResourceList::Format(const std::vector<AssetConfig>& entries) {
  std::string text;
  for (const AssetConfig& entry : entries) {
    // The separator goes before each entry but the first, so the text has no final line end and an
    // empty list gives an empty string.
    if (!text.empty()) text += "\n";
    text += entry.AssetName + "$" + std::to_string(entry.AssetSize) + "$" + entry.AssetMd5;
  }
  return text;
}

}  // namespace vesk::pack
