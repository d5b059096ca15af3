#pragma once

#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// One argument of a .NET-style format text.
class FormatArg {
 public:
  FormatArg(bool value) : value_(value) {}
  FormatArg(int value) : value_(std::int64_t{value}) {}
  FormatArg(long value) : value_(std::int64_t{value}) {}
  FormatArg(long long value) : value_(std::int64_t{value}) {}
  // Unsigned values keep a type of their own, so the largest print as they are.
  FormatArg(unsigned value) : value_(std::uint64_t{value}) {}
  FormatArg(unsigned long value) : value_(std::uint64_t{value}) {}
  FormatArg(unsigned long long value) : value_(std::uint64_t{value}) {}
  FormatArg(float value) : value_(double{value}), single_(true) {}
  FormatArg(double value) : value_(value) {}
  FormatArg(const char* value) : value_(std::string(value)) {}
  FormatArg(std::string_view value) : value_(std::string(value)) {}
  FormatArg(std::string value) : value_(std::move(value)) {}

  const std::variant<bool, std::int64_t, std::uint64_t, double, std::string>& Value() const {
    return value_;
  }
  // A float prints with the shortest digits of a float: 0.1f gives "0.1".
  bool IsSingle() const { return single_; }

 private:
  std::variant<bool, std::int64_t, std::uint64_t, double, std::string> value_;
  bool single_ = false;
};

// The format text is wrong or names an argument that is not there.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Texts with placeholders "{0}", "{1:N2}", "{0:F1}", "{0,-8}", "{{" and "}}".
class Formatter {
 public:
  static std::string Format(std::string_view format, const std::vector<FormatArg>& args);

  // Constrained so that a non-const argument vector picks the overload above.
  template <std::convertible_to<FormatArg>... Args>
  static std::string Format(std::string_view format, Args&&... args) {
    return Format(format, std::vector<FormatArg>{FormatArg(std::forward<Args>(args))...});
  }
};

}  // namespace engine
