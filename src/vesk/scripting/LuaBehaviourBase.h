#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Console.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/FrameTask.h"
#include "engine/scene/WaitInstruction.h"
#include "luabind/LuaFunction.h"
#include "luabind/LuaRef.h"
#include "luabind/LuaTable.h"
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
    if (!hooks_) return {};
    const luabind::LuaFunction& function = (*hooks_)[static_cast<std::size_t>(hook)];
    if (function.IsNil()) return {};
    return Guarded(NameOf(hook), [&] {
      return function.template Call<luabind::LuaRef>(table_, std::forward<A>(args)...);
    });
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
  void OnTriggerEnter(engine::Component* other) {
    CallMethod(LuaHookMethod::OnOverlapEnter, other);
  }
  void OnTriggerEnter2D(engine::Component* other) {
    CallMethod(LuaHookMethod::OnOverlapEnter2D, other);
  }
  void OnTriggerExit(engine::Component* other) { CallMethod(LuaHookMethod::OnOverlapExit, other); }
  void OnTriggerExit2D() { CallMethod(LuaHookMethod::OnOverlapExit2D); }
  void OnCollisionEnter() { CallMethod(LuaHookMethod::OnContactEnter); }
  void OnCollisionEnter2D() { CallMethod(LuaHookMethod::OnContactEnter2D); }
  void OnCollisionStay(engine::Component* other) {
    CallMethod(LuaHookMethod::OnContactStay, other);
  }
  void OnCollisionExit() { CallMethod(LuaHookMethod::OnContactExit); }
  void OnCollisionExit2D() { CallMethod(LuaHookMethod::OnContactExit2D); }

 protected:
  // The creation step: remembers the layer and runs the module, if any.
  void Awake() override;
  // The frame step: a layer change to or from the hidden layer disables or
  // enables the table; on the hidden layer no frame hooks run.
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  // The destruction step: OnDestroyed, then the script is let go.
  void OnDestroy() override;

 private:
  using Hooks = std::array<luabind::LuaFunction, kLuaHookMethodCount>;

  struct ScriptTask {
    engine::FrameTask task;
    std::shared_ptr<engine::WaitInstruction> ins;
    luabind::LuaFunction func;
    luabind::LuaTable args;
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
  luabind::LuaFunction FunctionNamed(std::string_view functionName) const;
  bool Hidden() const;
  engine::FrameTask InvokeLater(double delayTime, luabind::LuaFunction func,
                                luabind::LuaTable args);
  engine::FrameTask CallWhenDone(std::shared_ptr<engine::WaitInstruction> ins,
                                 luabind::LuaFunction func, luabind::LuaTable args);
  void CallWithArgs(std::string_view what, const luabind::LuaFunction& func,
                    const luabind::LuaTable& args);

  std::unique_ptr<Hooks> hooks_;
  std::string luaClassName_;
  luabind::LuaTable table_;
  std::int32_t currentLayer_ = 0;
  std::vector<ScriptTask> scriptTasks_;
};

}  // namespace vesk
