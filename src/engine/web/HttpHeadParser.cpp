/*
 * Turns raw header lines into an HttpResponseHead. Line trims each one and sorts it by form: a
 * status line resets the head, a blank one marks it ended, and the rest is split at its first
 * colon.
 */
#include "engine/web/HttpHeadParser.h"

#include <charconv>

#include "engine/core/TextTools.h"

namespace engine {

namespace {

// A whole decimal number, or -1.
std::int64_t WholeNumber(std::string_view text) {
  std::int64_t number = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars stops at the first non-digit, so "12x" parses as 12 but fails the end check and
  // gives -1.
  return error == std::errc() && end == text.data() + text.size() && number >= 0 ? number : -1;
}

}  // namespace

void HttpHeadParser::Line(std::string_view line) {
  line = TextTools::Trim(line);
  if (line.starts_with("HTTP/")) {
    StatusLine(line);
  } else if (line.empty()) {
    ended_ = true;
  } else {
    Field(line);
  }
}

void HttpHeadParser::StatusLine(std::string_view line) {
  head_ = {};
  ended_ = false;
  head_.statusLine = std::string(line);
  auto space = line.find(' ');
  if (space != std::string_view::npos) {
    // "HTTP/1.1 404 Not Found" yields "404"; text that is no number leaves status at the 0 set by
    // the reset.
    auto code = line.substr(space + 1, 3);
    std::from_chars(code.data(), code.data() + code.size(), head_.status);
  }
}

void HttpHeadParser::Field(std::string_view line) {
  auto colon = line.find(':');
  if (colon == std::string_view::npos) {
    return;
  }
  auto name = TextTools::ToLower(TextTools::Trim(line.substr(0, colon)));
  auto value = std::string(TextTools::Trim(line.substr(colon + 1)));
  if (name == "content-length") {
    head_.contentLength = WholeNumber(value);
  }
  head_.headers.emplace_back(std::move(name), std::move(value));
}

}  // namespace engine
