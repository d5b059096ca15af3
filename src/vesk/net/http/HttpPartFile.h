#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vesk {

// The file a transfer writes into, beside its target ("<target>.part"). The
// target is replaced only by Commit, once the transfer is complete, so a
// failed or stopped transfer leaves the file that was there before.
class HttpPartFile {
 public:
  enum class Start {
    Fresh,   // starts empty; removed unless committed
    Resume,  // keeps the bytes already there; stays for a later resume
  };

  static std::filesystem::path PathFor(const std::filesystem::path& target);

  // Throws std::system_error when the file cannot be opened.
  explicit HttpPartFile(std::filesystem::path target, Start start = Start::Fresh);
  ~HttpPartFile();
  HttpPartFile(const HttpPartFile&) = delete;
  HttpPartFile& operator=(const HttpPartFile&) = delete;

  std::int64_t Size() const { return size_; }
  void Restart();  // drops every byte written so far
  void Write(std::string_view data);
  // Moves the part into the target's place; the part is gone afterwards.
  void Commit();

 private:
  void Flush();
  bool WriteBuffer();  // false on a write error
  void Close();
  [[noreturn]] void Fail(const char* what) const;

  std::filesystem::path target_;
  std::filesystem::path part_;
  Start start_;
  int fd_ = -1;
  std::vector<char> buffer_;  // bytes not yet written
  std::int64_t size_ = 0;
};

}  // namespace vesk
