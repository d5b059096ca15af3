/*
 * Publishes the frame-task waits and the Lua host's classes to scripts, one function per class.
 * List() gives these functions to the registration code in order, and each describes its class on
 * the state's engine or vesk module. Most entries bind C++ members directly; lambdas stand in
 * where a script may leave out an argument, pass nil or hand over a Lua function. The names and
 * parameter lists given here are what scripts see, so changing one can break scripts even when the
 * C++ still compiles.
 */
#include "vesk/scripting/BindScripting.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/AsyncOperation.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/WaitForEndOfFrame.h"
#include "engine/scene/WaitForSeconds.h"
#include "engine/scene/WaitForSecondsRealtime.h"
#include "engine/scene/WaitInstruction.h"
#include "engine/scene/WaitUntil.h"
#include "engine/scene/WaitWhile.h"
#include "luabind/LuaState.h"
#include "vesk/scripting/EngineExtension.h"
#include "vesk/scripting/LuaBehaviour.h"
#include "vesk/scripting/LuaCameraBehaviour.h"
#include "vesk/scripting/LuaHookMethod.h"
#include "vesk/scripting/ScriptErrors.h"
#include "vesk/scripting/VeskGameManager.h"
#include "vesk/scripting/VeskLuaFrameTask.h"
#include "vesk/scripting/VeskLuaManager.h"
#include "vesk/scripting/VeskSingleton.h"
#include "vesk/scripting/YieldBreak.h"

