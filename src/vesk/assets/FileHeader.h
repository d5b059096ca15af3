#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace vesk {

// The first record of an asset header file; typeCount type headers follow.
struct FileHeader {
  std::string name;  // "AssetBundles" in a valid file
  std::int32_t size = 0;
  std::int32_t typeCount = 0;

  // Fields in the order above. Save is false when there is no stream.
  bool Save(std::ostream* stream) const;
  void Load(std::istream* stream);

  bool operator==(const FileHeader&) const = default;
};

}  // namespace vesk
