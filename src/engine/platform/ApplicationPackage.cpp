/*
 * Reads files from plain folders or from inside a zip package, choosing by the address prefix. A
 * jar address is split into zip path and entry name, and the entry is looked up through a
 * process-wide cache that keeps packages open between calls. A plain address goes straight to the
 * file system. Both ways report a file that is missing or cannot be read as an empty result rather
 * than an exception.
 */
#include "engine/platform/ApplicationPackage.h"

#include <zip.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "engine/core/FileIo.h"

namespace engine {
namespace {

constexpr std::string_view kJarPrefix = "jar:file://";
constexpr std::string_view kFilePrefix = "file://";
constexpr std::string_view kEntrySeparator = "!/";

struct JarAddress {
  std::string zipPath;
  std::string entry;
};

// Zip entry names have no leading "/" and single separators.
std::string NormalizeEntry(std::string_view entry) {
  std::string normalized;
  for (char c : entry) {
    if (c == '/' && (normalized.empty() || normalized.back() == '/')) {
      continue;
    }
    normalized.push_back(c);
  }
  return normalized;
}

std::optional<JarAddress> ParseJar(std::string_view address) {
  address.remove_prefix(kJarPrefix.size());
  const auto separator = address.find(kEntrySeparator);
  if (separator == std::string_view::npos || separator == 0) {
    return std::nullopt;
  }
  JarAddress jar{std::string(address.substr(0, separator)),
                 NormalizeEntry(address.substr(separator + kEntrySeparator.size()))};
  if (jar.entry.empty() || jar.entry.back() == '/') {
    return std::nullopt;  // the package itself or a folder: not a file
  }
  return jar;
}

std::filesystem::path PlainPath(std::string_view address) {
  if (address.starts_with(kFilePrefix)) {
    address.remove_prefix(kFilePrefix.size());
  }
  return std::filesystem::path(std::string(address));
}

struct ArchiveCloser {
  // zip_discard closes the archive without writing anything back, which suits packages opened
  // read-only.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// The time and size are those of the file when it was opened; Find compares them to notice a
// replaced package.
struct CachedArchive {
  std::filesystem::file_time_type modified;
  std::uintmax_t size = 0;
  Archive archive;
};

// Open packages by path. One lock covers the cache and every read, since a
// libzip archive must not be used from two threads at once.
class ArchiveCache {
 public:
  static ArchiveCache& Instance() {
    static ArchiveCache cache;
    return cache;
  }

  // Runs `use` on the entry with the lock held, so `use` must not call the cache again, nor keep
  // the archive pointer. A missing package or entry gives a default-constructed result, so the
  // result type needs an empty state that means "missing".
  template <typename Use>
  auto WithEntry(const JarAddress& jar, Use use) -> decltype(use(nullptr, zip_uint64_t{})) {
    std::lock_guard lock(mutex_);
    zip_t* archive = Find(jar.zipPath);
    if (archive == nullptr) {
      return {};
    }
    const zip_int64_t index = zip_name_locate(archive, jar.entry.c_str(), 0);
    if (index < 0) {
      return {};
    }
    return use(archive, static_cast<zip_uint64_t>(index));
  }

 private:
  // The archive for `path`, reopened when the file changed since it was opened.
  zip_t* Find(const std::string& path) {
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(path, error);
    const auto size = error ? 0 : std::filesystem::file_size(path, error);
    if (error) {
      // A package that has gone or cannot be examined must not be served from the cache.
      archives_.erase(path);
      return nullptr;
    }
    auto found = archives_.find(path);
    if (found != archives_.end() && found->second.modified == modified &&
        found->second.size == size) {
      return found->second.archive.get();
    }
    // The stale archive is closed before the file is opened again. A failed open is not cached, so
    // the next call tries anew.
    archives_.erase(path);
    Archive archive(zip_open(path.c_str(), ZIP_RDONLY, nullptr));
    if (!archive) {
      return nullptr;
    }
    // Taken before the move below empties `archive`; the pointer stays valid as ownership passes
    // to the cache.
    zip_t* opened = archive.get();
    archives_.emplace(path, CachedArchive{modified, size, std::move(archive)});
    return opened;
  }

  std::mutex mutex_;
  std::map<std::string, CachedArchive> archives_;
};

std::optional<std::vector<std::uint8_t>> ReadEntry(zip_t* archive, zip_uint64_t index) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  // Without a known size the buffer could not be allocated, so such an entry counts as missing.
  if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
    return std::nullopt;
  }
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive, index, 0),
                                                          &zip_fclose);
  if (!file) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(stat.size);
  zip_uint64_t total = 0;
  // zip_fread may return fewer bytes than asked for, so reading goes on until the size is reached.
  // An empty entry skips the loop and gives an empty vector, not nullopt.
  while (total < stat.size) {
    const zip_int64_t read = zip_fread(file.get(), bytes.data() + total, stat.size - total);
    if (read <= 0) {
      return std::nullopt;  // damaged entry: report it missing rather than cut short
    }
    total += static_cast<zip_uint64_t>(read);
  }
  return bytes;
}

// A plain file that cannot be read counts as missing, as a damaged entry does.
std::optional<std::vector<std::uint8_t>> ReadPlainFile(const std::filesystem::path& path) {
  try {
    return FileIo::ReadBytes(path);
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

}  // namespace

bool ApplicationPackage::IsJarAddress(std::string_view address) {
  return address.starts_with(kJarPrefix);
}

bool ApplicationPackage::FileExists(std::string_view address) {
  if (!IsJarAddress(address)) {
    std::error_code error;
    return std::filesystem::is_regular_file(PlainPath(address), error);
  }
  const auto jar = ParseJar(address);
  if (!jar) {
    return false;
  }
  // The bool is wrapped in an optional so that WithEntry's empty result differs from a found
  // entry; reaching the lambda at all proves the entry exists.
  return ArchiveCache::Instance()
      .WithEntry(*jar, [](zip_t*, zip_uint64_t) { return std::optional<bool>(true); })
      .value_or(false);
}

std::optional<std::vector<std::uint8_t>> ApplicationPackage::ReadFile(std::string_view address) {
  if (!IsJarAddress(address)) {
    return ReadPlainFile(PlainPath(address));
  }
  const auto jar = ParseJar(address);
  if (!jar) {
    return std::nullopt;
  }
  return ArchiveCache::Instance().WithEntry(*jar, ReadEntry);
}

}  // namespace engine