namespace vesk {
namespace {

using luabind::LuaFunction;
using luabind::LuaRef;
using luabind::LuaTable;
using Wait = std::shared_ptr<engine::WaitInstruction>;

// A script predicate as a wait's condition; its errors end the waiting task.
std::function<bool()> Condition(LuaFunction predicate) {
  // A nil predicate is refused when the wait is built, where the script can see which call was
  // wrong, and not later when the condition is first tested.
  if (predicate.IsNil()) throw std::invalid_argument("A wait needs a predicate function.");
  // The predicate is captured by value, because the condition is called after this function has
  // returned.
  return [predicate] { return predicate.Call<bool>(); };
}

}  // namespace

luabind::RegistrationList BindScripting::List() {
  // Bases stand before the classes that name them: WaitInstruction before the other waits, and
  // LuaBehaviourBase before LuaBehaviour, LuaCameraBehaviour and VeskGameManager. LuaHookMethod
  // also precedes LuaBehaviourBase, whose CallMethod takes it. A new entry must keep to this
  // order.
  return luabind::RegistrationList({
      &BindScripting::RegisterWaitInstruction,
      &BindScripting::RegisterAsyncOperation,
      &BindScripting::RegisterWaitForSeconds,
      &BindScripting::RegisterWaitForSecondsRealtime,
      &BindScripting::RegisterWaitForEndOfFrame,
      &BindScripting::RegisterWaitUntil,
      &BindScripting::RegisterWaitWhile,
      &BindScripting::RegisterLuaHookMethod,
      &BindScripting::RegisterVeskLuaManager,
      &BindScripting::RegisterLuaBehaviourBase,
      &BindScripting::RegisterLuaBehaviour,
      &BindScripting::RegisterLuaCameraBehaviour,
      &BindScripting::RegisterVeskLuaFrameTask,
      &BindScripting::RegisterVeskSingleton,
      &BindScripting::RegisterVeskGameManager,
      &BindScripting::RegisterEngineExtension,
      &BindScripting::RegisterYieldBreak,
  });
}

// No constructor is given, so a script cannot make a bare WaitInstruction; it builds one of the
// derived waits or receives an operation from elsewhere. RunFrameTask takes this type, which lets
// it accept any of them.
void BindScripting::RegisterWaitInstruction(luabind::LuaState& state) {
  state.Engine()
      .Class<engine::WaitInstruction>("WaitInstruction")
      .Description("Something a frame task waits on; yield it from a script frame task.");
}

// Scripts can watch an operation but not create or alter it: there is no constructor, and both
// properties have a getter only.
void BindScripting::RegisterAsyncOperation(luabind::LuaState& state) {
  using A = engine::AsyncOperation;
  state.Engine()
      .Class<A, engine::WaitInstruction>("AsyncOperation")
      .Property("isDone", &A::IsDone)
      .Property("progress", &A::Progress);
}

// The base named in the second template argument is what lets the wait pass where a
// WaitInstruction is expected; the other waits do the same.
void BindScripting::RegisterWaitForSeconds(luabind::LuaState& state) {
  state.Engine()
      .Class<engine::WaitForSeconds, engine::WaitInstruction>("WaitForSeconds")
      .Constructor<double>({"seconds"});
}

void BindScripting::RegisterWaitForSecondsRealtime(luabind::LuaState& state) {
  state.Engine()
      .Class<engine::WaitForSecondsRealtime, engine::WaitInstruction>("WaitForSecondsRealtime")
      .Constructor<double>({"seconds"});
}

void BindScripting::RegisterWaitForEndOfFrame(luabind::LuaState& state) {
  state.Engine()
      .Class<engine::WaitForEndOfFrame, engine::WaitInstruction>("WaitForEndOfFrame")
      .Constructor<>();
}

// The engine class is built from a C++ condition, while the script passes a Lua function, so the
// constructor is a lambda that converts one into the other through Condition().
void BindScripting::RegisterWaitUntil(luabind::LuaState& state) {
  state.Engine()
      .Class<engine::WaitUntil, engine::WaitInstruction>("WaitUntil")
      .Constructor(
          [](LuaFunction predicate) {
            return std::make_shared<engine::WaitUntil>(Condition(std::move(predicate)));
          },
          {"predicate"});
}

// Takes its predicate as WaitUntil does, nil check included; what a true result means is decided
// by the engine class.
void BindScripting::RegisterWaitWhile(luabind::LuaState& state) {
  state.Engine()
      .Class<engine::WaitWhile, engine::WaitInstruction>("WaitWhile")
      .Constructor(
          [](LuaFunction predicate) {
            return std::make_shared<engine::WaitWhile>(Condition(std::move(predicate)));
          },
          {"predicate"});
}

void BindScripting::RegisterLuaHookMethod(luabind::LuaState& state) {
  std::vector<std::pair<std::string, LuaHookMethod>> values;
  // A name's position is its value: the name at index 0 becomes enumerator 0, the next 1, and so
  // on. The name table and the enumeration must therefore keep the same order, without gaps, or a
  // script's hook would stand for another event.
  for (std::size_t i = 0; i < kLuaHookMethodCount; ++i) {
    values.emplace_back(std::string(kLuaHookMethodNames[i]), static_cast<LuaHookMethod>(i));
  }
  state.Vesk().Enum<LuaHookMethod>("LuaHookMethod", std::move(values));
}

void BindScripting::RegisterVeskLuaManager(luabind::LuaState& state) {
  using M = VeskLuaManager;
  // isReady can only be read, while updateFn has a setter too, so scripts can replace the frame
  // function. Loader is bound twice: the form with absoluteFn accepts that argument and ignores
  // it, so both forms give the same result for the same fn.
  state.Vesk()
      .Class<M, engine::Behaviour>("VeskLuaManager")
      .Description("The client's Lua state, module cache and frame function.")
      .StaticProperty("Instance", &M::Instance)
      .Method("Init", &M::Init, {"tick"})
      .Property("isReady", &M::isReady)
      .Method("DoFile", &M::DoFile, {"fn"})
      .Method("DoString", &M::DoString, {"str"})
      .Method("GetLuaFunction", &M::GetLuaFunction, {"fn"})
      .Property("updateFn", &M::updateFn, &M::setUpdateFn)
      .StaticMethod("Loader", [](std::string_view fn) { return M::Loader(fn); }, {"fn"})
      .StaticMethod("Loader", [](std::string_view fn, std::string_view) { return M::Loader(fn); },
                    {"fn", "absoluteFn"})
      .Method("getHttpRequest",
              // Start-up points pass no address (nil).
              [](M& manager, std::int32_t point, const std::optional<std::string>& fileUrl,
                 std::int64_t fileSize, std::int64_t downSize) {
                // Nil and an empty address become the same here, so the manager cannot tell them
                // apart.
                manager.getHttpRequest(point, fileUrl.value_or(""), fileSize, downSize);
              },
              {"point", "fileUrl", "fileSize", "downSize"});
}

void BindScripting::RegisterLuaBehaviourBase(luabind::LuaState& state) {
  using B = LuaBehaviourBase;
  using H = LuaHookMethod;
  // Several methods are bound more than once under one name, as each argument count needs its own
  // entry. CallMethod has six: the function is given as a hook or as a name, each with no, one or
  // two arguments. A further argument count needs an entry for both kinds.
  state.Vesk()
      .Class<B, engine::Behaviour>("LuaBehaviourBase")
      .Description(
          "A behaviour whose logic is the table its module returns; the table's functions named "
          "after LuaHookMethod answer the engine's events.")
      .Property("LuaClassName", &B::LuaClassName)
      .Method("GetLuaTable", &B::GetLuaTable)
      .Method("DoFile", [](B& b, std::string_view fn) { return b.DoFile(fn); }, {"fn"})
      .Method("DoFile", &B::DoFile, {"fn", "forceDoFile"})
      .Method("CallMethod", [](B& b, H hook) { return b.CallMethod(hook); }, {"hook"})
      .Method("CallMethod", [](B& b, H hook, const LuaRef& a) { return b.CallMethod(hook, a); },
              {"hook", "arg1"})
      .Method(
          "CallMethod",
          [](B& b, H hook, const LuaRef& a, const LuaRef& c) { return b.CallMethod(hook, a, c); },
          {"hook", "arg1", "arg2"})
      .Method("CallMethod", [](B& b, const std::string& name) { return b.CallMethod(name); },
              {"functionName"})
      .Method("CallMethod",
              [](B& b, const std::string& name, const LuaRef& a) { return b.CallMethod(name, a); },
              {"functionName", "arg1"})
      .Method("CallMethod",
              [](B& b, const std::string& name, const LuaRef& a, const LuaRef& c) {
                return b.CallMethod(name, a, c);
              },
              {"functionName", "arg1", "arg2"})
      .Method("LuaInvoke",
              [](B& b, double delayTime, LuaFunction func) {
                // The short form passes an empty args, so a script need not supply a table when
                // its function takes nothing.
                b.LuaInvoke(delayTime, std::move(func), {});
              },
              {"delayTime", "func"})
      .Method("LuaInvoke", &B::LuaInvoke, {"delayTime", "func", "args"})
      .Method("RunFrameTask",
              [](B& b, Wait ins, LuaFunction func) {
                // Starts the task with empty args, just as the short CancelFrameTask does when it
                // names the task to cancel. The two defaults should change together.
                b.RunFrameTask(std::move(ins), std::move(func), {});
              },
              {"ins", "func"})
      .Method("RunFrameTask", &B::RunFrameTask, {"ins", "func", "args"})
      .Method(
          "CancelFrameTask",
          [](B& b, const Wait& ins, const LuaFunction& func) { b.CancelFrameTask(ins, func, {}); },
          {"ins", "func"})
      .Method("CancelFrameTask", &B::CancelFrameTask, {"ins", "func", "args"})
      .StaticMethod("FormatException",
                    [](const std::string& message, const std::optional<std::string>& source) {
                      // A nil source is passed on as an empty string, so scripts can format an
                      // error whose origin they do not know.
                      return ScriptErrors::FormatException(message, source.value_or(""));
                    },
                    {"message", "source"});
}

// Adds nothing of its own: what scripts can call on it comes from LuaBehaviourBase. The entry
// gives the type its own name in Lua.
void BindScripting::RegisterLuaBehaviour(luabind::LuaState& state) {
  state.Vesk().Class<LuaBehaviour, LuaBehaviourBase>("LuaBehaviour");
}

// Like LuaBehaviour, it only names the type and its base.
void BindScripting::RegisterLuaCameraBehaviour(luabind::LuaState& state) {
  state.Vesk().Class<LuaCameraBehaviour, LuaBehaviourBase>("LuaCameraBehaviour");
}

// ExecuteWhen is bound in its full form only, with no shorter entry that fills in param, unlike
// RunFrameTask on LuaBehaviourBase.
void BindScripting::RegisterVeskLuaFrameTask(luabind::LuaState& state) {
  state.Vesk()
      .Class<VeskLuaFrameTask, engine::Behaviour>("VeskLuaFrameTask")
      .Method("ExecuteWhen", &VeskLuaFrameTask::ExecuteWhen, {"instruction", "func", "param"});
}

// Scripts reach the singletons through static members, without holding an instance. IsDestroy can
// be written as well as read, so a script's assignment changes the state that C++ code sees;
// SingletonSceneObject has no setter.
void BindScripting::RegisterVeskSingleton(luabind::LuaState& state) {
  using S = VeskSingleton;
  state.Vesk()
      .Class<S, engine::Behaviour>("VeskSingleton")
      .StaticProperty("SingletonSceneObject", &S::SingletonSceneObject)
      .StaticMethod("GetLuaSingleton", &S::GetLuaSingleton, {"luaClassName"})
      .StaticProperty("IsDestroy", &S::IsDestroy, &S::SetIsDestroy);
}

// Deriving from LuaBehaviourBase gives scripts its table and CallMethod functions on the manager
// too. Instance is read-only, and Init here takes no argument, unlike the Init of VeskLuaManager.
void BindScripting::RegisterVeskGameManager(luabind::LuaState& state) {
  using G = VeskGameManager;
  state.Vesk()
      .Class<G, LuaBehaviourBase>("VeskGameManager")
      .StaticProperty("Instance", &G::Instance)
      .Method("Init", &G::Init);
}

// A static class has no instances, so the behaviour is an ordinary first argument: scripts write
// StartFrameTask(behaviour, func).
void BindScripting::RegisterEngineExtension(luabind::LuaState& state) {
  state.Vesk()
      .StaticClass("EngineExtension")
      .StaticMethod("StartFrameTask", &EngineExtension::StartFrameTask, {"behaviour", "func"});
}

// It has no WaitInstruction base, so it does not fit where a wait is required, such as the ins
// argument of RunFrameTask.
void BindScripting::RegisterYieldBreak(luabind::LuaState& state) {
  state.Vesk()
      .Class<YieldBreak>("YieldBreak")
      .Description("Ends a yielded sequence of waits; its values come back from the yield.")
      .Constructor<>()
      .Constructor(
          [](std::vector<LuaRef> values) {
            // The list is taken by value and moved on, so the references are not copied a second
            // time. The constructor without arguments covers a break that returns nothing.
            return std::make_shared<YieldBreak>(std::move(values));
          },
          {"values"})
      .Field("values", &YieldBreak::values);
}

}  // namespace vesk
