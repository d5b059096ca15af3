/*
 * Runs a Lua function in a Lua thread that a C++ coroutine drives as a frame task of the
 * behaviour. Drive alternates two steps: Resume runs the script up to its next yield, then Drive
 * awaits what was yielded. Values go back into the script only through a YieldBreak, whose list
 * becomes the arguments of the next resume. A script error is reported in Resume and then ends the
 * task like a normal return.
 */
#include "vesk/scripting/EngineExtension.h"

#include <lua.hpp>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/scene/WaitForNextFrame.h"
#include "engine/scene/WaitInstruction.h"
#include "luabind/BoundClass.h"
#include "luabind/Converter.h"
#include "luabind/LuaError.h"
#include "luabind/LuaTable.h"
#include "luabind/Registry.h"
#include "luabind/StackGuard.h"
#include "vesk/scripting/ScriptErrors.h"
#include "vesk/scripting/ScriptWatchdog.h"
#include "vesk/scripting/YieldBreak.h"

namespace vesk {
namespace {

// The host object of type T that `value` holds, or null.
template <typename T>
std::shared_ptr<T> HostObjectOf(const luabind::LuaRef& value) {
  lua_State* L = value.State();
  // A class that is not registered in this state gives null before the stack is touched.
  if (L == nullptr || luabind::Registry::Of(L).Find<T>() == nullptr) return nullptr;
  luabind::StackGuard guard(L);
  value.Push(L);
  if (!luabind::BoundClass<T>::Holds(L, -1)) return nullptr;
  return luabind::Converter<std::shared_ptr<T>>::Get(L, -1);
}

// The first level of the failed thread that runs Lua code, as Lua writes
// positions ("main:3: ").
std::string WhereIn(lua_State* thread) {
  lua_Debug frame;
  for (int level = 0; lua_getstack(thread, level, &frame) != 0; ++level) {
    lua_getinfo(thread, "Sl", &frame);
    // C functions have no current line (-1) and are passed over, so a failure raised through
    // error() is placed at the Lua line that called it.
    if (frame.currentline > 0) {
      return std::string(frame.short_src) + ":" + std::to_string(frame.currentline) + ": ";
    }
  }
  return {};
}

// The failed thread's error, with its position and traceback; pops it.
luabind::LuaError ThreadError(lua_State* L, lua_State* thread) {
  std::string message;
  if (const char* text = lua_tostring(thread, -1)) {
    message = text;
  } else {
    message = std::string("(error object is a ") + luaL_typename(thread, -1) + " value)";
  }
  lua_pop(thread, 1);
  // A failed thread keeps its call stack, so the traceback and WhereIn can still read it after the
  // error value is popped.
  luaL_traceback(L, thread, nullptr, 0);
  std::string traceback = lua_tostring(L, -1);
  lua_pop(L, 1);
  return luabind::LuaError(std::move(message), WhereIn(thread), std::move(traceback));
}

}  // namespace

void EngineExtension::StartFrameTask(engine::Behaviour& behaviour,
                                     const luabind::LuaFunction& func) {
  lua_State* L = func.State();
  if (L == nullptr) throw std::invalid_argument("StartFrameTask needs a function to run.");
  luabind::LuaRef thread;
  {
    luabind::StackGuard guard(L);
    lua_State* running = lua_newthread(L);
    func.Push(running);
    // The reference keeps the new thread from being collected once the guard drops it from the
    // stack. The function already lies on the thread's own stack, ready for the first resume.
    thread = luabind::LuaRef::FromStack(L, -1);
  }
  behaviour.StartTask(Drive(std::move(thread)));
}

engine::FrameTask EngineExtension::Drive(luabind::LuaRef thread) {
  engine::WaitForNextFrame nextFrame;
  std::vector<luabind::LuaRef> values;
  for (;;) {
    std::optional<luabind::LuaRef> yielded = Resume(thread, values);
    values.clear();
    if (!yielded) co_return;
    if (yielded->Type() != LUA_TTABLE) {
      std::shared_ptr<engine::WaitInstruction> wait =
          HostObjectOf<engine::WaitInstruction>(*yielded);
      co_await (wait ? *wait : static_cast<engine::WaitInstruction&>(nextFrame));
      continue;
    }
    const luabind::LuaTable sequence = yielded->As<luabind::LuaTable>();
    // For {w1, w2, YieldBreak({1, 2})} the rounds await w1, then w2, then set values to 1 and 2,
    // which the next resume hands to the script. The length is read anew each round, and an empty
    // table resumes the thread without a wait.
    for (std::size_t i = 1; !sequence.IsNil() && i <= sequence.Length(); ++i) {
      const luabind::LuaRef item = sequence.Get<luabind::LuaRef>(static_cast<lua_Integer>(i));
      if (std::shared_ptr<YieldBreak> stop = HostObjectOf<YieldBreak>(item)) {
        values = stop->values;
        break;
      }
      std::shared_ptr<engine::WaitInstruction> wait = HostObjectOf<engine::WaitInstruction>(item);
      co_await (wait ? *wait : static_cast<engine::WaitInstruction&>(nextFrame));
    }
  }
}

std::optional<luabind::LuaRef> EngineExtension::Resume(const luabind::LuaRef& thread,
                                                       const std::vector<luabind::LuaRef>& values) {
  lua_State* L = thread.State();
  if (L == nullptr) return std::nullopt;
  luabind::StackGuard guard(L);
  thread.Push(L);
  lua_State* running = lua_tothread(L, -1);
  if (!lua_checkstack(running, static_cast<int>(values.size()) + 1)) {
    throw std::runtime_error("Lua stack overflow");
  }
  for (const luabind::LuaRef& value : values) value.Push(running);
  int results = 0;
  int status = LUA_OK;
  {
    ScriptWatchdog::Scope scope("frame task", nullptr);
    status = lua_resume(running, L, static_cast<int>(values.size()), &results);
  }
  if (status == LUA_YIELD) {
    // For yield(a, b) results is 2 and index -2 is a, the only value used. Popping them all leaves
    // the next resume just its own arguments. A bare yield gives an empty reference, which is not
    // the same as nullopt, the end of the thread.
    luabind::LuaRef first =
        results > 0 ? luabind::LuaRef::FromStack(running, -results) : luabind::LuaRef();
    lua_pop(running, results);
    return first;
  }
  if (status != LUA_OK) ScriptErrors::Report(engine::LogSeverity::Warning, ThreadError(L, running));
  return std::nullopt;
}

}  // namespace vesk
