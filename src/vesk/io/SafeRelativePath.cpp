/*
 * Decides in two stages whether an outside name stays below a base folder: first by its text
 * alone, then by the links that exist on disk. The constructor finds the base's real location,
 * against which a path through a link is compared. The path handed back is built on the base as
 * given, not on the real one.
 */
#include "vesk/io/SafeRelativePath.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace vesk {

std::optional<std::filesystem::path> SafeRelativePath::Resolve(const std::filesystem::path& base,
                                                               std::string_view relative) {
  return SafeRelativePath(base).Resolve(relative);
}

SafeRelativePath::SafeRelativePath(std::filesystem::path base) : base_(std::move(base)) {
  std::error_code error;
  auto real = std::filesystem::weakly_canonical(base_, error);
  // On an error the real base stays empty, and Resolve then refuses every name.
  if (!error) {
    realBase_ = std::move(real);
  }
}

std::optional<std::filesystem::path> SafeRelativePath::Resolve(std::string_view relative) const {
  if (!realBase_ || HasUnsafeForm(relative)) {
    return std::nullopt;
  }
  auto target = base_ / std::filesystem::path(relative);
  if (!StaysInside(target)) {
    return std::nullopt;
  }
  return target;
}

bool SafeRelativePath::HasUnsafeForm(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') {
    return true;
  }
  if (relative.find('\\') != std::string_view::npos ||
      relative.find('\0') != std::string_view::npos) {
    return true;
  }
  // The cast matters: isalpha is undefined for a negative char.
  if (relative.size() >= 2 && relative[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(relative[0]))) {
    return true;
  }
  std::size_t start = 0;
  // Whole segments are compared, so "a/../b" is refused and "a..b" is not. The "<=" also admits
  // the empty segment after a trailing slash.
  while (start <= relative.size()) {
    auto end = relative.find('/', start);
    if (end == std::string_view::npos) {
      end = relative.size();
    }
    if (relative.substr(start, end - start) == "..") {
      return true;
    }
    start = end + 1;
  }
  return false;
}

bool SafeRelativePath::StaysInside(const std::filesystem::path& target) const {
  // Without "..", only a link below the base can lead elsewhere; most names
  // have none, which a few lstat calls show.
  auto relative = target.lexically_relative(base_);
  std::filesystem::path at = base_;
  for (const auto& part : relative) {
    at /= part;
    std::error_code error;
    auto status = std::filesystem::symlink_status(at, error);
    // Nothing exists from here on, so no later part can be a link.
    if (status.type() == std::filesystem::file_type::not_found) {
      break;
    }
    if (status.type() == std::filesystem::file_type::symlink) {
      return LinkStaysInside(target);
    }
  }
  // Something must remain below the base: the base itself is no target.
  return std::any_of(relative.begin(), relative.end(), [](const std::filesystem::path& part) {
    return !part.empty() && part != ".";
  });
}

bool SafeRelativePath::LinkStaysInside(const std::filesystem::path& target) const {
  std::error_code error;
  // Links in the existing part are followed and the rest is kept as text, so the target need not
  // exist yet.
  auto realTarget = std::filesystem::weakly_canonical(target, error);
  if (error) {
    return false;
  }
  // Comparing part by part keeps "/data/ab" from passing as something below "/data/a".
  auto [baseEnd, targetAt] =
      std::mismatch(realBase_->begin(), realBase_->end(), realTarget.begin(), realTarget.end());
  // A trailing slash on the base gives an empty last part, which names no folder and need not
  // match.
  if (baseEnd != realBase_->end() && !baseEnd->empty()) {
    return false;
  }
  // Something must remain below the base: the base itself is no target.
  return std::any_of(targetAt, realTarget.end(),
                     [](const std::filesystem::path& part) { return !part.empty(); });
}

}  // namespace vesk
