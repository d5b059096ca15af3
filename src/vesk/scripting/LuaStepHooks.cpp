/*
 * Keeps one list of behaviours for each of two steps and calls their hooks in the order they
 * joined. Each behaviour stores its own index in the list, so leaving needs no search. Hooks may
 * add or remove behaviours while Run walks the list, so removal only leaves a null, and Compact
 * closes the gaps once no run is active.
 */
#include "vesk/scripting/LuaStepHooks.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "vesk/scripting/LuaBehaviourBase.h"

namespace vesk {

struct LuaStepHooks::List {
  std::vector<LuaBehaviourBase*> members;  // null where one left meanwhile
  int running = 0;
  bool holes = false;
};

LuaStepHooks::List& LuaStepHooks::ListOf(LuaHookMethod hook) {
  static List physics;
  static List afterUpdate;
  switch (hook) {
    case LuaHookMethod::PhysicsUpdate:
      return physics;
    case LuaHookMethod::AfterUpdate:
      return afterUpdate;
    default:
      throw std::invalid_argument("only the physics and after-update steps have lists");
  }
}

void LuaStepHooks::Compact(List& list, LuaHookMethod hook) {
  if (list.running > 0 || !list.holes) return;
  std::erase(list.members, nullptr);
  // Moved members need their new index: after {A, null, C} becomes {A, C}, the slot of C goes from
  // 2 to 1.
  for (std::size_t i = 0; i < list.members.size(); ++i) {
    list.members[i]->StepSlot(hook) = static_cast<int>(i);
  }
  list.holes = false;
}

void LuaStepHooks::Add(LuaHookMethod hook, LuaBehaviourBase& behaviour) {
  int& slot = behaviour.StepSlot(hook);
  if (slot >= 0) return;
  List& list = ListOf(hook);
  slot = static_cast<int>(list.members.size());
  list.members.push_back(&behaviour);
}

void LuaStepHooks::Remove(LuaHookMethod hook, LuaBehaviourBase& behaviour) {
  int& slot = behaviour.StepSlot(hook);
  if (slot < 0) return;
  List& list = ListOf(hook);
  list.members[static_cast<std::size_t>(slot)] = nullptr;
  list.holes = true;
  slot = -1;
  Compact(list, hook);
}

void LuaStepHooks::Run(LuaHookMethod hook) {
  List& list = ListOf(hook);
  // Behaviours that join during the run wait for the next one. Access is by index because
  // push_back may move the array.
  const std::size_t count = list.members.size();
  ++list.running;
  for (std::size_t i = 0; i < count; ++i) {
    if (LuaBehaviourBase* behaviour = list.members[i]) behaviour->RunStepHook(hook);
  }
  --list.running;
  Compact(list, hook);
}

std::size_t LuaStepHooks::Count(LuaHookMethod hook) {
  const List& list = ListOf(hook);
  return static_cast<std::size_t>(
      std::count_if(list.members.begin(), list.members.end(),
                    [](const auto* member) { return member != nullptr; }));
}

}  // namespace vesk
