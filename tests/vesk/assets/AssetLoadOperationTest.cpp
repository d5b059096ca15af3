/*
 * Drives the asynchronous side of AssetBundleManager one frame at a time and checks what has
 * happened after each frame. A test packs the content folder, usually opens the manifest, asks for
 * an asset or a level, then steps the player. Bundle opens and loads are entries in one
 * in-progress list that advances only with frames, so the number of steps is part of what is
 * tested. Operations that cannot finish stay in that list, which several tests check through its
 * count.
 */
#include "ManagerTestSupport.h"
#include "cli/pack/BundleWriter.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/FrameTask.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "vesk/assets/AssetBundleLoadAssetOperationFull.h"
#include "vesk/assets/AssetBundleLoadLevelOperation.h"
#include "vesk/assets/AssetBundleReference.h"

namespace vesk::assettest {
namespace {

using engine::AssetTypes;

class Loader : public engine::Behaviour {
 public:
  std::string text;
  // Stays -1 until the task has resumed after its wait.
  int doneFrame = -1;

  // The names are taken by value because the coroutine outlives the call: its frame keeps its own
  // copies after the caller's temporaries are gone.
  engine::FrameTask Load(std::string bundle, std::string asset) {
    auto operation = AssetBundleManager::LoadAssetAsync(bundle, asset, AssetTypes::kTextAsset);
    co_await *operation;
    doneFrame = engine::Time::FrameCount();
    if (auto loaded = operation->GetAsset().As<engine::TextAsset>()) text = loaded->Text();
  }
};

class AssetLoadOperationTest : public ManagerTest {
 protected:
  // The base constructor has already written the sample content, so these files join it. They
  // reach the client only once a test calls Pack().
  AssetLoadOperationTest() {
    content.Write("bundles/text.zpk/greeting.txt", "hello");
    content.Write("bundles/level1.zpk/level1.scene.json",
                  R"({"roots": [{"name": "map"}, {"name": "hud"}]})");
    content.Write("bundles/level2.zpk/level2.scene.json", R"({"roots": [{"name": "arena"}]})");
  }
};

TEST_F(AssetLoadOperationTest, AFrameTaskWaitsForAnAssetLoadedAsynchronously) {
  Pack();
  InitializeManifest();
  auto* loader = engine::SceneObject::Create("loader")->AddComponent<Loader>();
  loader->StartTask(loader->Load("text.zpk", "greeting"));
  // StartTask has already run the task up to its co_await, so the open is pending before any
  // frame.
  EXPECT_TRUE(AssetBundleManager::IsDownloading("text.zpk"));
  FrameAfterReads();  // the open is seen and recorded; the load starts
  EXPECT_FALSE(AssetBundleManager::IsDownloading("text.zpk"));
  EXPECT_EQ(Count("text.zpk"), 1);
  EXPECT_EQ(loader->text, "");
  Frame();  // the load completes and the task goes on
  EXPECT_EQ(loader->text, "hello");
  // The task resumed within the very frame that completed the load, not one later.
  EXPECT_EQ(loader->doneFrame, engine::Time::FrameCount());
  EXPECT_EQ(AssetBundleManager::InProgressOperationCount(), 0u);
}

TEST_F(AssetLoadOperationTest, TwoAsynchronousLoadsOfOneBundleStartOneOpenAndCountOne) {
  Pack();
  InitializeManifest();
  auto first = AssetBundleManager::LoadAssetAsync("text.zpk", "greeting", AssetTypes::kTextAsset);
  auto second = AssetBundleManager::LoadAssetAsync("text.zpk", "greeting", AssetTypes::kTextAsset);
  EXPECT_EQ(AssetBundleManager::InProgressOperationCount(), 3u);  // one open, two loads
  // The cast is unchecked at run time, so it relies on LoadAssetAsync having made exactly this
  // type for a text asset.
  auto full = std::static_pointer_cast<AssetBundleLoadAssetOperationFull>(first);
  EXPECT_EQ(full->progress(), 1.0f);  // nothing started yet
  // A progress of 1 is therefore no sign of completion; IsDone() is what to ask.
  EXPECT_FALSE(first->IsDone());
  EXPECT_FALSE(first->GetAsset());
  FrameAfterReads();
  // The second request joined the pending open, so two loads leave a count of 1, not 2.
  EXPECT_EQ(Count("text.zpk"), 1);
  Frame();
  EXPECT_TRUE(first->IsDone() && second->IsDone());
  EXPECT_TRUE(first->GetAsset() == second->GetAsset());
  EXPECT_TRUE(console.Lines().empty());
}

TEST_F(AssetLoadOperationTest, GetSceneObjectCopiesTheTemplateTaggedWithItsBundle) {
  Pack();
  InitializeManifest();
  auto operation =
      AssetBundleManager::LoadAssetAsync("uibase.zpk", "alerttext", AssetTypes::kSceneObject);
  // Before the load completes there is no template to copy, and the result is null.
  EXPECT_EQ(operation->GetSceneObject(), nullptr);
  FrameAfterReads();
  Frame();
  engine::SceneObject* copy = operation->GetSceneObject();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<AssetBundleReference>()->assetBundleName, "uibase.zpk");
  // An asset that is not there completes with nothing.
  auto missing = AssetBundleManager::LoadAssetAsync("uibase.zpk", "nothing", AssetTypes::kObject);
  // The bundle is open by now, so there is no file read to wait for and plain frames are enough.
  Frame();
  Frame();
  EXPECT_TRUE(missing->IsDone());
  EXPECT_FALSE(missing->GetAsset());
  EXPECT_EQ(missing->GetSceneObject(), nullptr);
}

TEST_F(AssetLoadOperationTest, AFileThatIsNotABundleRecordsTheErrorAndItsLoadsWaitOn) {
  Pack();
  InitializeManifest();
  // An ofstream does not create folders, so the folder has to exist before the file is written.
  std::filesystem::create_directories(Writable());
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // load is asked for.
  std::ofstream(Writable() + "/fake.zpk") << "not a bundle";
  auto operation = AssetBundleManager::LoadAssetAsync("fake.zpk", "x", AssetTypes::kObject);
  FrameAfterReads();
  EXPECT_EQ(AssetBundleManager::DownloadingErrors().at("fake.zpk"),
            "Failed downloading bundle fake.zpk from fake.zpk is not a valid asset bundle.");
  EXPECT_FALSE(AssetBundleManager::IsDownloading("fake.zpk"));
  // The failed open has left the list, but the asset load keeps waiting for its bundle: the 1
  // counted below is that load.
  for (int frame = 0; frame < 5; ++frame) Frame();
  EXPECT_FALSE(operation->IsDone());
  EXPECT_EQ(AssetBundleManager::InProgressOperationCount(), 1u);
}

TEST_F(AssetLoadOperationTest, AnAssetLoadWaitsWithoutErrorForADependencyThatIsNotOpen) {
  Pack();
  InitializeManifest();
  // Removed only after the manifest was read, so the manifest still lists the dependency while its
  // file is gone.
  std::filesystem::remove(App() / "atlasitem.zpk");
  auto operation = AssetBundleManager::LoadAssetAsync("uibase.zpk", "icon", AssetTypes::kSprite);
  FrameAfterReads();
  for (int frame = 0; frame < 5; ++frame) Frame();
  EXPECT_FALSE(operation->IsDone());
  EXPECT_TRUE(console.Texts(engine::LogSeverity::Error).empty());
}

TEST_F(AssetLoadOperationTest, AManifestOperationWhoseAssetIsNoManifestCompletesWithNone) {
  Pack();
  vesk::pack::BundleWriter fake("Fake");
  // The asset has the name of a manifest but the type of a text, so the load finds no manifest
  // under that name.
  fake.AddAsset(std::string(AssetTypes::kTextAsset), "AssetBundleManifest", "not a manifest");
  fake.Write(App() / "Fake");
  auto operation = AssetBundleManager::Initialize("Fake");
  // The count is 1 before any frame has run: Initialize opens the manifest's bundle at once.
  EXPECT_EQ(Count("Fake"), 1);
  Frame();
  Frame();
  EXPECT_TRUE(operation->IsDone());
  EXPECT_FALSE(AssetBundleManager::AssetBundleManifestObject());
  EXPECT_EQ(AssetBundleManager::InProgressOperationCount(), 0u);
}

TEST_F(AssetLoadOperationTest, AManifestThatCannotBeOpenedNeverCompletes) {
  Pack();
  auto operation = AssetBundleManager::Initialize("Missing");
  for (int frame = 0; frame < 5; ++frame) Frame();
  EXPECT_FALSE(operation->IsDone());
  EXPECT_FALSE(AssetBundleManager::AssetBundleManifestObject());
  // The operation is still listed after five frames, so a caller waiting on IsDone() needs a limit
  // of its own, as InitializeManifest() has.
  EXPECT_EQ(AssetBundleManager::InProgressOperationCount(), 1u);
}

TEST_F(AssetLoadOperationTest, LoadLevelReplacesTheScenesAndReleasesTheLevelBefore) {
  Pack();
  InitializeManifest();
  engine::SceneObject::Create("menu");
  int completed = 0;
  // The callback holds a reference to the local counter, which must live until the load has ended.
  AssetBundleManager::LoadLevel("level1.zpk", "level1", [&] { ++completed; });
  Frame();  // the previous level (none) released, waiting for the end of this frame
  Frame();  // "empty" loaded
  EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), "empty");
  Frame();  // the level's bundle is open: its scene loads next frame
  Frame();
  Frame();
  EXPECT_EQ(completed, 1);
  engine::Scene& scene = engine::SceneManager::ActiveScene();
  EXPECT_EQ(scene.Name(), "level1");
  // Exactly the two roots of level1 are left, so "menu" went away with the scene it was in.
  ASSERT_EQ(scene.RootCount(), 2);
  EXPECT_EQ(scene.GetRootObjects()[0]->Name(), "map");
  EXPECT_EQ(Count("level1.zpk"), 1);

  // Given the level name alone, the manager still finds the scene packed in level2.zpk.
  AssetBundleManager::LoadLevel("level2");
  for (int frame = 0; frame < 6; ++frame) Frame();
  EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), "level2");
  EXPECT_FALSE(IsOpen("level1.zpk"));
  // The callback belonged to the first load; the second one does not call it again.
  EXPECT_EQ(completed, 1);
}

TEST_F(AssetLoadOperationTest, ALevelOperationIsDoneOnceItsSceneHasLoaded) {
  Pack();
  InitializeManifest();
  auto operation = AssetBundleManager::LoadLevelAsync("level2.zpk", "level2");
  EXPECT_FALSE(operation->IsDone());
  Frame();  // the manager starts the scene load
  EXPECT_FALSE(operation->IsDone());
  Frame();
  EXPECT_TRUE(operation->IsDone());
  EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), "level2");
}

TEST_F(AssetLoadOperationTest, WithoutAManagerInstanceLoadLevelDoesNothing) {
  Pack();
  // No manifest was initialized, but the level is packed, so a lacking file cannot be why nothing
  // opens.
  AssetBundleManager::LoadLevel("level1");
  Frame();
  Frame();
  EXPECT_FALSE(IsOpen("level1.zpk"));
  // A level change loads "empty" first, so its absence shows that the change did not even begin.
  EXPECT_NE(engine::SceneManager::ActiveScene().Name(), "empty");
}

}  // namespace
}  // namespace vesk::assettest
