/*
 * Hands out template instances and takes them back. Spawn reuses a parked instance or creates one
 * and stamps its PoolController with the template key, which Recycle later reads to find the list
 * to park in. The pool reference, the quitting flag and the list limit are shared static state,
 * while the parked lists belong to the pool component. Recycle parks only under keys that already
 * have a list, and asking for an instance is what creates that list.
 */
#include "vesk/ui/ObjectPool.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "vesk/assets/AssetBundleManager.h"
#include "vesk/io/GameUtil.h"
#include "vesk/ui/PoolController.h"

namespace vesk {
namespace {

struct PoolState {
  engine::Ref<ObjectPool> instance;
  bool applicationIsQuitting = false;
  std::int32_t maxCount = ObjectPool::kDefaultMaxCount;
};

PoolState& State() {
  // Allocated once and never deleted, so the state stays usable for objects destroyed late during
  // shutdown.
  static PoolState* state = new PoolState();
  return *state;
}

ObjectPool* FindInScene(const engine::Scene& scene) {
  for (engine::SceneObject* root : scene.GetRootObjects()) {
    if (auto* pool = root->GetComponentInChildren<ObjectPool>(true)) return pool;
  }
  return nullptr;
}

// Must run before components of these types are looked up or added, so both Instance and
// ControllerOf call it first.
void RegisterTypes() {
  engine::ComponentRegistry::RegisterComponent<ObjectPool>(ObjectPool::kClassName);
  engine::ComponentRegistry::RegisterComponent<PoolController>(PoolController::kClassName);
}

}  // namespace

ObjectPool& ObjectPool::Instance() {
  PoolState& state = State();
  if (state.instance) return *state.instance;
  RegisterTypes();
  // Looks in the active scene, then the persistent one, and creates a pool only when both have
  // none.
  ObjectPool* pool = FindInScene(engine::SceneManager::ActiveScene());
  if (pool == nullptr) pool = FindInScene(engine::SceneManager::PersistentScene());
  if (pool == nullptr) {
    engine::SceneObject* object = engine::SceneObject::Create("ObjectPool");
    engine::Transform* transform = object->GetTransform();
    transform->SetPosition({1000, 1000, 0});
    transform->SetRotation(engine::Quaternion::Identity());
    transform->SetLocalScale({1, 1, 1});
    object->SetLayer(GameUtil::HideLayer);
    pool = object->AddComponent<ObjectPool>();
  }
  state.instance = pool;
  // Makes IsValid true again, so recycling parks objects once more after an earlier pool was
  // destroyed.
  state.applicationIsQuitting = false;
  return *pool;
}

bool ObjectPool::IsValid() { return !State().applicationIsQuitting; }

std::int32_t ObjectPool::KeyOf(std::string_view assetBundleName, std::string_view assetName) {
  // For example, "uibase.zpk" and "waiting" hash the string "uibase.zpk_waiting".
  return GameUtil::StringToHash(std::string(assetBundleName) + "_" + std::string(assetName));
}

std::int32_t ObjectPool::emptyObjectKey() {
  static const std::int32_t key = GameUtil::StringToHash("objectpool_empty");
  return key;
}

std::int32_t ObjectPool::MaxCount() { return State().maxCount; }

void ObjectPool::SetPoolMaxCount(std::int32_t n) {
  // The limit is checked only when an object is recycled; lowering it does not trim lists that are
  // already longer.
  if (n > 0) State().maxCount = n;
}

engine::SceneObject* ObjectPool::TakeParked(std::int32_t key) {
  // Indexing creates an empty list for a new key, and Recycle depends on that: without it the
  // first instance to come back would be destroyed instead of parked.
  auto& list = Instance().objPool_[key];
  while (!list.empty()) {
    // Copied before pop_front, which destroys the list's own reference. Entries whose object has
    // since been destroyed test false and are dropped.
    engine::Ref<engine::SceneObject> parked = list.front();
    list.pop_front();
    if (parked) return parked.Get();
  }
  return nullptr;
}

void ObjectPool::ResetPlacement(engine::SceneObject& object) {
  engine::Transform* transform = object.GetTransform();
  transform->SetLocalPosition({0, 0, 0});
  transform->SetLocalRotation(engine::Quaternion::Identity());
  transform->SetLocalScale({1, 1, 1});
}

PoolController& ObjectPool::ControllerOf(engine::SceneObject& object) {
  RegisterTypes();
  auto* controller = object.GetComponent<PoolController>();
  return controller != nullptr ? *controller : *object.AddComponent<PoolController>();
}

engine::SceneObject* ObjectPool::Spawn(std::string_view assetBundleName,
                                       std::string_view assetName) {
  const std::int32_t key = KeyOf(assetBundleName, assetName);
  if (engine::SceneObject* parked = TakeParked(key)) {
    parked->GetTransform()->SetParent(nullptr, true);
    ResetPlacement(*parked);
    // Undoes the hidden layer, using the layer Recycle saved in the controller.
    GameUtil::SetLayer(*parked->GetTransform(), ControllerOf(*parked).layer);
    return parked;
  }
  engine::SceneObject* created =
      AssetBundleManager::InstantiateSceneObject(assetBundleName, assetName);
  if (created == nullptr) return nullptr;
  ResetPlacement(*created);
  // This key marks the object as the pool's; Recycle destroys objects without a controller.
  ControllerOf(*created).key = key;
  return created;
}

engine::SceneObject* ObjectPool::Spawn() {
  const std::int32_t key = emptyObjectKey();
  if (engine::SceneObject* parked = TakeParked(key)) {
    parked->GetTransform()->SetParent(nullptr, true);
    ResetPlacement(*parked);
    GameUtil::SetLayer(*parked->GetTransform(), ControllerOf(*parked).layer);
    return parked;
  }
  engine::SceneObject* created = engine::SceneObject::Create();
  ResetPlacement(*created);
  ControllerOf(*created).key = key;
  return created;
}

void ObjectPool::Recycle(engine::SceneObject* obj) {
  if (obj == nullptr || obj->IsDestroyed()) return;
  PoolState& state = State();
  auto* controller = obj->GetComponent<PoolController>();
  // Reads the stored reference instead of calling Instance, so recycling during teardown never
  // creates a new pool.
  ObjectPool* pool = state.instance.Get();
  if (IsValid() && pool != nullptr && controller != nullptr) {
    auto list = pool->objPool_.find(controller->key);
    // After DestroyAll an object still in use finds no list and is destroyed here, unless its
    // template was requested again meanwhile. At the default limit of 16, a 17th object is
    // destroyed too.
    if (list != pool->objPool_.end() &&
        list->second.size() < static_cast<std::size_t>(state.maxCount)) {
      list->second.emplace_back(obj);
      obj->GetTransform()->SetParent(pool->GetTransform(), true);
      obj->GetTransform()->SetLocalPosition({0, 0, 0});
      // The layer has to be saved before the next line overwrites it, or the next Spawn would hand
      // out a hidden object.
      controller->layer = obj->Layer();
      GameUtil::SetLayer(*obj->GetTransform(), GameUtil::HideLayer);
      return;
    }
  }
  engine::Object::Destroy(obj);
}

void ObjectPool::DestroyAll() {
  ObjectPool* pool = State().instance.Get();
  if (pool == nullptr) return;
  for (auto& [key, list] : pool->objPool_) {
    // Covers parked instances only; those handed out are not tracked here and stay alive.
    for (const engine::Ref<engine::SceneObject>& parked : list)
      engine::Object::Destroy(parked.Get());
  }
  pool->objPool_.clear();
}

void ObjectPool::OnDestroy() {
  PoolState& state = State();
  state.applicationIsQuitting = true;
  // Clears the shared reference only when it points to this pool, so destroying another instance
  // leaves the current one registered.
  if (state.instance.Get() == this) state.instance = nullptr;
}

}  // namespace vesk
