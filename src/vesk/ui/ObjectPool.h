#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string_view>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace vesk {

class PoolController;

// Keeps instances of object templates for reuse. A parked instance stays
// active, far away below the pool's own object on the hidden layer, and is
// handed out again (oldest first) on the next request for its template,
// which costs a re-parent and a layer change instead of a load and an
// instantiation. Templates are keyed by the string hash of
// bundle + "_" + asset. All operations are shared; main thread only.
class ObjectPool : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "ObjectPool";
  static constexpr std::int32_t kDefaultMaxCount = 16;

  // The pool, found in the scene or created ("ObjectPool" at (1000, 1000, 0)
  // on the hidden layer) when there is none.
  static ObjectPool& Instance();
  // False once the pool's object was destroyed, until Instance is read.
  static bool IsValid();
  // An instance of the template, or nothing when it cannot be loaded.
  static engine::SceneObject* Spawn(std::string_view assetBundleName, std::string_view assetName);
  // A bare scene object.
  static engine::SceneObject* Spawn();
  // Parks the object for its template, or destroys it when the pool is gone,
  // the object is not the pool's, or its template's list is full.
  static void Recycle(engine::SceneObject* obj);
  // Destroys every parked instance and forgets all keys.
  static void DestroyAll();
  // Ignores values of 0 and below.
  static void SetPoolMaxCount(std::int32_t n);
  static std::int32_t MaxCount();
  static std::int32_t emptyObjectKey();
  static std::int32_t KeyOf(std::string_view assetBundleName, std::string_view assetName);

 protected:
  void OnDestroy() override;

 private:
  static engine::SceneObject* TakeParked(std::int32_t key);
  static void ResetPlacement(engine::SceneObject& object);
  static PoolController& ControllerOf(engine::SceneObject& object);

  std::map<std::int32_t, std::deque<engine::Ref<engine::SceneObject>>> objPool_;
};

}  // namespace vesk
