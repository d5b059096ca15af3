#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace vesk {

// One entry of a resource list: a file's path (relative to the platform folder
// on the server and to the writable data folder here), size and MD5 text.
struct AssetConfig {
  std::string AssetName;
  std::int32_t AssetSize = 0;
  std::string AssetMd5;

  AssetConfig() = default;
  AssetConfig(std::string name, std::int32_t size, std::string md5 = {})
      : AssetName(std::move(name)), AssetSize(size), AssetMd5(std::move(md5)) {}

  bool operator==(const AssetConfig&) const = default;
};

}  // namespace vesk
