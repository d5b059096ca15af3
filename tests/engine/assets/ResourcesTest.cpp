/*
 * Checks the bundle of built-in resources that belongs to an application, reached through the
 * static functions of Resources. The fixture points the application's data path at a folder in the
 * test directory, and WriteResources puts the bundle there when a test wants one. Load opens the
 * bundle by itself, whereas a scene is found by name once Open has succeeded.
 */
#include "AssetTestSupport.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Resources.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace assettest {
namespace {

using engine::Resources;

class ResourcesTest : public AssetTest {
 protected:
  ResourcesTest() { engine::Application::SetDataPath(dir.Str() + "/app"); }
  // Resources and the data path are process-wide, so both are put back here; otherwise the next
  // test would still see this one's bundle.
  ~ResourcesTest() override {
    Resources::Close();
    engine::Application::Reset();
  }

  void WriteResources() const {
    BundleWriter writer(std::string(Resources::kBundleName));
    writer.AddAsset(std::string(AssetTypes::kDataAsset), "des", R"({"version": "2"})");
    writer.AddAsset(std::string(AssetTypes::kScene), "start",
                    R"({"roots": [{"name": "GameBootstrap"}]})");
    writer.Write(dir.Path() / "app" / Resources::kFileName);
  }
};

TEST_F(ResourcesTest, LoadsTheApplicationsBuiltInResourcesByNameAndType) {
  WriteResources();
  auto des = Resources::Load<engine::DataAsset>("des", AssetTypes::kDataAsset);
  ASSERT_TRUE(des);
  EXPECT_EQ(des->Fields().GetText("version"), "2");
  EXPECT_TRUE(Resources::Load("des") == des);
  // The name exists but under another type, so a typed load finds nothing.
  EXPECT_FALSE(Resources::Load("des", AssetTypes::kTextAsset));
  EXPECT_FALSE(Resources::Load("other"));
  EXPECT_EQ(Resources::LoadAll(AssetTypes::kScene).size(), 1u);
}

TEST_F(ResourcesTest, TheApplicationsScenesLoadByNameOnceOpen) {
  WriteResources();
  ASSERT_TRUE(Resources::Open());
  engine::SceneManager::LoadScene("start");
  ASSERT_EQ(engine::SceneManager::ActiveScene().RootCount(), 1);
  EXPECT_EQ(engine::SceneManager::ActiveScene().GetRootObjects()[0]->Name(), "GameBootstrap");
  // "empty" needs no resource: it is a scene without objects.
  engine::SceneManager::LoadScene("empty");
  EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), "empty");
  EXPECT_EQ(engine::SceneManager::ActiveScene().RootCount(), 0);
}

TEST_F(ResourcesTest, AnApplicationWithoutResourcesLoadsNothing) {
  // No file has been written yet. The failure is not remembered: the Load at the end succeeds
  // without another call to Open.
  EXPECT_FALSE(Resources::Open());
  EXPECT_FALSE(Resources::Load("des"));
  EXPECT_TRUE(Resources::LoadAll(AssetTypes::kObject).empty());
  // Written later, they are found then.
  WriteResources();
  EXPECT_TRUE(Resources::Load("des"));
}

}  // namespace
}  // namespace assettest
