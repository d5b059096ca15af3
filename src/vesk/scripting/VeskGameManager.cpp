/*
 * Ties the manager to its fixed script module and forwards application events to it as method
 * calls.
 */
#include "vesk/scripting/VeskGameManager.h"

#include <string>

#include "vesk/scripting/VeskSingleton.h"

namespace vesk {

VeskGameManager* VeskGameManager::Instance() {
  return VeskSingleton::GetSingleTon<VeskGameManager>();
}

void VeskGameManager::Awake() {
  // Named before the base class's Awake, which then runs with the module already set.
  SetLuaClassName(std::string(kModule));
  LuaBehaviourBase::Awake();
}

void VeskGameManager::OnApplicationPause(bool paused) { CallMethod(kOnAppPause, paused); }

void VeskGameManager::OnApplicationQuit() { CallMethod(kOnAppQuit); }

}  // namespace vesk
