/*
 * Words a failed property access as Lua error text, where stack index 1 means the object and
 * others the value.
 */
#include "luabind/Property.h"

namespace luabind {

Property::~Property() = default;

void Property::PushArgumentError(lua_State* L, const ArgumentError& error) const {
  const char* what = error.StackIndex() == 1 ? "bad self for '" : "bad value for '";
  std::string text = what + displayName_ + "' (" + error.Detail() + ")";
  lua_pushlstring(L, text.data(), text.size());
}

}  // namespace luabind
