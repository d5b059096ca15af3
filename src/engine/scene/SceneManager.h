#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Forward.h"
#include "engine/scene/SceneLoadOperation.h"

namespace engine {

// The loaded scenes: the active one, where new objects go, and the persistent
// one ("DontDestroyOnLoad") holding objects that survive scene loads.
// Main thread only.
class SceneManager {
 public:
  using SceneBuilder = std::function<void(Scene&)>;

  static constexpr std::string_view kInitialSceneName = "Untitled";
  static constexpr std::string_view kPersistentSceneName = "DontDestroyOnLoad";

  static Scene& ActiveScene();
  static Scene& PersistentScene();

  // Replaces the active scene by a new scene of that name: the roots of the
  // old one are destroyed, then the builder registered for the name (if any)
  // populates the new one. A name without a builder gives an empty scene.
  static void LoadScene(std::string_view name);
  // The same, done at the start of the next frame; the operation completes
  // once the new scene is built.
  static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);

  // Where bundle scenes and the like plug in: a builder per scene name.
  static void RegisterSceneBuilder(std::string name, SceneBuilder builder);
  static void UnregisterSceneBuilder(std::string_view name);

  // The scenes built into the application, in build order (the host's
  // list; bundle scenes are not among them). Reset leaves it.
  static void SetScenesInBuild(std::vector<std::string> names);
  static int SceneCountInBuildSettings();

  // Destroys every scene object of every scene and starts over with an empty
  // scene kInitialSceneName. The Player's destructor does this; tests that
  // run without a Player call it themselves.
  static void Reset();

 private:
  friend class Player;
  static void RunPendingLoads();
  static void Unload(std::unique_ptr<Scene> scene);
};

}  // namespace engine
