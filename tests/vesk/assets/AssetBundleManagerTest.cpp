/*
 * Runs AssetBundleManager against bundles packed from a small content folder and checks when a
 * bundle opens, how its reference count moves and when it closes. The manager is used through
 * static calls, so the tests read its state back by bundle name with Count and IsOpen. Content is
 * packed before the first load. InitializeManifest must come before a load whose dependencies
 * matter, because they are looked up at the moment a bundle opens.
 */
#include "ManagerTestSupport.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "vesk/assets/AssetBundleReference.h"
#include "vesk/startup/GameConfig.h"
#include "vesk/ui/language/AbLanguageManager.h"

namespace vesk::assettest {
namespace {

using engine::AssetTypes;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class AssetBundleManagerTest : public ManagerTest {};

TEST_F(AssetBundleManagerTest, TwoReferencedOpensCountTwoAndTwoReleasesCloseTheBundle) {
  Pack();
  auto first = AssetBundleManager::LoadAssetBundle("shader.zpk", true);
  auto second = AssetBundleManager::LoadAssetBundle("shader.zpk", true);
  ASSERT_TRUE(first);
  // Both opens give one shared object, so its count goes to 1 and then 2. Of the releases below,
  // the first takes 2 to 1 and leaves the bundle open, the second takes 1 to 0 and closes it.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->m_ReferencedCount, 2);
  EXPECT_EQ(first->m_AssetBundleName, "shader.zpk");
  EXPECT_TRUE(AssetBundleManager::UnloadAssetBundle("shader.zpk", true));
  EXPECT_TRUE(IsOpen("shader.zpk"));
  EXPECT_TRUE(AssetBundleManager::UnloadAssetBundle("shader.zpk", true));
  EXPECT_FALSE(IsOpen("shader.zpk"));
  // With the count spent there is no open bundle left to release, and the caller learns that from
  // the false.
  EXPECT_FALSE(AssetBundleManager::UnloadAssetBundle("shader.zpk", true));
}

TEST_F(AssetBundleManagerTest, APinnedBundleIsResetToOneOnEveryReleaseAndStaysOpen) {
  Pack();
  AssetBundleManager::LoadAtlas("atlasitem.zpk");
  AssetBundleManager::LoadAssetBundle("atlasitem.zpk", true);
  // LoadAtlas holds one reference and the load adds the second.
  EXPECT_EQ(Count("atlasitem.zpk"), 2);
  // Three releases against one load: the first takes 2 to 1, and the other two would end at 0 for
  // an ordinary bundle but are put back to 1.
  for (int release = 0; release < 3; ++release) {
    EXPECT_TRUE(AssetBundleManager::UnloadAssetBundle("atlasitem.zpk", true));
    EXPECT_EQ(Count("atlasitem.zpk"), 1);
  }
  EXPECT_TRUE(IsOpen("atlasitem.zpk"));
}

TEST_F(AssetBundleManagerTest, AMissingBundleOrAFileThatIsNotOneGivesNothingQuietly) {
  Pack();
  std::filesystem::create_directories(Writable());
  // The writable folder is searched before the packaged files, so this text is what the manager
  // finds under the name broken.zpk.
  std::ofstream(Writable() + "/broken.zpk") << "not a bundle";
  EXPECT_FALSE(AssetBundleManager::LoadAssetBundle("missing.zpk", true));
  EXPECT_FALSE(AssetBundleManager::LoadAssetBundle("broken.zpk", true));
  EXPECT_FALSE(AssetBundleManager::LoadAsset("missing.zpk", "x", AssetTypes::kTextAsset));
  EXPECT_FALSE(AssetBundleManager::InstantiateSceneObject("missing.zpk", "x"));
  EXPECT_FALSE(AssetBundleManager::LoadAllAssets("missing.zpk", AssetTypes::kObject));
  EXPECT_FALSE(AssetBundleManager::LoadAsset("", "x", AssetTypes::kObject));
  // Failures are not logged, so a caller has to test the result.
  EXPECT_TRUE(console.Lines().empty());
}

TEST_F(AssetBundleManagerTest, DependenciesOpenWithTheManifestAndStayOpenWhenTheBundleCloses) {
  Pack();
  // Opened before the manifest is there, a bundle gets no dependencies.
  AssetBundleManager::LoadAssetBundle("ui.zpk", true);
  EXPECT_FALSE(IsOpen("uibase.zpk"));
  AssetBundleManager::UnloadAssetBundle("ui.zpk", true);

  InitializeManifest();
  // The manifest is a bundle too and holds one reference of its own.
  EXPECT_EQ(Count("Android"), 1);
  AssetBundleManager::LoadAssetBundle("ui.zpk", true);
  EXPECT_EQ(Count("ui.zpk"), 1);
  EXPECT_EQ(Count("uibase.zpk"), 1);
  EXPECT_EQ(Count("atlasitem.zpk"), 2);  // directly and through uibase.zpk
  // The template copied from uibase.zpk loads with its dependency open.
  auto panel = AssetBundleManager::LoadAsset("ui.zpk", "panel", AssetTypes::kSceneObject, false);
  ASSERT_TRUE(panel.As<engine::ObjectTemplate>());
  EXPECT_TRUE(AssetBundleManager::LoadAsset("uibase.zpk", "icon", AssetTypes::kSprite, false)
                  .As<engine::Sprite>()
                  ->Texture());
  EXPECT_EQ(Count("ui.zpk"), 1);  // loads without a reference count nothing

  EXPECT_TRUE(AssetBundleManager::UnloadAssetBundle("ui.zpk", true));
  EXPECT_FALSE(IsOpen("ui.zpk"));
  // Closing ui.zpk leaves what it opened alone: both counts are the same as before the release.
  EXPECT_EQ(Count("uibase.zpk"), 1);
  EXPECT_EQ(Count("atlasitem.zpk"), 2);
  // Releasing the recorded dependencies is a step of its own.
  AssetBundleManager::UnloadDependencies("ui.zpk", true);
  // One reference is given back on each: uibase.zpk goes from 1 to 0 and closes, atlasitem.zpk
  // from 2 to 1 and stays open.
  EXPECT_FALSE(IsOpen("uibase.zpk"));
  EXPECT_EQ(Count("atlasitem.zpk"), 1);
}

TEST_F(AssetBundleManagerTest, ABundleWhoseRecordedDependencyIsNotOpenCountsAsNotLoaded) {
  Pack();
  InitializeManifest();
  // The file goes after the manifest has been read, so the dependency is still recorded for ui.zpk
  // but can no longer be opened.
  std::filesystem::remove(App() / "uibase.zpk");
  auto ui = AssetBundleManager::LoadAssetBundle("ui.zpk", true);
  ASSERT_TRUE(ui);
  // The load handed out the bundle, but this lookup also demands that its recorded dependencies
  // are open. The release is refused in the same state, so the bundle stays open.
  EXPECT_FALSE(AssetBundleManager::GetLoadedAssetBundle("ui.zpk"));
  EXPECT_FALSE(AssetBundleManager::UnloadAssetBundle("ui.zpk", true));
  EXPECT_TRUE(IsOpen("ui.zpk"));
}

TEST_F(AssetBundleManagerTest, AFullResetKeepsTheStartupBundleAndClosesEverythingElse) {
  Pack();
  InitializeManifest();
  AssetBundleManager::SetActiveVariants({"hd"});
  // Loaded twice so that the count of 2 below shows the reset neither closes this bundle nor
  // lowers its count.
  AssetBundleManager::LoadAssetBundle("bootstrap/bootstrap.zpk", true);
  AssetBundleManager::LoadAssetBundle("bootstrap/bootstrap.zpk", true);
  AssetBundleManager::LoadAssetBundle("ui.zpk", true);
  AssetBundleManager::UnloadAllAssetBundle();
  EXPECT_TRUE(IsOpen("bootstrap/bootstrap.zpk"));
  EXPECT_EQ(Count("bootstrap/bootstrap.zpk"), 2);
  for (const char* closed : {"ui.zpk", "uibase.zpk", "atlasitem.zpk", "Android"}) {
    EXPECT_FALSE(IsOpen(closed)) << closed;
  }
  EXPECT_EQ(AssetBundleManager::ActiveVariants(), std::vector<std::string>{"hd"});
  EXPECT_EQ(AssetBundleManager::InProgressOperationCount(), 0u);
}

TEST_F(AssetBundleManagerTest, WithLocalisationOnABundleOnlyInTheChineseFolderIsFound) {
  // Without the common folder, each bundle exists in one language folder only, so a successful
  // load shows which folder was searched.
  content.Remove("bundles");
  content.Write("languages/zh/ui.zpk/hello.txt", "你好");
  content.Write("languages/en/shared.zpk/readme.txt", "english");
  Pack();
  GameConfig::localConfig().setOpenLocalization(true);
  // English is chosen, yet ui.zpk is only under zh, so the search has to go on to the Chinese
  // folder.
  AbLanguageManager::setLocalLanguage(AbLanguageManager::English);
  auto hello = AssetBundleManager::LoadAsset("ui.zpk", "hello", AssetTypes::kTextAsset)
                   .As<engine::TextAsset>();
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->Text(), "你好");
  EXPECT_TRUE(AssetBundleManager::LoadAsset("shared.zpk", "readme", AssetTypes::kTextAsset));
  // The manifest of a localised game is the Chinese folder's.
  auto operation = AssetBundleManager::Initialize();
  // The operation completes over frames, so two are run before its result is asked for.
  Frame();
  Frame();
  EXPECT_TRUE(operation->IsDone());
  EXPECT_TRUE(AssetBundleManager::GetLoadedAssetBundle("zh"));
}

TEST_F(AssetBundleManagerTest, AWritableCopyIsOpenedBeforeThePackagedOne) {
  // This pack must come before the shader is rewritten; otherwise both copies would hold
  // UI/Patched and the test could not tell them apart.
  content.Pack(Dir().Path() / "out", true);
  engine::Application::SetStreamingAssetsPath((Dir().Path() / "out" / "app").string());
  content.Write("bundles/shader.zpk/default.shader", "UI/Patched\n");
  content.Pack(Dir().Path() / "patch");
  std::filesystem::create_directories(Writable());
  std::filesystem::copy_file(Dir().Path() / "patch/app/shader.zpk", Writable() + "/shader.zpk");
  auto shader = AssetBundleManager::LoadAsset("shader.zpk", "default", AssetTypes::kShader);
  ASSERT_TRUE(shader);
  EXPECT_EQ(shader.As<engine::Shader>()->ShaderName(), "UI/Patched");
}

TEST_F(AssetBundleManagerTest, AnInstanceHoldsOneReferenceThatItsDestructionReleases) {
  Pack();
  engine::SceneObject* alert =
      AssetBundleManager::InstantiateSceneObject("uibase.zpk", "alerttext");
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->Name(), "alerttext(Clone)");
  EXPECT_EQ(alert->Layer(), 5);
  ASSERT_NE(alert->GetComponent<AssetBundleReference>(), nullptr);
  EXPECT_EQ(alert->GetComponent<AssetBundleReference>()->assetBundleName, "uibase.zpk");
  engine::SceneObject* second =
      AssetBundleManager::InstantiateSceneObject("uibase.zpk", "alerttext");
  EXPECT_EQ(Count("uibase.zpk"), 2);
  // Destroy is deferred, so a frame has to run before the reference is given back.
  // DestroyImmediate below needs none: the count goes from 1 to 0 and the bundle is closed on
  // return.
  engine::Object::Destroy(alert);
  Frame();
  EXPECT_EQ(Count("uibase.zpk"), 1);
  engine::Object::DestroyImmediate(second);
  EXPECT_FALSE(IsOpen("uibase.zpk"));
}

