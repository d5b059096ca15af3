#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace vesk {

// One dependency of an asset.
struct DepHeader {
  std::string fileName;  // the bundle of the dependency
  std::string objName;
  std::int32_t size = 0;
  std::string md5;

  // Fields in the order above. Save is false when there is no stream.
  bool Save(std::ostream* stream) const;
  void Load(std::istream* stream);

  bool operator==(const DepHeader&) const = default;
};

}  // namespace vesk
