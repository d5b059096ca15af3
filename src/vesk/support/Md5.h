#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vesk {

// The one MD5 of the framework, as 32 lower-case hexadecimal digits: of
// bytes at hand, or taken piece by piece as they arrive (a transfer's body,
// so the file need not be read back to be checked).
class Md5 {
 public:
  static std::string Of(std::span<const std::uint8_t> bytes);

  Md5();
  ~Md5();
  Md5(const Md5&) = delete;
  Md5& operator=(const Md5&) = delete;

  void Restart();
  void Add(std::string_view piece);
  // Restarts afterwards.
  std::string Finish();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace vesk