TEST_F(AssetBundleManagerTest, ReleaseAllAssetsTearsTheGameDownAndLoadsTheStartScene) {
  Pack();
  InitializeManifest();
  engine::SceneManager::RegisterSceneBuilder(
      "start", [](engine::Scene&) { engine::SceneObject::Create("GameBootstrap"); });
  AssetBundleManager::LoadAssetBundle("bootstrap/bootstrap.zpk", true);
  AssetBundleManager::InstantiateSceneObject("ui.zpk", "panel");
  // Lives in the persistent scene, which an ordinary scene change leaves alone; the root count of
  // 0 at the end shows that the restart clears it too.
  auto* singleton = engine::SceneObject::Create("_Singleton_");
  engine::SceneObject::DontDestroyOnLoad(*singleton);
  // A Ref turns false once its object is destroyed, so it can still be tested after the manager
  // has gone.
  engine::Ref<engine::SceneObject> managerObject = AssetBundleManager::Instance()->GetSceneObject();
  int hookCalls = 0;
  AssetBundleManager::SetRestartHook([&] {
    ++hookCalls;
    EXPECT_TRUE(managerObject);  // before the manager goes
  });

  // The bundles are already closed when this returns. The hook, the end of the manager and the new
  // scene are checked after a frame.
  AssetBundleManager::ReleaseAllAssets();
  EXPECT_FALSE(IsOpen("ui.zpk"));
  EXPECT_TRUE(IsOpen("bootstrap/bootstrap.zpk"));
  Frame();
  EXPECT_EQ(hookCalls, 1);
  EXPECT_FALSE(managerObject);
  engine::Scene& scene = engine::SceneManager::ActiveScene();
  EXPECT_EQ(scene.Name(), "start");
  ASSERT_EQ(scene.RootCount(), 1);
  EXPECT_EQ(scene.GetRootObjects()[0]->Name(), "GameBootstrap");
  EXPECT_EQ(engine::SceneManager::PersistentScene().RootCount(), 0);
  engine::SceneManager::UnregisterSceneBuilder("start");
  // The hook captures locals of this test by reference, so it must not outlast them.
  AssetBundleManager::SetRestartHook(nullptr);
}

}  // namespace
}  // namespace vesk::assettest
