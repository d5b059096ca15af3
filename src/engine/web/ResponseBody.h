#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// A response body kept in memory up to a limit: a server that sends without
// end fails the request instead of exhausting memory.
class ResponseBody {
 public:
  static constexpr std::size_t kDefaultLimit = 64u * 1024 * 1024;

  explicit ResponseBody(std::size_t limit = kDefaultLimit) : limit_(limit) {}

  // Keeps the piece; false once the body would grow past the limit (the
  // bytes kept so far are dropped then).
  bool Append(std::string_view piece);
  bool Exceeded() const { return exceeded_; }
  // Why the request failed when the limit was exceeded.
  std::string LimitError() const;
  std::string Take() { return std::move(bytes_); }

 private:
  std::size_t limit_;
  std::string bytes_;
  bool exceeded_ = false;
};

}  // namespace engine
