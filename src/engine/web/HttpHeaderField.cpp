/*
 * Checks header text by searching it for characters that would break its line.
 */
#include "engine/web/HttpHeaderField.h"

namespace engine {

namespace {

// The explicit length keeps the NUL, where a plain literal would stop.
constexpr std::string_view kLineBreaking("\r\n\0", 3);

}  // namespace

bool HttpHeaderField::IsValidName(std::string_view name) {
  return IsValidValue(name) && name.find(':') == std::string_view::npos;
}

bool HttpHeaderField::IsValidValue(std::string_view value) {
  return value.find_first_of(kLineBreaking) == std::string_view::npos;
}

}  // namespace engine
