#pragma once

#include <cstddef>
#include <filesystem>

namespace vesk::pack {

// What a pack built.
struct PackSummary {
  std::size_t bundles = 0;
  std::size_t assets = 0;
  std::size_t scripts = 0;
  std::size_t resourceFiles = 0;  // entries of the resource list
  std::filesystem::path output;
};

}  // namespace vesk::pack
