#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace vesk {

// One asset in a bundle; depCount dependency headers belong to it.
struct AssetHeader {
  std::string fileName;  // the bundle
  std::string objName;
  std::int32_t size = 0;
  std::int32_t totalSize = 0;  // with the dependencies
  std::string md5;
  std::int32_t depCount = 0;

  // Fields in the order above. Save is false when there is no stream.
  bool Save(std::ostream* stream) const;
  void Load(std::istream* stream);

  bool operator==(const AssetHeader&) const = default;
};

}  // namespace vesk
