#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <lua.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Console.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/FrameTask.h"
#include "engine/scene/WaitInstruction.h"
#include "luabind/Converter.h"
#include "luabind/LuaFunction.h"
#include "luabind/LuaRef.h"
#include "luabind/LuaTable.h"
#include "luabind/ProtectedCall.h"
#include "luabind/StackGuard.h"
#include "luabind/StateLink.h"
#include "vesk/io/GameUtil.h"
#include "vesk/scripting/LuaHookMethod.h"
#include "vesk/scripting/ScriptErrors.h"
#include "vesk/scripting/ScriptWatchdog.h"

namespace vesk {

template <typename... A>
concept HookArguments = sizeof...(A) <= 2 &&
                        (!std::is_same_v<std::remove_cvref_t<A>, std::vector<luabind::LuaRef>> &&
                         ...);

// A behaviour whose logic is a script table. Its module (LuaClassName) runs
// through the Lua manager; the table it returns is bound: it gets the fields
// "this", "transform" and "sceneObject", and its functions named after the
// LuaHookMethod members answer the engine's events, called as methods. A
// module that returns no table binds nothing. Nothing binds while the Lua
// manager is not ready; DoFile binds later.
//
// A failing hook or named function is logged as a warning with
// FormatException's text, a failing binding as an error; the behaviour goes
// on. Once destroyed, the behaviour lets go of its table and functions.
// Main thread only.
class LuaBehaviourBase : public engine::Behaviour {
 public:
  LuaBehaviourBase() = default;
  // A copy runs the same module and binds a table of its own.
  LuaBehaviourBase(const LuaBehaviourBase& other);
  ~LuaBehaviourBase() override;

  const std::string& LuaClassName() const { return luaClassName_; }
  // The module to run when the object first wakes (object templates and
  // derived classes set it before).
  void SetLuaClassName(std::string luaClassName) { luaClassName_ = std::move(luaClassName); }
  // The bound table; empty while unbound.
  const luabind::LuaTable& GetLuaTable() const { return table_; }

  // Runs `fn` and binds its table when `fn` is another module than the one
  // bound, nothing is bound yet, or `forceDoFile`. Returns the bound table.
  luabind::LuaTable DoFile(std::string_view fn, bool forceDoFile = false);

  // The hook's function with the table first, then `args`; its first result,
  // or nothing when the hook has no function or fails.
  template <typename... A>
  requires HookArguments<A...> luabind::LuaRef CallMethod(LuaHookMethod hook, A&&... args) {
    return Invoke<1>(hook, std::forward<A>(args)...);
  }
  // The hook's function with the array's elements only (no table).
  luabind::LuaRef CallMethod(LuaHookMethod hook, const std::vector<luabind::LuaRef>& args);
  // The bound table's function of that name, with the table first; nothing
  // when there is no table or no such function.
  template <typename... A>
  requires HookArguments<A...> luabind::LuaRef CallMethod(std::string_view functionName,
                                                          A&&... args) {
    return Guarded(functionName, [&] {
      luabind::LuaFunction function = FunctionNamed(functionName);
      if (function.IsNil()) return luabind::LuaRef();
      return function.template Call<luabind::LuaRef>(table_, std::forward<A>(args)...);
    });
  }
  luabind::LuaRef CallMethod(std::string_view functionName,
                             const std::vector<luabind::LuaRef>& args);

  // After `delayTime` seconds of game time, calls `func` with the elements
  // of `args` (no table), in a frame task of this behaviour.
  void LuaInvoke(double delayTime, luabind::LuaFunction func, luabind::LuaTable args);
  // Once `ins` is done (the next frame when null), calls `func` likewise.
  void RunFrameTask(std::shared_ptr<engine::WaitInstruction> ins, luabind::LuaFunction func,
                    luabind::LuaTable args);
  // Stops this behaviour's frame task started with these very values.
  void CancelFrameTask(const std::shared_ptr<engine::WaitInstruction>& ins,
                       const luabind::LuaFunction& func, const luabind::LuaTable& args);

  static std::string FormatException(const std::exception& e) {
    return ScriptErrors::FormatException(e);
  }

  // The physics step's messages: the other collider where there is one.
  void OnTriggerEnter(engine::Component* other) { Fire(LuaHookMethod::OnOverlapEnter, other); }
  void OnTriggerEnter2D(engine::Component* other) { Fire(LuaHookMethod::OnOverlapEnter2D, other); }
  void OnTriggerExit(engine::Component* other) { Fire(LuaHookMethod::OnOverlapExit, other); }
  void OnTriggerExit2D() { Fire(LuaHookMethod::OnOverlapExit2D); }
  void OnCollisionEnter() { Fire(LuaHookMethod::OnContactEnter); }
  void OnCollisionEnter2D() { Fire(LuaHookMethod::OnContactEnter2D); }
  void OnCollisionStay(engine::Component* other) { Fire(LuaHookMethod::OnContactStay, other); }
  void OnCollisionExit() { Fire(LuaHookMethod::OnContactExit); }
  void OnCollisionExit2D() { Fire(LuaHookMethod::OnContactExit2D); }

