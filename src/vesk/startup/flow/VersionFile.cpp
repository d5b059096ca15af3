/*
 * Reads and writes the version text, one "key:value" pair a line. The three readers share Read,
 * which scans the whole text and falls back to a given value when the key is absent.
 */
#include "vesk/startup/flow/VersionFile.h"

#include <algorithm>
#include <optional>

namespace vesk {
namespace {

// The value of one line for `key`, when the line has it.
std::optional<std::string_view> LineValue(std::string_view line, std::string_view key) {
  const auto colon = line.find(':');
  // The key must match everything before the first colon, so spaces around it or another case do
  // not match.
  if (colon == std::string_view::npos || line.substr(0, colon) != key) return std::nullopt;
  std::string_view value = line.substr(colon + 1);
  // A second colon ends the value: "assetVersion:1.2:x" gives "1.2".
  return value.substr(0, value.find(':'));
}

}  // namespace

std::string VersionFile::ReadApkVersion(std::string_view text) {
  return Read(text, "apkVersion", kNoVersion);
}

std::string VersionFile::ReadAssetVersion(std::string_view text) {
  return Read(text, "assetVersion", kNoVersion);
}

std::string VersionFile::ReadAssetCheck(std::string_view text) {
  return Read(text, "assetChecksum", "");
}

std::string VersionFile::Read(std::string_view text, std::string_view key,
                              std::string_view missing) {
  std::optional<std::string_view> found;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto end = std::min(text.find('\n', start), text.size());
    // No early exit: when a key is repeated, its last line wins.
    if (auto value = LineValue(text.substr(start, end - start), key)) found = value;
    start = end + 1;
  }
  std::string result(found.value_or(missing));
  // Lines are split at '\n' alone, so Windows line ends would leave a '\r' in the value.
  std::erase(result, '\r');
  return result;
}

std::string VersionFile::Write(std::string_view apkVersion, std::string_view assetVersion,
                               std::string_view assetChecksum) {
  return "apkVersion:" + std::string(apkVersion) + "\nassetVersion:" + std::string(assetVersion) +
         "\nassetChecksum:" + std::string(assetChecksum);
}

}  // namespace vesk
