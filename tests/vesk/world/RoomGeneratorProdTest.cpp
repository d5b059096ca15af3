/*
 * Checks the shared room generator: one object is handed out until its scene object is destroyed,
 * then a new, working one takes its place.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/scene/Player.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "vesk/world/RoomGeneratorProd.h"

namespace vesk {
namespace {

TEST(RoomGeneratorProdTest, GetInstanceSharesOneObjectUntilItIsDestroyed) {
  engine::Player player;
  RoomGeneratorProd* first = RoomGeneratorProd::GetInstance();
  ASSERT_NE(first, nullptr);
  // The raw pointer cannot tell that its object is gone, so a Ref is kept to see the destruction.
  const engine::Ref<RoomGeneratorProd> firstRef(first);
  EXPECT_EQ(first->GetSceneObject()->Name(), "RoomGeneratorProd");
  EXPECT_EQ(engine::SceneObject::Find("RoomGeneratorProd"), first->GetSceneObject());
  EXPECT_EQ(RoomGeneratorProd::GetInstance(), first);

  engine::Object::DestroyImmediate(first->GetSceneObject());
  EXPECT_FALSE(firstRef);
  RoomGeneratorProd* second = RoomGeneratorProd::GetInstance();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->IsDestroyed());
  EXPECT_EQ(engine::SceneObject::Find("RoomGeneratorProd"), second->GetSceneObject());

  // The second instance has to do real work, so it is seeded, laid out and then filled, in that
  // order.
  engine::Random::InitState(1);
  second->GenerateRoom();
  second->FillTilemap();
  EXPECT_GT(second->TileMapData().SizeX(), 0);
  EXPECT_EQ(second->allRooms().size(), 50u);
}

}  // namespace
}  // namespace vesk