 protected:
  // An engine event for the hook, whose result nobody wants.
  template <typename... A>
  requires HookArguments<A...>
  void Fire(LuaHookMethod hook, A&&... args) { Invoke<0>(hook, std::forward<A>(args)...); }

  // The creation step: remembers the layer and runs the module, if any.
  void Awake() override;
  // The frame step: a layer change to or from the hidden layer disables or
  // enables the table; on the hidden layer no frame hooks run. The physics
  // and after-update hooks run through LuaStepHooks.
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  // The destruction step: OnDestroyed, then the script is let go.
  void OnDestroy() override;

 private:
  friend class LuaStepHooks;

  // The bound table and its hook functions as references of the Lua
  // registry held in the behaviour itself: a frame's hook calls then touch no
  // memory beyond the behaviour and the Lua values. Released with the
  // binding, unless the state has closed.
  struct Binding {
    Binding() { hooks.fill(LUA_NOREF); }
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;
    ~Binding() { Release(); }

    lua_State* State() const { return link ? link->state : nullptr; }
    void Release();

    int table = LUA_NOREF;
    std::array<int, kLuaHookMethodCount> hooks;
    std::shared_ptr<luabind::StateLink> link;
  };

  struct ScriptTask {
    engine::FrameTask task;
    std::shared_ptr<engine::WaitInstruction> ins;
    luabind::LuaFunction func;
    luabind::LuaTable args;
  };

  // Calls the hook's function with the table first; `Results` is 0 or 1.
  template <int Results, typename... A>
  luabind::LuaRef Invoke(LuaHookMethod hook, A&&... args) {
    const int function = binding_.hooks[static_cast<std::size_t>(hook)];
    if (function == LUA_NOREF) return {};
    lua_State* L = binding_.State();
    if (L == nullptr) return {};
    return Guarded(NameOf(hook), [&] {
      if (!lua_checkstack(L, static_cast<int>(sizeof...(A)) + 4)) {
        throw std::runtime_error("Lua stack overflow");
      }
      const int handler = luabind::ProtectedCall::PushHandler(L);
      const StackTop top(L, handler - 1);
      lua_rawgeti(L, LUA_REGISTRYINDEX, function);
      lua_rawgeti(L, LUA_REGISTRYINDEX, binding_.table);
      (luabind::Converter<std::remove_cvref_t<A>>::Push(L, std::forward<A>(args)), ...);
      luabind::ProtectedCall::Call(L, static_cast<int>(sizeof...(A)) + 1, Results, handler);
      if constexpr (Results == 0) {
        return luabind::LuaRef();
      } else {
        return luabind::LuaRef::FromStack(L, -1);
      }
    });
  }

  // Puts the stack back to `top` however the call ends.
  struct StackTop {
    StackTop(lua_State* L, int top) : state(L), height(top) {}
    StackTop(const StackTop&) = delete;
    StackTop& operator=(const StackTop&) = delete;
    ~StackTop() { lua_settop(state, height); }
    lua_State* state;
    int height;
  };

  // Runs a call into the script under the watchdog; a failure is logged as
  // a warning and gives nothing.
  template <typename Body>
  luabind::LuaRef Guarded(std::string_view what, Body&& body) {
    ScriptWatchdog::Scope scope(what, &luaClassName_);
    try {
      return body();
    } catch (const std::exception& e) {
      ScriptErrors::Report(engine::LogSeverity::Warning, e);
      return {};
    }
  }

  void Bind();
  void BindTable(const luabind::LuaTable& table);
  void Unbind();
  // Joins or leaves the step lists as the bound table has those hooks.
  void JoinSteps();
  int& StepSlot(LuaHookMethod hook) {
    return stepSlots_[hook == LuaHookMethod::PhysicsUpdate ? 0 : 1];
  }
  void RunStepHook(LuaHookMethod hook) {
    if (!Hidden() && IsActiveAndEnabled()) Fire(hook);
  }
  luabind::LuaFunction FunctionNamed(std::string_view functionName) const;
  bool Hidden() const { return currentLayer_ == GameUtil::HideLayer; }
  engine::FrameTask InvokeLater(double delayTime, luabind::LuaFunction func,
                                luabind::LuaTable args);
  engine::FrameTask CallWhenDone(std::shared_ptr<engine::WaitInstruction> ins,
                                 luabind::LuaFunction func, luabind::LuaTable args);
  void CallWithArgs(std::string_view what, const luabind::LuaFunction& func,
                    const luabind::LuaTable& args);

  // What every frame reads first, side by side.
  std::int32_t currentLayer_ = 0;
  Binding binding_;
  std::string luaClassName_;
  luabind::LuaTable table_;
  std::vector<ScriptTask> scriptTasks_;
  std::array<int, 2> stepSlots_ = {-1, -1};  // places in the step lists
};

}  // namespace vesk
