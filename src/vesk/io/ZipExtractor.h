#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vesk/io/SafeRelativePath.h"
#include "vesk/io/ZipReader.h"

namespace vesk {

// Writes zip entries below a target folder. An entry's folder part is created
// below the target; its file is written through a temporary file beside it
// that replaces the old file only once complete, so a failing entry leaves
// what was there before. Entry names that would land outside the target
// are refused and write nothing. An archive whose entries together declare
// more than the size limit, or more than the target's file system has free,
// is refused before anything is written.
class ZipExtractor {
 public:
  static constexpr std::uint64_t kDefaultSizeLimit = std::uint64_t{4} << 30;

  // The entry's data ended before its declared length.
  class TruncatedEntry : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };
  // The entry's name would land outside the target folder.
  class RefusedEntry : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };
  // The archive's entries would write more than may be written.
  class TooLarge : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  struct Report {
    std::uint64_t entries = 0;
    std::vector<std::string> failures;  // one message per failed entry
  };

  explicit ZipExtractor(std::filesystem::path target, std::uint64_t sizeLimit = kDefaultSizeLimit);

  // Throws TooLarge when the reader's archive may not be written here.
  void CheckSize(const ZipReader& reader) const;

  // Writes the reader's current entry; throws std::runtime_error with the
  // reason when the entry fails.
  void ExtractEntry(ZipReader& reader) const;
  // The same, under another name (for names written with other separators).
  void ExtractEntryAs(ZipReader& reader, std::string_view name) const;

  // Every entry of the archive; a failing entry is reported and the next
  // one follows. Throws only when the archive cannot be opened or is too
  // large.
  Report ExtractAll(const std::filesystem::path& archive) const;

 private:
  std::filesystem::path Destination(std::string_view name) const;
  void WriteFile(ZipReader& reader, const std::filesystem::path& destination) const;
  // Free bytes of the file system the target is (or will be) on; none when
  // that cannot be found out.
  std::optional<std::uint64_t> FreeSpace() const;

  std::filesystem::path target_;
  SafeRelativePath below_;
  std::uint64_t sizeLimit_;
};

}  // namespace vesk
