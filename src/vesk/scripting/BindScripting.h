#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {
class LuaState;
}

namespace vesk {

// The Lua host as scripts see it: the engine's waits that frame tasks take
// (under `engine`, bases first, so other subsystems can derive their
// operations from engine.WaitInstruction), then under `vesk` the Lua manager,
// the behaviour bridge and its hook enumeration, the singleton root, the game
// manager, the frame-task helpers, EngineExtension and YieldBreak.
class BindScripting {
 public:
  // One entry per class; the engine's classes must be registered before.
  static luabind::RegistrationList List();

 private:
  static void RegisterWaitInstruction(luabind::LuaState& state);
  static void RegisterAsyncOperation(luabind::LuaState& state);
  static void RegisterWaitForSeconds(luabind::LuaState& state);
  static void RegisterWaitForSecondsRealtime(luabind::LuaState& state);
  static void RegisterWaitForEndOfFrame(luabind::LuaState& state);
  static void RegisterWaitUntil(luabind::LuaState& state);
  static void RegisterWaitWhile(luabind::LuaState& state);
  static void RegisterLuaHookMethod(luabind::LuaState& state);
  static void RegisterVeskLuaManager(luabind::LuaState& state);
  static void RegisterLuaBehaviourBase(luabind::LuaState& state);
  static void RegisterLuaBehaviour(luabind::LuaState& state);
  static void RegisterLuaCameraBehaviour(luabind::LuaState& state);
  static void RegisterVeskLuaFrameTask(luabind::LuaState& state);
  static void RegisterVeskSingleton(luabind::LuaState& state);
  static void RegisterVeskGameManager(luabind::LuaState& state);
  static void RegisterEngineExtension(luabind::LuaState& state);
  static void RegisterYieldBreak(luabind::LuaState& state);
};

}  // namespace vesk
