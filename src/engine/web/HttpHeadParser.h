#pragma once

#include <string_view>

#include "engine/web/HttpResponseHead.h"

namespace engine {

// Reads a response head line by line as it arrives. A status line starts a
// new head (after a redirect or a "100 Continue"), so the head is always the
// last response's.
class HttpHeadParser {
 public:
  // One line, with or without its line end.
  void Line(std::string_view line);
  // Whether the blank line after the current head's fields came.
  bool Ended() const { return ended_; }
  const HttpResponseHead& Head() const { return head_; }

 private:
  void StatusLine(std::string_view line);
  void Field(std::string_view line);

  HttpResponseHead head_;
  bool ended_ = false;
};

}  // namespace engine
