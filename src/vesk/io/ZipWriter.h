#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace vesk {

// Writes a standard zip archive (deflate, "/" separators). Entries are
// collected and the archive is written by Finish, through a temporary file
// that replaces the archive only when complete. With a password, the entries
// added afterwards are encrypted with AES-256. Failures throw
// std::runtime_error with the reason.
class ZipWriter {
 public:
  explicit ZipWriter(const std::filesystem::path& archive);
  ~ZipWriter();  // an unfinished archive is discarded
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  void SetLevel(int level);                     // 0 (store) to 9; 6 by default
  void SetPassword(std::string_view password);  // empty: no encryption

  void AddDirectory(std::string_view name);  // a "/" is added when missing
  void AddBytes(std::string_view name, std::vector<std::uint8_t> bytes,
                std::time_t modified = std::time(nullptr));
  // The file is read when the archive is written; without a time the entry
  // keeps the file's own.
  void AddFile(std::string_view name, const std::filesystem::path& file,
               std::optional<std::time_t> modified = std::nullopt);

  void Finish();

 private:
  void Configure(std::int64_t index);
  void WriteEmptyArchive() const;

  std::filesystem::path path_;
  zip* archive_ = nullptr;
  int level_ = 6;
  std::string password_;
  std::uint64_t entries_ = 0;
  std::list<std::vector<std::uint8_t>> buffers_;  // alive until Finish
};

}  // namespace vesk
