#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vesk/startup/flow/AssetConfigMap.h"

namespace vesk {

class SafeRelativePath;

// The resource list "wwwResource.txt": one file a line, lines joined by "\n",
// "path$size$md5". Lines without exactly three "$" fields are skipped;
// carriage returns are kept, so one before a line end stays in the MD5 field.
class ResourceListText {
 public:
  static constexpr const char* kFileName = "wwwResource.txt";

  // Parses `text` into a new map (a name given twice: the last line wins).
  // The whole list is refused (false, `dic` left empty, the offending line in
  // `refusedLine`) when a line's path would land outside `dataFolder` or its
  // size is not a decimal number of at most 2147483647: such a list is
  // broken or hostile and must stop the update rather than be half applied.
  static bool ReadAssetConfig(std::string_view text, AssetConfigMap& dic,
                              const SafeRelativePath& dataFolder,
                              std::string* refusedLine = nullptr);

  // Whether the lower-case hexadecimal MD5 of the list's bytes is exactly
  // `expected` (an upper-case checksum does not match).
  static bool ChecksumMatches(std::span<const std::uint8_t> listBytes, std::string_view expected);
};

}  // namespace vesk
