#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "vesk/world/RoomLayoutGenerator.h"

namespace vesk {

// The room layout generator as a behaviour on its own scene object.
class RoomGeneratorProd : public engine::Behaviour, public RoomLayoutGenerator {
 public:
  // The shared instance; made again, on a new scene object named
  // "RoomGeneratorProd", when absent or when its object was destroyed.
  static RoomGeneratorProd* GetInstance();

 private:
  static engine::Ref<RoomGeneratorProd> instance_;
  static engine::Ref<engine::SceneObject> gameObject_;
};

}  // namespace vesk
