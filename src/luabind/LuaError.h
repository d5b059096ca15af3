#pragma once

#include <stdexcept>
#include <string>

namespace luabind {

// A Lua error that reached the host: the error message as Lua gave it, where
// it happened and the stack at that moment.
class LuaError : public std::runtime_error {
 public:
  LuaError(std::string message, std::string source, std::string traceback);

  const std::string& Message() const { return message_; }
  // The innermost Lua position of the error, written as luaL_where writes it
  // ("main:3: "); empty when no Lua code was running.
  const std::string& Source() const { return source_; }
  // "stack traceback:" and one line a level; empty when there was no stack.
  const std::string& Traceback() const { return traceback_; }

 private:
  std::string message_;
  std::string source_;
  std::string traceback_;
};

}  // namespace luabind
