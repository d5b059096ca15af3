#include "luabind/ProtectedCall.h"

#include <string>

#include "luabind/Registry.h"

namespace luabind {

int ProtectedCall::PushHandler(lua_State* L) {
  lua_pushcfunction(L, &ProtectedCall::Handler);
  return lua_gettop(L);
}

void ProtectedCall::Call(lua_State* L, int argumentCount, int resultCount, int handlerIndex) {
  Registry::Of(L).ForgetError();
  if (lua_pcall(L, argumentCount, resultCount, handlerIndex) != LUA_OK) throw PopError(L);
}

LuaError ProtectedCall::PopError(lua_State* L) {
  std::string message;
  if (const char* text = lua_tostring(L, -1)) {
    message = text;
  } else {
    message = std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
  }
  lua_pop(L, 1);
  std::string source;
  std::string traceback;
  if (!Registry::Of(L).TakeError(source, traceback)) source = PositionIn(message);
  return LuaError(std::move(message), std::move(source), std::move(traceback));
}

std::string ProtectedCall::PositionIn(const std::string& message) {
  for (std::size_t colon = message.find(':'); colon != std::string::npos;
       colon = message.find(':', colon + 1)) {
    std::size_t end = colon + 1;
    while (end < message.size() && message[end] >= '0' && message[end] <= '9') ++end;
    if (end > colon + 1 && message.compare(end, 2, ": ") == 0) return message.substr(0, end + 2);
  }
  return {};
}

std::string ProtectedCall::Where(lua_State* L) {
  lua_Debug frame;
  for (int level = 1; lua_getstack(L, level, &frame) != 0; ++level) {
    lua_getinfo(L, "Sl", &frame);
    if (frame.currentline > 0) {
      return std::string(frame.short_src) + ":" + std::to_string(frame.currentline) + ": ";
    }
  }
  return {};
}

// Runs where the error was raised, before the stack unwinds. Keeps the error
// message as it is (a non-text error object becomes its __tostring or a note
// of its type) and records its position and the traceback.
int ProtectedCall::Handler(lua_State* L) {
  if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER) {
    if (luaL_callmeta(L, 1, "__tostring") == 0 || lua_type(L, -1) != LUA_TSTRING) {
      lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    lua_replace(L, 1);
  }
  lua_settop(L, 1);
  luaL_traceback(L, L, nullptr, 1);
  try {
    Registry::Of(L).RecordError(Where(L), lua_tostring(L, -1));
  } catch (...) {
    // Without memory for the record the error goes on without its position.
  }
  lua_pop(L, 1);
  return 1;
}

}  // namespace luabind
