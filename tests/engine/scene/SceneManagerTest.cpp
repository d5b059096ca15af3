/*
 * Checks how scenes replace each other and what survives the change. The tests fill the active
 * scene, load another one at once or through an asynchronous operation, and compare the log that
 * the Recorders wrote with the messages a load or reset should cause. Objects marked with
 * DontDestroyOnLoad move to a separate persistent scene, which a load spares and a Reset empties.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace scenetest {
namespace {

using engine::Ref;
using engine::Scene;
using engine::SceneManager;
using engine::SceneObject;

class SceneManagerTest : public SceneTest {
 protected:
  // The builders registered under this name capture the fixture, so one left behind would call
  // into a destroyed test.
  ~SceneManagerTest() override { SceneManager::UnregisterSceneBuilder("Level"); }
};

TEST_F(SceneManagerTest, LoadSceneKeepsOnlyPersistentObjects) {
  Ref<SceneObject> singleton = SceneObject::Create("_Singleton_");
  SceneObject::DontDestroyOnLoad(*singleton);
  auto* child = SceneObject::Create("child");
  child->GetTransform()->SetParent(singleton->GetTransform());
  AddRecorder(child, "S");
  Ref<SceneObject> local = SceneObject::Create("local");
  AddRecorder(local.Get(), "L");
  // Held by Ref so that the test can see the old scene destroyed after the load; a plain reference
  // could not tell.
  Ref<Scene> first = &SceneManager::ActiveScene();
  // Drops the Awake and OnEnable entries from the setup, so the comparison below sees just what
  // the load causes.
  TakeLog();

  SceneManager::LoadScene("Battle");

  EXPECT_FALSE(first);
  EXPECT_EQ(SceneManager::ActiveScene().Name(), "Battle");
  EXPECT_EQ(SceneManager::ActiveScene().RootCount(), 0);
  EXPECT_TRUE(singleton);
  EXPECT_EQ(singleton->GetScene(), &SceneManager::PersistentScene());
  EXPECT_EQ(child->GetScene(), &SceneManager::PersistentScene());
  EXPECT_FALSE(local);
  // No entry of S appears: the recorder under the persistent root is neither disabled nor
  // destroyed by the load.
  EXPECT_EQ(TakeLog(), (Log{"L.OnDisable", "L.OnDestroy"}));
  EXPECT_EQ(SceneObject::Find("/_Singleton_/child"), child);
}

TEST_F(SceneManagerTest, ABuilderPopulatesTheNewScene) {
  SceneManager::RegisterSceneBuilder("Level", [this](Scene& scene) {
    log.push_back("build " + scene.Name());
    // Create is given no scene, yet Boss is expected in the new one, so that scene must already be
    // the target for new objects while its builder runs.
    AddRecorder(SceneObject::Create("Boss"), "B");
  });
  SceneManager::LoadScene("Level");
  EXPECT_EQ(TakeLog(), (Log{"build Level", "B.Awake", "B.OnEnable"}));
  ASSERT_EQ(SceneManager::ActiveScene().RootCount(), 1);
  EXPECT_EQ(SceneObject::Find("/Boss")->GetScene(), &SceneManager::ActiveScene());
}

TEST_F(SceneManagerTest, AsyncLoadHappensAtTheStartOfTheNextFrame) {
  SceneManager::RegisterSceneBuilder(
      "Level", [this](Scene&) { AddRecorder(SceneObject::Create("Boss"), "B"); });
  auto operation = SceneManager::LoadSceneAsync("Level");
  EXPECT_FALSE(operation->IsDone());
  EXPECT_EQ(SceneManager::ActiveScene().Name(), SceneManager::kInitialSceneName);
  Frame();
  EXPECT_TRUE(operation->IsDone());
  EXPECT_EQ(operation->Progress(), 1.0f);
  EXPECT_EQ(SceneManager::ActiveScene().Name(), "Level");
  // Start and the updates arrive in the same frame as the load, so the load has to come before
  // that frame's updates.
  EXPECT_EQ(TakeLog(), (Log{"B.Awake", "B.OnEnable", "B.Start", "B.Update", "B.LateUpdate"}));
}

TEST_F(SceneManagerTest, TheScenesInTheBuildAreCountedAndOutliveAReset) {
  EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), 0);
  SceneManager::SetScenesInBuild({"Splash", "InitScene"});
  SceneManager::Reset();
  EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), 2);
  // Reset keeps the list, so the test empties it itself; otherwise the count of 2 would carry over
  // to later tests in the same process.
  SceneManager::SetScenesInBuild({});
  EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), 0);
}

TEST_F(SceneManagerTest, OnlyRootObjectsCanBeMadePersistent) {
  auto* parent = SceneObject::Create("parent");
  auto* child = SceneObject::Create("child");
  child->GetTransform()->SetParent(parent->GetTransform());
  SceneObject::DontDestroyOnLoad(*child);
  EXPECT_EQ(console.Texts(engine::LogSeverity::Warning),
            (std::vector<std::string>{"DontDestroyOnLoad only works for root scene objects."}));
  EXPECT_EQ(child->GetScene(), &SceneManager::ActiveScene());
}

TEST_F(SceneManagerTest, ResetDestroysPersistentObjectsToo) {
  auto* singleton = SceneObject::Create("_Singleton_");
  SceneObject::DontDestroyOnLoad(*singleton);
  AddRecorder(singleton, "S");
  TakeLog();
  SceneManager::Reset();
  EXPECT_EQ(TakeLog(), (Log{"S.OnDisable", "S.OnDestroy"}));
  EXPECT_EQ(SceneManager::PersistentScene().RootCount(), 0);
  EXPECT_EQ(SceneObject::Find("/_Singleton_"), nullptr);
}

}  // namespace
}  // namespace scenetest
