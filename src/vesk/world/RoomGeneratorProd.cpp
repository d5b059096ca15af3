#include "vesk/world/RoomGeneratorProd.h"

namespace vesk {

engine::Ref<RoomGeneratorProd> RoomGeneratorProd::instance;
engine::Ref<engine::SceneObject> RoomGeneratorProd::gameobject;

RoomGeneratorProd* RoomGeneratorProd::GetInstance() {
  if (!instance || !gameobject) {
    engine::SceneObject* object = engine::SceneObject::Create("RoomGeneratorProd");
    gameobject = object;
    instance = object->AddComponent<RoomGeneratorProd>();
  }
  return instance.Get();
}

}  // namespace vesk
