/*
 * Builds the exception for a Lua value of the wrong kind, with Box describing the value found.
 */
#include "luabind/ArgumentError.h"

#include <utility>

#include "luabind/Box.h"

namespace luabind {

// The base copies the text first; only then is it moved into detail_.
ArgumentError::ArgumentError(int stackIndex, std::string detail)
    : std::runtime_error(detail), stackIndex_(stackIndex), detail_(std::move(detail)) {}

ArgumentError ArgumentError::Expected(lua_State* L, int index, std::string_view expected) {
  return ArgumentError(index, std::string(expected) + " expected, got " + Box::Describe(L, index));
}

}  // namespace luabind
