#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace vesk {

// One asset type of the catalogue; assetCount asset headers belong to it.
struct TypeHeader {
  std::string name;
  std::int32_t size = 0;
  std::int32_t assetCount = 0;

  // Fields in the order above. Save is false when there is no stream.
  bool Save(std::ostream* stream) const;
  void Load(std::istream* stream);

  bool operator==(const TypeHeader&) const = default;
};

}  // namespace vesk
