#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vesk {

// The file a transfer or an unpack writes into, beside its target
// ("<target>.part", or another suffix). The target is replaced only by Commit, once the data is
// complete, so a failure leaves the file that was there before. The part is
// never opened through a symbolic link: a planted link cannot redirect the
// bytes or become the target.
class PartFile {
 public:
  enum class Start {
    Fresh,   // starts empty; removed unless committed
    Resume,  // keeps the bytes already there; stays for a later resume
    // Writes the target itself (what stood there is removed first); removed
    // unless committed. Only for a caller that checks the bytes before it
    // uses the file, so that a torn file fails that check.
    InPlace,
  };

  static constexpr std::string_view kSuffix = ".part";

  static std::filesystem::path PathFor(const std::filesystem::path& target,
                                       std::string_view suffix = kSuffix);

  // Throws std::system_error when the file cannot be opened.
  explicit PartFile(std::filesystem::path target, Start start = Start::Fresh,
                    std::string_view suffix = kSuffix);
  ~PartFile();
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  std::int64_t Size() const { return size_; }
  void Restart();  // drops every byte written so far
  void Write(std::string_view data);
  // Moves the part into the target's place; the part is gone afterwards.
  void Commit();

 private:
  static int OpenExclusive(const std::filesystem::path& path);
  static int OpenExisting(const std::filesystem::path& path);
  [[noreturn]] static void Fail(const std::filesystem::path& path, const char* what);
  void Flush();
  bool WriteBuffer();  // false on a write error
  bool WriteAll(std::string_view data);
  void Close();

  std::filesystem::path target_;
  std::filesystem::path part_;
  Start start_;
  int fd_ = -1;
  std::vector<char> buffer_;  // bytes not yet written
  std::int64_t size_ = 0;
};

}  // namespace vesk
