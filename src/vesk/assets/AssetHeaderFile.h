#pragma once

#include <filesystem>
#include <iosfwd>
#include <string_view>

#include "vesk/assets/AssetHeader.h"
#include "vesk/assets/AssetHeaderCatalogue.h"
#include "vesk/assets/DepHeader.h"
#include "vesk/assets/FileHeader.h"
#include "vesk/assets/TypeHeader.h"

namespace vesk {

// The asset header file: a file header, then each type header followed by its
// asset headers, each asset header followed by its dependency headers.
class AssetHeaderFile {
 public:
  static constexpr std::string_view FileTag = "AssetBundles";

  // Each loads one record into the caller's record and returns it.
  static FileHeader& LoadFileHeader(std::istream* stream, FileHeader& header);
  static TypeHeader& LoadTypeHeader(std::istream* stream, TypeHeader& header);
  static AssetHeader& LoadAssetHeader(std::istream* stream, AssetHeader& header);
  static DepHeader& LoadDepHeader(std::istream* stream, DepHeader& header);
  // The tag alone decides, letter case included.
  static bool CheckFileHeader(const FileHeader& header);
  // Nothing is cached, so there is nothing to clear.
  static void Clear();

  // A missing file, a wrong tag, a truncated or malformed record, a count
  // that is negative or more than the bytes left can hold, and bytes after
  // the last record are each a std::runtime_error naming the file and the
  // byte; nothing larger than the file is ever allocated.
  static AssetHeaderCatalogue LoadFile(const std::filesystem::path& file);
  // Writes beside the file and moves the result into place, so a failed
  // write leaves what was there. A header without the tag is refused
  // (std::invalid_argument); file system failures are std::system_error.
  static void SaveFile(const std::filesystem::path& file, const AssetHeaderCatalogue& catalogue);
};

}  // namespace vesk
