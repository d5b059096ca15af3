/*
 * Keeps a scene's ordered list of root objects, searched linearly through raw pointers it does not
 * own, and refuses direct destruction of a scene.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

void Scene::CheckDestroyable() const {
  throw std::logic_error("Cannot destroy the scene '" + Name() + "': load another scene instead.");
}

void Scene::AddRoot(SceneObject* root, int index) {
  // -1 or an index past the end appends: with three roots, 3 and 7 both do.
  if (index < 0 || index > RootCount()) index = RootCount();
  roots_.insert(roots_.begin() + index, root);
}

void Scene::RemoveRoot(SceneObject* root) {
  auto found = std::find(roots_.begin(), roots_.end(), root);
  if (found != roots_.end()) roots_.erase(found);
}

int Scene::RootIndex(const SceneObject* root) const {
  auto found = std::find(roots_.begin(), roots_.end(), root);
  return found == roots_.end() ? -1 : static_cast<int>(found - roots_.begin());
}

}  // namespace engine
