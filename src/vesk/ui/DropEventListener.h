#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/ui/IDropHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/PointerEventData.h"
#include "luabind/LuaFunction.h"
#include "luabind/LuaTable.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace vesk {

// Hands a drop target's drops and the pointer entering and leaving it to
// script functions with the event data, as methods of mTarget when one is
// set. Main thread only.
class DropEventListener final : public engine::Behaviour,
                                public engine::IDropHandler,
                                public engine::IPointerEnterHandler,
                                public engine::IPointerExitHandler {
 public:
  // The listener of the object, added when missing, with this target.
  // Throws std::invalid_argument for no object.
  static DropEventListener* Get(engine::SceneObject* go, luabind::LuaTable target = {});
  static DropEventListener* Get(engine::Transform* tf, luabind::LuaTable target = {});

  void OnDrop(engine::PointerEventData& eventData) override;
  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;

  luabind::LuaFunction onPointerEnter;
  luabind::LuaFunction onPointerExit;
  luabind::LuaFunction onDrop;
  luabind::LuaTable mTarget;

 protected:
  void OnDestroy() override;
};

}  // namespace vesk
