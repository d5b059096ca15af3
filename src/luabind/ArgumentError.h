#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

struct lua_State;

namespace luabind {

// A Lua value that does not convert to what the host expects. `Detail` is the
// reason ("integer expected, got string"); the caller that knows the function
// and the argument's position writes the full Lua error around it.
class ArgumentError : public std::runtime_error {
 public:
  ArgumentError(int stackIndex, std::string detail);

  // "<expected> expected, got <what the value at `index` is>".
  static ArgumentError Expected(lua_State* L, int index, std::string_view expected);

  int StackIndex() const { return stackIndex_; }
  const std::string& Detail() const { return detail_; }

 private:
  int stackIndex_;
  std::string detail_;
};

}  // namespace luabind
