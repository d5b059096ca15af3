#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {
class LuaState;
}

namespace vesk {

// Touch gestures as scripts see them: ScreenArea, VeskTouchInput, whose
// handlers (TouchInputEvent, TouchInputPinchEvent, TouchCheckGUI and the
// back-button event) are Lua functions, and VeskTouchInputManager.
//
// A handler calls its Lua function in protected mode; an error there reaches
// the listener's frame work as any fault of a behaviour does. Reading a
// handler gives back the Lua function it was made of.
class BindInput {
 public:
  static luabind::RegistrationList List();

 private:
  static void RegisterScreenArea(luabind::LuaState& state);
  static void RegisterVeskTouchInput(luabind::LuaState& state);
  static void RegisterVeskTouchInputManager(luabind::LuaState& state);
};

}  // namespace vesk
