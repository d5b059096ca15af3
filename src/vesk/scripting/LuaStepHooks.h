#pragma once

#include <cstddef>

#include "vesk/scripting/LuaHookMethod.h"

namespace vesk {

class LuaBehaviourBase;

// The bound tables that answer the physics step (PhysicsUpdate) or the step
// after the frame's updates (AfterUpdate). The Lua manager runs them in
// those steps, so a behaviour whose table has neither hook costs those steps
// nothing. Behaviours may join and leave while a step runs: one that joins
// runs from the next step, one that leaves no longer runs. Main thread only.
class LuaStepHooks {
 public:
  // `hook` is PhysicsUpdate or AfterUpdate.
  static void Add(LuaHookMethod hook, LuaBehaviourBase& behaviour);
  static void Remove(LuaHookMethod hook, LuaBehaviourBase& behaviour);
  static void Run(LuaHookMethod hook);
  static std::size_t Count(LuaHookMethod hook);

 private:
  struct List;
  static List& ListOf(LuaHookMethod hook);
  // Closes the holes left by behaviours that left, once no step runs.
  static void Compact(List& list, LuaHookMethod hook);
};

}  // namespace vesk
