#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/Forward.h"
#include "engine/scene/Ref.h"

namespace engine {

// The engine's ownership of scene objects and the steps that change the
// graph: activation, destruction, copying. Destroyed objects keep their
// memory while any Scope is alive, so code still running on them (a
// behaviour destroying its own object) stays safe. Main thread only.
class SceneGraph {
 public:
  // Open around every call into behaviour code.
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  static SceneObject* Adopt(std::unique_ptr<SceneObject> object);
  // Keeps a destroyed object's memory until the outermost Scope closes.
  static void Bury(std::unique_ptr<Object> object);

  // Brings ActiveInHierarchy of `root` and everything below it up to date,
  // sending Awake/OnEnable or OnDisable (and ending frame tasks) on changes.
  static void RefreshActivation(SceneObject& root);
  // Creation messages of a component just added to an active object.
  static void StartComponent(Component& component);

  static void DestroySceneObject(SceneObject& object);
  static void DestroyComponent(Component& component);
  static void ScheduleDestroy(Object& object, double dueGameTime);
  static void RunDueDestroys();
  static void ClearScheduledDestroys();

  static SceneObject* Instantiate(const SceneObject& original, Transform* parent,
                                  bool instantiateInWorldSpace);
  static void SetScene(SceneObject& root, Scene* scene);
  // `root` and its descendants, parents before children.
  static std::vector<SceneObject*> Subtree(const SceneObject& root);

 private:
  struct DueDestroy {
    Ref<Object> object;
    double dueGameTime;
  };
  struct State {
    std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>> owned;
    std::vector<std::unique_ptr<Object>> graveyard;
    std::vector<DueDestroy> dueDestroys;
    std::vector<DueDestroy> dueBatch;
    int scopeDepth = 0;
  };
  static State& Current();

  static SceneObject* CopyTree(const SceneObject& original, CloneMap& map,
                               std::vector<Component*>& copies,
                               std::vector<std::unique_ptr<SceneObject>>& created);
  static void SendActivation(SceneObject& object, bool active);
  static std::unique_ptr<SceneObject> Release(SceneObject& object);
};

}  // namespace engine
