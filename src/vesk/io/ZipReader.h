#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct zip;
struct zip_file;

namespace vesk {

// Reads a zip archive entry by entry, in archive order, from a file or from
// bytes in memory (a deciphered archive). Names use "/" separators; folders
// end in "/". An entry never yields more than its declared length; reading
// it to the end checks its CRC-32 and that no data follows. Failures throw
// std::runtime_error with the reason.
class ZipReader {
 public:
  static ZipReader OpenFile(const std::filesystem::path& archive, std::string_view password = {});
  static ZipReader OpenMemory(std::vector<std::uint8_t> bytes, std::string_view password = {});

  ZipReader(ZipReader&& other) noexcept;
  ZipReader& operator=(ZipReader&& other) noexcept;
  ~ZipReader();

  std::uint64_t EntryCount() const { return entryCount_; }
  // The declared lengths of all entries added up (the largest number when
  // they add up to more).
  std::uint64_t TotalLength() const;
  // Moves to the next entry (the first on the first call); false at the end.
  bool NextEntry();
  const std::string& EntryName() const { return entryName_; }
  std::uint64_t EntryLength() const { return entryLength_; }
  // Fills the buffer with the entry's next bytes; 0 once the entry ends.
  std::size_t Read(std::span<std::uint8_t> buffer);
  void Close();

 private:
  ZipReader(zip* archive, std::unique_ptr<std::vector<std::uint8_t>> memory,
            std::string_view password);
  void LoadEntry(std::uint64_t index);
  void CloseEntry();
  void OpenEntryData();
  void CheckEnd();

  zip* archive_ = nullptr;
  std::unique_ptr<std::vector<std::uint8_t>> memory_;
  std::string password_;
  std::uint64_t entryCount_ = 0;
  std::uint64_t nextIndex_ = 0;
  zip_file* entry_ = nullptr;
  std::string entryName_;
  std::uint64_t entryLength_ = 0;
  std::uint64_t entryRead_ = 0;
  bool entryChecked_ = false;
};

}  // namespace vesk
