#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace vesk {

// Where a name from outside (a download's relative path, a zip entry name)
// lands below a folder, or nothing when it would land elsewhere.
class SafeRelativePath {
 public:
  // The path `relative` names below `base`. None when `relative` is empty,
  // absolute, holds a ".." segment, a drive letter, a backslash or a NUL, or
  // when an existing link inside `base` would carry it outside.
  static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& base,
                                                      std::string_view relative);

  // For many names below one folder: the folder's real location is looked
  // up once.
  explicit SafeRelativePath(std::filesystem::path base);
  std::optional<std::filesystem::path> Resolve(std::string_view relative) const;

 private:
  static bool HasUnsafeForm(std::string_view relative);
  bool StaysInside(const std::filesystem::path& target) const;
  bool LinkStaysInside(const std::filesystem::path& target) const;

  std::filesystem::path base_;
  std::optional<std::filesystem::path> realBase_;
};

}  // namespace vesk
