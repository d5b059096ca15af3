/*
 * Exposes the touch input types to Lua under the table that state.Vesk() gives. List hands out one
 * registration function per type, and each takes the Lua state and describes its type through a
 * builder. The listener's handlers go through AddHandler, which wraps a Lua function on assignment
 * and unwraps it on reading, so the listener itself calls them like any other handler.
 */
#include "vesk/input/BindInput.h"

#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "luabind/LuaDelegate.h"
#include "luabind/LuaState.h"
#include "vesk/input/ScreenArea.h"
#include "vesk/input/VeskTouchInput.h"
#include "vesk/input/VeskTouchInputManager.h"

namespace vesk {
namespace {

using T = VeskTouchInput;

// A handler field of the listener as a property holding a Lua function.
template <typename Signature, typename Handler>
void AddHandler(luabind::ClassBuilder<T>& builder, const std::string& name, Handler T::*field) {
  using Delegate = luabind::LuaDelegate<Signature>;
  // Signature has to be written out by each caller, while Handler is deduced from the field. The
  // member pointer is captured by value, since the accessors are used after this function has
  // returned.
  builder.Property(
      name, [field](const T& input) { return Delegate::Unwrap(input.*field); },
      [field](T& input, const luabind::LuaFunction& function) {
        // The assignment replaces the handler set before, so each field holds one Lua function at
        // a time and not a list of subscribers.
        input.*field = Delegate::Wrap(function);
      });
}

}  // namespace

luabind::RegistrationList BindInput::List() {
  return luabind::RegistrationList({
      &BindInput::RegisterScreenArea,
      &BindInput::RegisterVeskTouchInput,
      &BindInput::RegisterVeskTouchInputManager,
  });
}

void BindInput::RegisterScreenArea(luabind::LuaState& state) {
  using A = ScreenArea;
  // Scripts get the C++ enumerator values, so TopLeft is 5 on both sides. A new area needs an
  // entry here and a case in ScreenAreaContains, which otherwise finds no point in it.
  state.Vesk().Enum<A>("ScreenArea", {{"FullScreen", A::FullScreen},
                                      {"Left", A::Left},
                                      {"Right", A::Right},
                                      {"Top", A::Top},
                                      {"Bottom", A::Bottom},
                                      {"TopLeft", A::TopLeft},
                                      {"TopRight", A::TopRight},
                                      {"BottomLeft", A::BottomLeft},
                                      {"BottomRight", A::BottomRight}});
}

void BindInput::RegisterVeskTouchInput(luabind::LuaState& state) {
  // Kept in a variable because AddHandler takes the builder by reference after the chain below has
  // ended.
  auto builder = state.Vesk().Class<T, engine::Behaviour>("VeskTouchInput");
  // ResetAllTouchInfo is registered once without and once with its argument. The first goes
  // through a lambda because a member pointer doesn't carry a default argument.
  builder.Description("Touch gestures in one screen area, handed to Lua handlers.")
      .StaticMethod("Get", &T::Get, {"go"})
      .Field("mouseWheelSpeed", &T::mouseWheelSpeed)
      .Property("retrictArea", &T::retrictArea)
      .Method("SetRetrictArea", &T::SetRetrictArea, {"area"})
      .Property("mainFingerId", &T::mainFingerId)
      .Property("subFingerId", &T::subFingerId)
      .Property("lastTime", &T::lastTime)
      .Method("CheckPosition", &T::CheckPosition, {"pos"})
      .Method("CheckGUI", &T::CheckGUI, {"pos"})
      .Method("ResetAllTouchInfo", [](T& input) { input.ResetAllTouchInfo(); })
      .Method("ResetAllTouchInfo", &T::ResetAllTouchInfo, {"notify"});
  AddHandler<void(engine::Vector2)>(builder, "touchInputDownEventHandler",
                                    &T::touchInputDownEventHandler);
  AddHandler<void(engine::Vector2)>(builder, "touchInputMoveEventHandler",
                                    &T::touchInputMoveEventHandler);
  AddHandler<void(engine::Vector2)>(builder, "touchInputMoveDeltaEventHandler",
                                    &T::touchInputMoveDeltaEventHandler);
  AddHandler<void(engine::Vector2)>(builder, "touchInputUpEventHandler",
                                    &T::touchInputUpEventHandler);
  // Cancel and up both receive the lifted finger's position, but an up sent by ResetAllTouchInfo
  // carries (0, 0).
  AddHandler<void(engine::Vector2)>(builder, "touchInputCancelEventHandler",
                                    &T::touchInputCancelEventHandler);
  // The float is the change in distance between the two fingers, positive when they move apart.
  AddHandler<void(float)>(builder, "touchInputPinchEventHandler", &T::touchInputPinchEventHandler);
  // The one handler with a result: true makes the listener ignore the touch that is just
  // beginning.
  AddHandler<bool(engine::Vector2)>(builder, "checkGUIHandler", &T::checkGUIHandler);
  AddHandler<void()>(builder, "backButtonEventHandler", &T::backButtonEventHandler);
}

void BindInput::RegisterVeskTouchInputManager(luabind::LuaState& state) {
  using M = VeskTouchInputManager;
  state.Vesk()
      .StaticClass("VeskTouchInputManager")
      .Description("Every live touch listener, to ask whether another one claims a point.")
      .StaticMethod("RegisterTouchInput", &M::RegisterTouchInput, {"input"})
      .StaticMethod("UnregisterTouchInput", &M::UnregisterTouchInput, {"input"})
      .StaticMethod("CheckPosition", &M::CheckPosition, {"target", "pos"})
      .StaticMethod("list", [] {
        // Builds a new list on each call, so a script that changes the result leaves the manager's
        // own list alone. Empty references are skipped: three entries with one empty give two.
        std::vector<T*> inputs;
        for (const auto& input : M::list()) {
          if (input) inputs.push_back(input.Get());
        }
        return inputs;
      });
}

}  // namespace vesk
