/*
 * Keeps one shared room layout generator, creating its scene object and component together
 * whenever either of the two stored refs no longer holds.
 */
#include "vesk/world/RoomGeneratorProd.h"

namespace vesk {

engine::Ref<RoomGeneratorProd> RoomGeneratorProd::instance_;
engine::Ref<engine::SceneObject> RoomGeneratorProd::gameObject_;

RoomGeneratorProd* RoomGeneratorProd::GetInstance() {
  if (!instance_ || !gameObject_) {
    engine::SceneObject* object = engine::SceneObject::Create("RoomGeneratorProd");
    gameObject_ = object;
    instance_ = object->AddComponent<RoomGeneratorProd>();
  }
  return instance_.Get();
}

}  // namespace vesk
