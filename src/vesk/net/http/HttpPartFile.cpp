/*
 * Collects incoming data in a 64 KB buffer and writes it to a part file, which Commit flushes,
 * closes and renames over the target, in that order. The start mode decides what an uncommitted
 * part leaves behind: Fresh removes it, Resume keeps it for a later attempt.
 */
#include "vesk/net/http/HttpPartFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace vesk {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

std::filesystem::path HttpPartFile::PathFor(const std::filesystem::path& target) {
  auto part = target;
  part += ".part";
  return part;
}

HttpPartFile::HttpPartFile(std::filesystem::path target, Start start)
    : target_(std::move(target)), part_(PathFor(target_)), start_(start) {
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (start == Start::Fresh ? O_TRUNC : O_APPEND);
  fd_ = open(part_.c_str(), flags, 0644);
  if (fd_ < 0) {
    Fail("Cannot open");
  }
  // Size then starts at the number of bytes already on disk.
  if (start == Start::Resume) {
    auto end = lseek(fd_, 0, SEEK_END);
    size_ = end < 0 ? 0 : end;
  }
  buffer_.reserve(kBufferSize);
}

HttpPartFile::~HttpPartFile() {
  if (fd_ < 0) {
    return;
  }
  if (start_ == Start::Resume) {
    // What arrived stays for the next attempt.
    WriteBuffer();
  }
  close(fd_);
  if (start_ == Start::Fresh) {
    std::error_code ignored;
    std::filesystem::remove(part_, ignored);
  }
}

void HttpPartFile::Restart() {
  buffer_.clear();
  if (ftruncate(fd_, 0) != 0) {
    Fail("Cannot empty");
  }
  size_ = 0;
}

// With 60 KB buffered, a 10 KB piece first flushes the 60 and is then buffered itself. size_
// counts buffered bytes too, so it can be ahead of the file.
void HttpPartFile::Write(std::string_view data) {
  if (buffer_.size() + data.size() > kBufferSize) {
    Flush();
  }
  if (data.size() >= kBufferSize) {
    buffer_.assign(data.begin(), data.end());
    Flush();
  } else {
    buffer_.insert(buffer_.end(), data.begin(), data.end());
  }
  size_ += static_cast<std::int64_t>(data.size());
}

void HttpPartFile::Flush() {
  if (!WriteBuffer()) {
    Fail("Cannot write");
  }
}

bool HttpPartFile::WriteBuffer() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    auto written = write(fd_, buffer_.data() + done, buffer_.size() - done);
    // An interrupted write is repeated, and a short one continues from where it stopped.
    if (written < 0 && errno != EINTR) {
      return false;
    }
    done += written > 0 ? static_cast<std::size_t>(written) : 0;
  }
  buffer_.clear();
  return true;
}

void HttpPartFile::Close() {
  int closed = close(fd_);
  // Cleared before the result is checked, so neither Commit nor the destructor closes the
  // descriptor again.
  fd_ = -1;
  if (closed != 0) {
    Fail("Cannot write");
  }
}

void HttpPartFile::Commit() {
  std::error_code error;
  try {
    Flush();
    Close();
    std::filesystem::rename(part_, target_, error);
  } catch (const std::system_error& failure) {
    error = failure.code();
  }
  if (error) {
    if (fd_ >= 0) {
      close(fd_);
      fd_ = -1;
    }
    if (start_ == Start::Fresh) {
      std::error_code ignored;
      std::filesystem::remove(part_, ignored);
    }
    throw std::system_error(error, "Cannot write " + target_.string());
  }
}

void HttpPartFile::Fail(const char* what) const {
  throw std::system_error(errno, std::generic_category(), std::string(what) + " " + part_.string());
}

}  // namespace vesk
