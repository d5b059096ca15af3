#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The status line and header fields of one HTTP response.
struct HttpResponseHead {
  long status = 0;
  std::string statusLine;           // "HTTP/1.1 404 Not Found"
  std::int64_t contentLength = -1;  // -1 when the server declared none
  // Every field in the order it came, repeated ones included; names in lower case.
  std::vector<std::pair<std::string, std::string>> headers;

  // The field's value by name (any case); the values of a repeated field
  // joined by ", "; "" when absent.
  std::string Header(std::string_view name) const;
};

}  // namespace engine
