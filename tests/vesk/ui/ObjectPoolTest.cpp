/*
 * Checks the pool that reuses instances made from asset bundle templates. Spawn gives an instance
 * a PoolController with the key of its bundle and asset; Recycle uses that key to park the
 * instance below the pool object, and the next Spawn with the same key takes it from there.
 * Objects that Recycle destroys are gone only after a frame, so tests call Frame() before they
 * look. They hold such objects in a Ref, which turns false on destruction, where a raw pointer
 * would dangle.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Console.h"
#include "engine/scene/Player.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "support/ContentFolder.h"
#include "support/IoTestSandbox.h"
#include "vesk/assets/AssetBundleManager.h"
#include "vesk/io/GameUtil.h"
#include "vesk/ui/ObjectPool.h"
#include "vesk/ui/PoolController.h"

namespace vesk {
namespace {

using engine::Ref;
using engine::SceneObject;

constexpr const char* kBundle = "uibase.zpk";
constexpr const char* kAlert = "alerttext";

// Packs a sample bundle into the test's own folder and points the streaming assets path at it, so
// Spawn loads real content. The bundle manager is static and is reset before and after each test.
class ObjectPoolTest : public vesktest::IoTestSandbox {
 protected:
  ObjectPoolTest() : content(Dir()) {
    AssetBundleManager::ResetForTests();
    content.WriteSample();
    content.Pack(Dir().Path() / "out");
    engine::Application::SetStreamingAssetsPath((Dir().Path() / "out" / "app").string());
    // The limit is static too: without this line the limit of 1 that one test sets would carry
    // over to the next.
    ObjectPool::SetPoolMaxCount(ObjectPool::kDefaultMaxCount);
  }
  ~ObjectPoolTest() override {
    // The manager is reset first, then the engine unloads the bundles; true also unloads the
    // objects loaded from them.
    AssetBundleManager::ResetForTests();
    engine::AssetBundle::UnloadAllAssetBundles(true);
  }

  // Carries out the destruction that Recycle and DestroyAll have asked for.
  void Frame() { player.Step(1.0 / 30); }
  SceneObject* PoolObject() { return ObjectPool::Instance().GetSceneObject(); }

  vesktest::ContentFolder content;
  engine::ConsoleCapture console;
  engine::Player player;
};

TEST_F(ObjectPoolTest, ThePoolIsItsOwnObjectFarAwayOnTheHiddenLayer) {
  auto* child = SceneObject::Create("child");
  ObjectPool& pool = ObjectPool::Instance();
  EXPECT_EQ(&ObjectPool::Instance(), &pool);
  SceneObject* object = pool.GetSceneObject();
  EXPECT_EQ(object->Name(), "ObjectPool");
  EXPECT_EQ(object->GetTransform()->Position(), (engine::Vector3{1000, 1000, 0}));
  EXPECT_EQ(object->Layer(), GameUtil::HideLayer);
  EXPECT_EQ(child->Layer(), 0);
  EXPECT_TRUE(ObjectPool::IsValid());
}

// Moves, turns and scales the instance and changes its layer, then checks what reuse undoes.
// Placement goes back to the defaults, but the layer is remembered: the instance left on 7, so it
// returns on 7 and not on the template's 5.
TEST_F(ObjectPoolTest, ARecycledInstanceComesBackAtTheRootOnItsLayerWithItsPlacementReset) {
  SceneObject* alert = ObjectPool::Spawn(kBundle, kAlert);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->Layer(), 5);  // a new instance keeps its template's layers
  ASSERT_NE(alert->GetComponent<PoolController>(), nullptr);
  EXPECT_EQ(alert->GetComponent<PoolController>()->key, ObjectPool::KeyOf(kBundle, kAlert));
  EXPECT_EQ(ObjectPool::KeyOf(kBundle, kAlert), GameUtil::StringToHash("uibase.zpk_alerttext"));

  // The parent stands away from the origin, so a leftover parent or offset would show up in the
  // positions checked later.
  auto* parent = SceneObject::Create("canvas");
  parent->GetTransform()->SetPosition({5, 5, 0});
  alert->GetTransform()->SetParent(parent->GetTransform(), false);
  alert->GetTransform()->SetLocalPosition({3, 4, 0});
  alert->GetTransform()->SetLocalEulerAngles({0, 0, 90});
  alert->GetTransform()->SetLocalScale({2, 2, 2});
  alert->SetLayer(7);

  ObjectPool::Recycle(alert);
  EXPECT_TRUE(alert->ActiveSelf());  // parked, not deactivated
  EXPECT_EQ(alert->GetTransform()->Parent(), PoolObject()->GetTransform());
  EXPECT_EQ(alert->GetTransform()->LocalPosition(), (engine::Vector3{0, 0, 0}));
  EXPECT_EQ(alert->Layer(), GameUtil::HideLayer);
  EXPECT_EQ(alert->GetTransform()->Find("Text")->GetSceneObject()->Layer(), GameUtil::HideLayer);

  SceneObject* again = ObjectPool::Spawn(kBundle, kAlert);
  EXPECT_EQ(again, alert);
  EXPECT_EQ(again->GetTransform()->Parent(), nullptr);
  EXPECT_EQ(again->GetTransform()->LocalPosition(), (engine::Vector3{0, 0, 0}));
  EXPECT_EQ(again->GetTransform()->LocalRotation(), engine::Quaternion::Identity());
  EXPECT_EQ(again->GetTransform()->LocalScale(), (engine::Vector3{1, 1, 1}));
  EXPECT_EQ(again->Layer(), 7);
  // A descendant with a layer of its own comes back on the root's.
  EXPECT_EQ(again->GetTransform()->Find("Text")->GetSceneObject()->Layer(), 7);
  // Reusing the parked instance takes no second reference on the bundle.
  EXPECT_EQ(AssetBundleManager::GetLoadedAssetBundle(kBundle)->m_ReferencedCount, 1);
}

// Parked instances form a queue, first in, first out. Once it is empty, Spawn makes a new
// instance.
TEST_F(ObjectPoolTest, HandsOutTheOldestParkedInstanceFirst) {
  SceneObject* first = ObjectPool::Spawn(kBundle, kAlert);
  SceneObject* second = ObjectPool::Spawn(kBundle, kAlert);
  ObjectPool::Recycle(first);
  ObjectPool::Recycle(second);
  EXPECT_EQ(ObjectPool::Spawn(kBundle, kAlert), first);
  EXPECT_EQ(ObjectPool::Spawn(kBundle, kAlert), second);
  SceneObject* third = ObjectPool::Spawn(kBundle, kAlert);
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
}

// The default limit is 16 parked instances for one key. They are recycled in the order they were
// spawned, so 0 to 15 are parked and 16 finds the queue full.
TEST_F(ObjectPoolTest, TheSeventeenthRecycledInstanceOfOneTemplateIsDestroyed) {
  std::vector<Ref<SceneObject>> spawned;
  for (int i = 0; i < 17; ++i) spawned.emplace_back(ObjectPool::Spawn(kBundle, kAlert));
  for (const auto& object : spawned) ObjectPool::Recycle(object.Get());
  Frame();
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(spawned[i]) << i;
  EXPECT_FALSE(spawned[16]);
}

// Zero and negative counts are ignored and leave 16 in force. With a limit of 1, `a` takes the
// only place and `b` is destroyed.
TEST_F(ObjectPoolTest, TheLimitChangesOnlyForCountsAboveZero) {
  ObjectPool::SetPoolMaxCount(0);
  EXPECT_EQ(ObjectPool::MaxCount(), 16);
  ObjectPool::SetPoolMaxCount(-3);
  EXPECT_EQ(ObjectPool::MaxCount(), 16);
  ObjectPool::SetPoolMaxCount(1);
  Ref<SceneObject> a = ObjectPool::Spawn(kBundle, kAlert);
  Ref<SceneObject> b = ObjectPool::Spawn(kBundle, kAlert);
  ObjectPool::Recycle(a.Get());
  ObjectPool::Recycle(b.Get());
  Frame();
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
}

// Recycle does not look for duplicates. Two callers can end up with the same object, so whoever
// recycles must do it once for each Spawn.
TEST_F(ObjectPoolTest, AnObjectRecycledTwiceIsParkedTwiceAndHandedOutTwice) {
  SceneObject* alert = ObjectPool::Spawn(kBundle, kAlert);
  ObjectPool::Recycle(alert);
  ObjectPool::Recycle(alert);
  EXPECT_EQ(ObjectPool::Spawn(kBundle, kAlert), alert);
  EXPECT_EQ(ObjectPool::Spawn(kBundle, kAlert), alert);
}

// Destroying a parked object leaves its entry in the queue; Spawn passes over it and returns the
// next living one.
TEST_F(ObjectPoolTest, ParkedObjectsDestroyedMeanwhileAreSkipped) {
  SceneObject* first = ObjectPool::Spawn(kBundle, kAlert);
  SceneObject* second = ObjectPool::Spawn(kBundle, kAlert);
  ObjectPool::Recycle(first);
  ObjectPool::Recycle(second);
  engine::Object::DestroyImmediate(first);
  EXPECT_EQ(ObjectPool::Spawn(kBundle, kAlert), second);
}

// An object without a PoolController has no key to be parked under, so Recycle destroys it. Null
// is accepted and does nothing, and Spawn returns null for an unknown asset as well as an unknown
// bundle.
TEST_F(ObjectPoolTest, WhatThePoolDidNotMakeIsDestroyedAndAMissingTemplateGivesNothing) {
  Ref<SceneObject> stranger = SceneObject::Create("stranger");
  ObjectPool::Recycle(stranger.Get());
  ObjectPool::Recycle(nullptr);
  Frame();
  EXPECT_FALSE(stranger);
  EXPECT_EQ(ObjectPool::Spawn(kBundle, "nothing"), nullptr);
  EXPECT_EQ(ObjectPool::Spawn("nothing.zpk", kAlert), nullptr);
}

// Spawn without arguments needs no bundle: it uses a fixed key, and the layer is remembered as for
// templates. The last Spawn finds nothing parked and makes another object.
TEST_F(ObjectPoolTest, BareObjectsArePooledUnderTheirOwnKey) {
  SceneObject* bare = ObjectPool::Spawn();
  EXPECT_EQ(bare->Layer(), 0);
  EXPECT_EQ(bare->GetComponent<PoolController>()->key, ObjectPool::emptyObjectKey());
  EXPECT_EQ(ObjectPool::emptyObjectKey(), GameUtil::StringToHash("objectpool_empty"));
  bare->SetLayer(3);
  ObjectPool::Recycle(bare);
  EXPECT_EQ(ObjectPool::Spawn(), bare);
  EXPECT_EQ(bare->Layer(), 3);
  EXPECT_NE(ObjectPool::Spawn(), bare);
}

TEST_F(ObjectPoolTest, DestroyAllDestroysEveryParkedInstanceAndForgetsTheKeys) {
  Ref<SceneObject> alert = ObjectPool::Spawn(kBundle, kAlert);
  Ref<SceneObject> bare = ObjectPool::Spawn();
  ObjectPool::Recycle(alert.Get());
  ObjectPool::Recycle(bare.Get());
  ObjectPool::DestroyAll();
  Frame();
  EXPECT_FALSE(alert);
  EXPECT_FALSE(bare);
  // The key is gone: an instance is destroyed rather than parked.
  Ref<SceneObject> late = AssetBundleManager::InstantiateSceneObject(kBundle, kAlert);
  // The controller is added by hand with the right key, so the instance looks like one of the
  // pool's. It is still destroyed, because Recycle parks only under keys the pool knows, and
  // DestroyAll has removed this one.
  late->AddComponent<PoolController>()->key = ObjectPool::KeyOf(kBundle, kAlert);
  ObjectPool::Recycle(late.Get());
  Frame();
  EXPECT_FALSE(late);
}

// Recycle does not bring the pool back: IsValid() is still false after it, and the instance is
// destroyed instead of parked. Instance() is the call that creates a new pool.
TEST_F(ObjectPoolTest, OnceThePoolObjectIsDestroyedRecycleDestroysUntilThePoolIsAskedFor) {
  Ref<SceneObject> alert = ObjectPool::Spawn(kBundle, kAlert);
  engine::Object::DestroyImmediate(PoolObject());
  EXPECT_FALSE(ObjectPool::IsValid());
  ObjectPool::Recycle(alert.Get());
  Frame();
  EXPECT_FALSE(alert);
  EXPECT_FALSE(ObjectPool::IsValid());
  ObjectPool::Instance();
  EXPECT_TRUE(ObjectPool::IsValid());
}

// Instance() looks for an existing component before it creates an object, and finds one on a
// nested object of another name. The holder remains the single root, so no second pool was made
// and the existing one was not moved out.
TEST_F(ObjectPoolTest, APoolAlreadyInTheSceneIsFoundAndUsed) {
  auto* holder = SceneObject::Create("pool holder");
  auto* inner = SceneObject::Create("inner");
  inner->GetTransform()->SetParent(holder->GetTransform());
  ObjectPool* pool = inner->AddComponent<ObjectPool>();
  EXPECT_EQ(&ObjectPool::Instance(), pool);
  EXPECT_EQ(SceneObject::Find("ObjectPool"), nullptr);
  EXPECT_EQ(engine::SceneManager::ActiveScene().RootCount(), 1);
}

}  // namespace
}  // namespace vesk
