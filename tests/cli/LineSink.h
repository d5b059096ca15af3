#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace vesktest {

// An output stream that another thread writes into while a test waits for a
// line to appear. Waiting ends as soon as the line is there; the limit only
// stops a test that would otherwise hang.
class LineSink : public std::streambuf {
 public:
  static constexpr std::chrono::seconds kLimit{30};

  LineSink() : stream_(this) {}

  std::ostream& Stream() { return stream_; }

  std::string Text() const {
    std::lock_guard lock(mutex_);
    return text_;
  }

  // True once a whole line starting with `start` has been written.
  bool WaitForLine(std::string_view start) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kLimit, [&] { return HasLine(start); });
  }

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) {
      char one = traits_type::to_char_type(c);
      xsputn(&one, 1);
    }
    return traits_type::not_eof(c);
  }

  std::streamsize xsputn(const char* data, std::streamsize count) override {
    {
      std::lock_guard lock(mutex_);
      text_.append(data, static_cast<std::size_t>(count));
    }
    changed_.notify_all();
    return count;
  }

 private:
  bool HasLine(std::string_view start) const {
    for (std::size_t at = 0; at < text_.size();) {
      auto end = text_.find('\n', at);
      if (end == std::string::npos) {
        return false;
      }
      if (std::string_view(text_).substr(at, end - at).starts_with(start)) {
        return true;
      }
      at = end + 1;
    }
    return false;
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string text_;
  std::ostream stream_;
};

}  // namespace vesktest
