#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/PointerEventData.h"
#include "luabind/LuaFunction.h"
#include "luabind/LuaTable.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace vesk {

// Hands an element's drag begin, drag and drag end to script functions with
// the event data, as methods of mTarget when one is set. Main thread only.
class DragEventListener final : public engine::Behaviour,
                                public engine::IBeginDragHandler,
                                public engine::IDragHandler,
                                public engine::IEndDragHandler {
 public:
  // The listener of the object, added when missing, with this target.
  // Throws std::invalid_argument for no object.
  static DragEventListener* Get(engine::SceneObject* go, luabind::LuaTable target = {});
  static DragEventListener* Get(engine::Transform* tf, luabind::LuaTable target = {});

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  luabind::LuaFunction onBeginDrag;
  luabind::LuaFunction onDrag;
  luabind::LuaFunction onEndDrag;
  luabind::LuaTable mTarget;

 protected:
  void OnDestroy() override;
};

}  // namespace vesk
