#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "vesk/startup/AssetConfig.h"
#include "vesk/startup/flow/ResourceListText.h"

namespace vesk::pack {

// The resource list "wwwResource.txt": one line a file, "path$size$md5",
// lines joined by "\n", in the order of the paths.
class ResourceList {
 public:
  static constexpr const char* kFileName = ::vesk::ResourceListText::kFileName;

  // The entries of `files` (paths relative to `folder`), sorted by path.
  // Throws std::runtime_error for a file that cannot be read or exceeds the
  // list's 32-bit size.
  static std::vector<AssetConfig> Of(const std::filesystem::path& folder,
                                     std::vector<std::string> files);
  static std::string Format(const std::vector<AssetConfig>& entries);
};

}  // namespace vesk::pack
