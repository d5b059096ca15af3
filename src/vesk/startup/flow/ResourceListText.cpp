/*
 * Turns the resource list's text into an AssetConfigMap and compares the list's checksum. Each
 * line is split into views of the caller's text, and its size and path are checked before the
 * entry is copied into the map.
 */
#include "vesk/startup/flow/ResourceListText.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "vesk/io/MobileUtil.h"
#include "vesk/io/SafeRelativePath.h"

namespace vesk {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto at = text.find(separator, start);
    // On the last part `at` is npos, and substr cuts the huge length to what remains. Empty text
    // gives one empty part.
    parts.push_back(text.substr(start, at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

std::optional<std::int32_t> Size(std::string_view text) {
  // from_chars would accept "-5", so anything but digits is ruled out first; "2147483648" then
  // fails there as out of range.
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::int32_t value = 0;
  const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || rest != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

bool ResourceListText::ReadAssetConfig(std::string_view text, AssetConfigMap& dic,
                                       const SafeRelativePath& dataFolder,
                                       std::string* refusedLine) {
  dic.clear();
  for (std::string_view line : Split(text, '\n')) {
    const auto fields = Split(line, '$');
    if (fields.size() != 3) continue;
    const auto size = Size(fields[1]);
    if (!size || !dataFolder.Resolve(fields[0])) {
      // Drops the entries of earlier lines too, so a refusal leaves no partial map.
      dic.clear();
      if (refusedLine != nullptr) *refusedLine = line;
      return false;
    }
    dic.Set(AssetConfig(std::string(fields[0]), *size, std::string(fields[2])));
  }
  return true;
}

bool ResourceListText::ChecksumMatches(std::span<const std::uint8_t> listBytes,
                                       std::string_view expected) {
  return MobileUtil::GenMD5(listBytes) == expected;
}

}  // namespace vesk
