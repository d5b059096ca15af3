#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {

class LuaState;

// The engine layer as scripts see it, under the global table `engine`:
// vectors, quaternions, colours and rects with their operators; objects,
// scene objects, components, behaviours, transforms, rect transforms and
// cameras; time, random, stored settings, screen, application and console.
class BindEngine {
 public:
  // One entry per class, bases before the classes derived from them.
  static RegistrationList List();

 private:
  static void RegisterVector2(LuaState& state);
  static void RegisterVector3(LuaState& state);
  static void RegisterQuaternion(LuaState& state);
  static void RegisterColor(LuaState& state);
  static void RegisterRect(LuaState& state);
  static void RegisterObject(LuaState& state);
  static void RegisterComponent(LuaState& state);
  static void RegisterBehaviour(LuaState& state);
  static void RegisterTransform(LuaState& state);
  static void RegisterRectTransform(LuaState& state);
  static void RegisterCamera(LuaState& state);
  static void RegisterSceneObject(LuaState& state);
  static void RegisterTime(LuaState& state);
  static void RegisterRandom(LuaState& state);
  static void RegisterStoredSettings(LuaState& state);
  static void RegisterScreen(LuaState& state);
  static void RegisterApplication(LuaState& state);
  static void RegisterConsole(LuaState& state);
};

}  // namespace luabind
