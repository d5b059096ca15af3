/*
 * Owns the active and persistent scenes and swaps in new ones. A load replaces the active scene
 * first, destroys the old roots, then lets the registered builder fill the new scene; queued loads
 * go through the same path when RunPendingLoads is called. Scenes are buried through SceneGraph,
 * so pointers to an old one hold until the outermost Scope closes.
 */
#include "engine/scene/SceneManager.h"

#include <exception>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Console.h"
#include "engine/scene/BehaviourLoop.h"
#include "engine/scene/FrameTaskScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneGraph.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

struct SceneState {
  std::unique_ptr<Scene> active;
  std::unique_ptr<Scene> persistent;
  // std::less<> lets find take a string_view without building a std::string.
  std::map<std::string, SceneManager::SceneBuilder, std::less<>> builders;
  std::vector<std::shared_ptr<SceneLoadOperation>> pendingLoads;
  std::vector<std::string> scenesInBuild;
};

void DestroyRoots(Scene& scene) {
  // Copied, because destroying a root may change the scene's own list.
  std::vector<SceneObject*> roots = scene.GetRootObjects();
  for (SceneObject* root : roots) Object::DestroyImmediate(root);
}

// Roots not already on their way out (a reset from inside OnDestroy).
bool HasLiveRoots(const Scene& scene) {
  for (const SceneObject* root : scene.GetRootObjects()) {
    if (!root->IsBeingDestroyed()) return true;
  }
  return false;
}

std::unique_ptr<Scene> NewScene(std::string_view name, bool persistent) {
  return std::make_unique<Scene>(std::string(name), persistent);
}

SceneState& State() {
  static SceneState* state = [] {
    auto* created = new SceneState();
    created->active = NewScene(SceneManager::kInitialSceneName, false);
    created->persistent = NewScene(SceneManager::kPersistentSceneName, true);
    return created;
  }();
  return *state;
}

}  // namespace

void SceneManager::Unload(std::unique_ptr<Scene> scene) {
  DestroyRoots(*scene);
  // Marked only after its roots are gone, as their destroy messages may still reach the scene.
  scene->MarkDestroyed();
  SceneGraph::Bury(std::move(scene));
}

Scene& SceneManager::ActiveScene() { return *State().active; }

Scene& SceneManager::PersistentScene() { return *State().persistent; }

void SceneManager::LoadScene(std::string_view name) {
  SceneGraph::Scope scope;
  SceneState& state = State();
  // The new scene is active first, so objects made while the old one is torn
  // down land in the new one.
  std::unique_ptr<Scene> old = std::exchange(state.active, NewScene(name, false));
  Unload(std::move(old));
  // Looked up after the teardown, whose destroy messages may register or remove builders. The
  // Scope above is still open, so freeing the old objects waits until the builder returns.
  auto builder = state.builders.find(name);
  if (builder != state.builders.end()) builder->second(*state.active);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto operation = std::make_shared<SceneLoadOperation>(std::string(name));
  State().pendingLoads.push_back(operation);
  return operation;
}

void SceneManager::RegisterSceneBuilder(std::string name, SceneBuilder builder) {
  State().builders[std::move(name)] = std::move(builder);
}

void SceneManager::UnregisterSceneBuilder(std::string_view name) {
  SceneState& state = State();
  auto found = state.builders.find(name);
  if (found != state.builders.end()) state.builders.erase(found);
}

void SceneManager::SetScenesInBuild(std::vector<std::string> names) {
  State().scenesInBuild = std::move(names);
}

int SceneManager::SceneCountInBuildSettings() {
  return static_cast<int>(State().scenesInBuild.size());
}

void SceneManager::Reset() {
  SceneGraph::Scope scope;
  SceneState& state = State();
  state.pendingLoads.clear();
  // Destroy messages may create new objects, so this repeats until no live root is left: an object
  // made in the active scene while the persistent one is torn down takes a second round.
  while (HasLiveRoots(*state.active) || HasLiveRoots(*state.persistent)) {
    DestroyRoots(*state.active);
    DestroyRoots(*state.persistent);
  }
  Unload(std::exchange(state.active, NewScene(kInitialSceneName, false)));
  Unload(std::exchange(state.persistent, NewScene(kPersistentSceneName, true)));
  SceneGraph::ClearScheduledDestroys();
  FrameTaskScheduler::Instance().Clear();
  BehaviourLoop::Instance().Clear();
}

void SceneManager::RunPendingLoads() {
  // Taken out of the queue first, so a load requested by a builder waits for the next call.
  auto loads = std::move(State().pendingLoads);
  State().pendingLoads.clear();
  for (const auto& load : loads) {
    try {
      LoadScene(load->SceneName());
    } catch (const std::exception& e) {
      Console::Error(e.what());
    }
    // Completed even when the load threw, so code waiting on the operation is not left hanging.
    load->Complete();
  }
}

}  // namespace engine
