#pragma once

#include <string>
#include <vector>

#include "engine/scene/Forward.h"
#include "engine/scene/Object.h"

namespace engine {

// A loaded scene: a name and its root objects in order. Scenes are Objects,
// so a Ref<Scene> tests false once the scene is unloaded.
class Scene final : public Object {
 public:
  explicit Scene(std::string name, bool persistent = false)
      : Object(std::move(name)), persistent_(persistent) {}

  int RootCount() const { return static_cast<int>(roots_.size()); }
  const std::vector<SceneObject*>& GetRootObjects() const { return roots_; }
  bool IsPersistent() const { return persistent_; }

 protected:
  void CheckDestroyable() const override;

 private:
  friend class SceneGraph;
  friend class SceneObject;
  friend class SceneManager;
  friend class Transform;

  void AddRoot(SceneObject* root, int index = -1);  // -1: last
  void RemoveRoot(SceneObject* root);
  int RootIndex(const SceneObject* root) const;

  std::vector<SceneObject*> roots_;
  bool persistent_ = false;
};

}  // namespace engine
