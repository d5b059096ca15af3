#pragma once

#include "engine/scene/Object.h"
#include "vesk/scripting/LuaBehaviourBase.h"

namespace vesk {

// A script behaviour on a camera, which also answers the camera's image
// pass: the renderer calls OnRenderImage with the image drawn and the one to
// draw into, and the table's OnRenderImage gets both.
class LuaCameraBehaviour : public LuaBehaviourBase {
 public:
  void OnRenderImage(engine::Object* source, engine::Object* destination) {
    Fire(LuaHookMethod::OnRenderImage, source, destination);
  }
};

}  // namespace vesk
