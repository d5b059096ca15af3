#pragma once

#include <string_view>

namespace engine {

// What a request header may hold: nothing that ends its line, so no text
// from outside can start a header or a request of its own.
class HttpHeaderField {
 public:
  // No CR, LF, NUL or ':'.
  static bool IsValidName(std::string_view name);
  // No CR, LF or NUL.
  static bool IsValidValue(std::string_view value);
};

}  // namespace engine
