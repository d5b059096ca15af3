#include "vesk/io/PartFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace vesk {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

// A fresh part replaces whatever stands at its path (a planted link is
// removed, never followed) and is created exclusively, so nobody else's file
// is written through it.
int PartFile::OpenExclusive(const std::filesystem::path& path) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  // Usually nothing stands there: only then is the folder written twice.
  int fd = open(path.c_str(), kFlags, 0644);
  if (fd < 0 && errno == EEXIST) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
      Fail(path, "Cannot replace");
    }
    fd = open(path.c_str(), kFlags, 0644);
  }
  if (fd < 0) {
    Fail(path, "Cannot open");
  }
  return fd;
}

// A resumed part must be a regular file of its own: a link or anything else
// standing there is refused. Opening does not wait, so a planted pipe with
// no reader cannot hold the caller.
int PartFile::OpenExisting(const std::filesystem::path& path) {
  int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    Fail(path, "Cannot open");
  }
  struct stat facts {};
  if (fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
    close(fd);
    errno = EINVAL;
    Fail(path, "Not a regular file:");
  }
  fcntl(fd, F_SETFL, O_APPEND);
  return fd;
}

std::filesystem::path PartFile::PathFor(const std::filesystem::path& target,
                                        std::string_view suffix) {
  auto part = target;
  part += suffix;
  return part;
}

PartFile::PartFile(std::filesystem::path target, Start start, std::string_view suffix)
    : target_(std::move(target)),
      part_(start == Start::InPlace ? target_ : PathFor(target_, suffix)),
      start_(start) {
  fd_ = start == Start::Resume ? OpenExisting(part_) : OpenExclusive(part_);
  if (start == Start::Resume) {
    auto end = lseek(fd_, 0, SEEK_END);
    size_ = end < 0 ? 0 : end;
  }
  buffer_.reserve(kBufferSize);
}

PartFile::~PartFile() {
  if (fd_ < 0) {
    return;
  }
  if (start_ == Start::Resume) {
    // What arrived stays for the next attempt.
    WriteBuffer();
  }
  close(fd_);
  if (start_ != Start::Resume) {
    std::error_code ignored;
    std::filesystem::remove(part_, ignored);
  }
}

void PartFile::Restart() {
  buffer_.clear();
  if (ftruncate(fd_, 0) != 0) {
    Fail(part_, "Cannot empty");
  }
  size_ = 0;
}

void PartFile::Write(std::string_view data) {
  if (buffer_.size() + data.size() > kBufferSize) {
    Flush();
  }
  if (data.size() >= kBufferSize) {
    // Large pieces go straight to the file instead of through the buffer.
    if (!WriteAll(data)) {
      Fail(part_, "Cannot write");
    }
  } else {
    buffer_.insert(buffer_.end(), data.begin(), data.end());
  }
  size_ += static_cast<std::int64_t>(data.size());
}

void PartFile::Flush() {
  if (!WriteBuffer()) {
    Fail(part_, "Cannot write");
  }
}

bool PartFile::WriteBuffer() {
  if (!WriteAll(std::string_view(buffer_.data(), buffer_.size()))) {
    return false;
  }
  buffer_.clear();
  return true;
}

bool PartFile::WriteAll(std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    auto written = write(fd_, data.data() + done, data.size() - done);
    if (written < 0 && errno != EINTR) {
      return false;
    }
    done += written > 0 ? static_cast<std::size_t>(written) : 0;
  }
  return true;
}

void PartFile::Close() {
  int closed = close(fd_);
  fd_ = -1;
  if (closed != 0) {
    Fail(part_, "Cannot write");
  }
}

void PartFile::Commit() {
  std::error_code error;
  try {
    Flush();
    Close();
    if (start_ != Start::InPlace) {
      std::filesystem::rename(part_, target_, error);
    }
  } catch (const std::system_error& failure) {
    error = failure.code();
  }
  if (error) {
    if (fd_ >= 0) {
      close(fd_);
      fd_ = -1;
    }
    if (start_ != Start::Resume) {
      std::error_code ignored;
      std::filesystem::remove(part_, ignored);
    }
    throw std::system_error(error, "Cannot write " + target_.string());
  }
}

void PartFile::Fail(const std::filesystem::path& path, const char* what) {
  throw std::system_error(errno, std::generic_category(), std::string(what) + " " + path.string());
}

}  // namespace vesk
