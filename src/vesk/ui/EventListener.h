#pragma once

#include <string_view>

#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/ISubmitHandler.h"
#include "engine/ui/PointerEventData.h"
#include "luabind/LuaFunction.h"
#include "luabind/LuaTable.h"
#include "vesk/scripting/LuaBehaviourBase.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace vesk {

// Hands an element's clicks, presses, releases, hover and submit to script
// functions, called as methods of mTarget when one is set. Unless
// mClickEffect is off it runs the click-feedback script as its own script
// (when the object names none) and, after each handler, calls that script's
// OnClick, OnPointerDown, OnPointerUp, OnPointerEnter or OnPointerExit with
// the event data. A handler's error leaves the delivery; the listener keeps
// its handlers. Main thread only.
class EventListener final : public LuaBehaviourBase,
                            public engine::IPointerClickHandler,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler,
                            public engine::IPointerEnterHandler,
                            public engine::IPointerExitHandler,
                            public engine::ISubmitHandler {
 public:
  static constexpr std::string_view kClickEffectClass = "game.effect.UIClickController";

  // The listener of the object, added when missing, with this target and
  // effect flag. Throws std::invalid_argument for no object.
  static EventListener* Get(engine::SceneObject* go, luabind::LuaTable target = {},
                            bool effect = true);
  static EventListener* Get(engine::Transform* tf, luabind::LuaTable target = {},
                            bool effect = true);

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
  // Selection reaches the listener only when a script calls this.
  void OnSelect(engine::PointerEventData& eventData);
  void OnSubmit(engine::PointerEventData& eventData) override;

  // Hands the event to the nearest other element under the pointer (the
  // current event system's hits; the listener's own object skipped, its
  // children not): it becomes the event's current hit and gets the press,
  // release or click itself. Nothing when no other element is hit.
  void PassPointerDownEvent(engine::PointerEventData& data);
  void PassPointerUpEvent(engine::PointerEventData& data);
  void PassPointerClickEvent(engine::PointerEventData& data);

  luabind::LuaFunction onClick;
  luabind::LuaFunction onDown;
  luabind::LuaFunction onUp;
  luabind::LuaFunction onEnter;
  luabind::LuaFunction onExit;
  luabind::LuaFunction onSelect;
  luabind::LuaFunction onUpdateSelect;  // kept for the scripts; no event calls it
  luabind::LuaFunction onSubmit;
  luabind::LuaTable mTarget;
  bool mClickEffect = true;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // The handler with (object, data), then the feedback hook when enabled.
  void Deliver(const luabind::LuaFunction& handler, LuaHookMethod hook,
               engine::PointerEventData& eventData);
  template <typename Handler>
  void Pass(engine::PointerEventData& data, void (Handler::*method)(engine::PointerEventData&));
  void DropHandlers();
};

}  // namespace vesk
