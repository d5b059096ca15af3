/*
 * Owns a Lua state together with its Registry and runs scripts in it. The constructor creates the
 * state, registers the bindings and hooks the host's loader into require. DoFile and DoString both
 * load a chunk and hand it to RunLoaded, which calls it under a message handler and collects the
 * results as LuaRefs. DoFile and SearchLoader share loader_, so a module is found the same way
 * from the host and from require.
 */
#include "luabind/LuaState.h"

#include <stdexcept>
#include <utility>

#include "luabind/Box.h"
#include "luabind/Converter.h"
#include "luabind/DefinitionFile.h"
#include "luabind/ProtectedCall.h"
#include "luabind/StackGuard.h"

namespace luabind {

LuaState::LuaState() : state_(luaL_newstate()) {
  if (state_ == nullptr) throw std::bad_alloc();
  registry_ = std::make_unique<Registry>(state_);
  luaL_openlibs(state_);
  Vesk();
  Engine();

  Signature isNull{{{"value", &DescribeType<LuaRef>}}, {&DescribeType<bool>}};
  Globals().AddRawFunction("IsNull", &LuaState::IsNull, std::move(isNull));
  registry_->GlobalFunctionDoc("IsNull").description =
      "Whether `value` is nil or a host object that has been destroyed.";

  // The loader's searcher goes right after the preload one.
  lua_getglobal(state_, "package");
  lua_getfield(state_, -1, "searchers");
  // The closure keeps the address of this object, so the object has to stay where it is for as
  // long as scripts can call require.
  lua_pushlightuserdata(state_, this);
  lua_pushcclosure(state_, &LuaState::SearchLoader, 1);
  // Moves the entries up from the top, so none is overwritten before it is copied: with four
  // searchers, 4 goes to 5, 3 to 4 and 2 to 3, which frees slot 2. The closure lies above the
  // table, hence index -2 for it, and -3 once an entry is pushed.
  for (lua_Integer i = static_cast<lua_Integer>(lua_rawlen(state_, -2)); i >= 2; --i) {
    lua_rawgeti(state_, -2, i);
    lua_rawseti(state_, -3, i + 1);
  }
  lua_rawseti(state_, -2, 2);
  lua_pop(state_, 2);
}

LuaState::~LuaState() {
  // Has to come before lua_close: finalizers run during the close may drop LuaRefs, and others may
  // outlive this object. With the link cleared they leave the state alone.
  registry_->Link()->state = nullptr;
  lua_close(state_);
}

void LuaState::SetLoader(Loader loader) { loader_ = std::move(loader); }

std::vector<LuaRef> LuaState::DoFile(std::string_view moduleName) {
  std::optional<std::string> source;
  if (loader_) source = loader_(moduleName);
  // An unset loader and one that does not know the module end in the same error.
  if (!source) throw LuaError("module '" + std::string(moduleName) + "' not found", "", "");
  // The leading "@" makes Lua treat the rest as a file name, so messages read "name:3:".
  std::string chunkName = "@" + std::string(moduleName);
  StackGuard guard(state_);
  int status = luaL_loadbufferx(state_, source->data(), source->size(), chunkName.c_str(), nullptr);
  return RunLoaded(status, moduleName);
}

std::vector<LuaRef> LuaState::DoString(std::string_view source, std::string_view chunkName) {
  // Without a chunk name the source text itself serves as the name, from which Lua quotes the
  // beginning in its messages.
  std::string name(chunkName.empty() ? source : chunkName);
  StackGuard guard(state_);
  int status = luaL_loadbufferx(state_, source.data(), source.size(), name.c_str(), "t");
  return RunLoaded(status, {});
}

// With the loaded chunk (or the load error) on top; the caller's guard
// restores the stack.
std::vector<LuaRef> LuaState::RunLoaded(int loadStatus, std::string_view argument) {
  if (loadStatus != LUA_OK) throw ProtectedCall::PopError(state_);
  // The chunk's index becomes the handler's: the handler is pushed on top and then inserted below
  // the chunk. The call replaces the chunk and its argument with the results, which therefore
  // start at handler + 1.
  int handler = lua_gettop(state_);
  ProtectedCall::PushHandler(state_);
  lua_insert(state_, handler);
  int arguments = 0;
  // DoFile passes the module name, which the chunk reads as "..."; DoString passes nothing.
  if (!argument.empty()) {
    lua_pushlstring(state_, argument.data(), argument.size());
    arguments = 1;
  }
  ProtectedCall::Call(state_, arguments, LUA_MULTRET, handler);
  std::vector<LuaRef> results;
  for (int index = handler + 1; index <= lua_gettop(state_); ++index) {
    results.push_back(LuaRef::FromStack(state_, index));
  }
  return results;
}

LuaFunction LuaState::GetFunction(std::string_view globalName) const {
  StackGuard guard(state_);
  lua_rawgeti(state_, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushlstring(state_, globalName.data(), globalName.size());
  // The raw lookup bypasses metamethods on the globals table, so a missing name cannot run script
  // code or raise an error. Anything but a function gives an empty LuaFunction.
  if (lua_rawget(state_, -2) != LUA_TFUNCTION) return {};
  return LuaFunction::FromStack(state_, -1);
}

std::string LuaState::Definitions() const { return DefinitionFile::Write(*registry_); }

// A searcher of package.searchers (module name) serving the loader's modules.
// The bytes become a Lua string before anything can raise a Lua error, so no
// C++ object is alive when one does.
int LuaState::SearchLoader(lua_State* L) {
  auto& state = *static_cast<LuaState*>(lua_touserdata(L, lua_upvalueindex(1)));
  const char* name = luaL_checkstring(L, 1);
  bool found = false;
  bool failed = false;
  try {
    std::optional<std::string> source;
    if (state.loader_) source = state.loader_(name);
    if (source) {
      lua_pushlstring(L, source->data(), source->size());
      found = true;
    }
  } catch (const std::exception& error) {
    lua_pushstring(L, error.what());
    failed = true;
  }
  // An exception from the loader aborts require, unlike a module that is merely not found.
  if (failed) return lua_error(L);
  if (!found) {
    lua_pushfstring(L, "no module '%s' in the host's loader", name);
    // Returning a string tells require to try the next searcher and to add the text to its own
    // message if all of them fail.
    return 1;
  }
  std::size_t length = 0;
  // The pointer stays valid because the string remains on the stack while the chunk is loaded.
  const char* bytes = lua_tolstring(L, -1, &length);
  lua_pushfstring(L, "@%s", name);
  if (luaL_loadbufferx(L, bytes, length, lua_tostring(L, -1), nullptr) != LUA_OK) {
    return luaL_error(L, "error loading module '%s':\n\t%s", name, lua_tostring(L, -1));
  }
  // The two results are the loaded chunk and the module name, which require hands to the chunk as
  // its loader data.
  lua_pushvalue(L, 1);
  return 2;
}

int LuaState::IsNull(lua_State* L) {
  bool null = lua_isnoneornil(L, 1);
  if (const Box::Header* header = Box::At(L, 1)) {
    // A box counts as null only when it holds an object whose pointer is gone; boxes with another
    // kind of holding, and plain values such as 0 or false, give false.
    null = header->cls->holding == Holding::Object && Box::ObjectOf(*header) == nullptr;
  }
  lua_pushboolean(L, null ? 1 : 0);
  return 1;
}

}  // namespace luabind
