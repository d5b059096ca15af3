#pragma once

#include <string>
#include <string_view>

namespace vesk {

// The version file "newVersion.txt": "key:value" lines joined by "\n" that
// name the program version, the content version and the resource list's
// checksum. One copy is packaged, one is written after a complete update.
class VersionFile {
 public:
  static constexpr const char* kFileName = "newVersion.txt";
  static constexpr std::string_view kNoVersion = "0.0.0.0";

  // "0.0.0.0" when the text has no such line.
  static std::string ReadApkVersion(std::string_view text);
  static std::string ReadAssetVersion(std::string_view text);
  // The empty text when the text has no such line.
  static std::string ReadAssetCheck(std::string_view text);

  // The value of the last line whose text before the first ":" is `key`,
  // up to the line's next ":", without carriage returns; `missing` when no
  // line has the key and a ":".
  static std::string Read(std::string_view text, std::string_view key, std::string_view missing);

  // "apkVersion:…\nassetVersion:…\nassetChecksum:…", no final line end.
  static std::string Write(std::string_view apkVersion, std::string_view assetVersion,
                           std::string_view assetChecksum);
};

}  // namespace vesk
