/*
 * Steps asynchronous bundle opens and asset loads frame by frame with the fixture's manual player.
 * Reading the file and completing the request are separate stages: WaitUntilRead waits for the
 * first, and the next Frame does the second on the main thread. A test that checks completion
 * after one frame waits for the read first, so that it does not depend on timing.
 */
#include <thread>

#include "AssetTestSupport.h"
#include "engine/assets/AssetBundleCreateRequest.h"
#include "engine/assets/AssetBundleRequest.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/FrameTask.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"

namespace assettest {
namespace {

using engine::AssetBundle;
using engine::AssetBundleCreateRequest;
using engine::AssetBundleRequest;
using engine::Ref;

class Waiter : public engine::Behaviour {
 public:
  int resumedFrame = -1;
  std::string text;

  // The request is taken by value, so the suspended task holds its own share of it. The two waits
  // follow one another, and the text stays empty if either gives nothing.
  engine::FrameTask AwaitOpen(std::shared_ptr<AssetBundleCreateRequest> request) {
    co_await *request;
    resumedFrame = engine::Time::FrameCount();
    if (Ref<AssetBundle> bundle = request->GetAssetBundle()) {
      auto load = bundle->LoadAssetAsync("readme", AssetTypes::kTextAsset);
      co_await *load;
      if (auto asset = load->GetAsset().As<engine::TextAsset>()) text = asset->Text();
    }
  }
};

class AsyncLoadTest : public AssetTest {
 protected:
  std::filesystem::path Sample() const {
    BundleWriter writer("ui.zpk");
    writer.AddAsset(std::string(AssetTypes::kTextAsset), "readme", "hello");
    return Write(writer);
  }
};

TEST_F(AsyncLoadTest, TheMainThreadSeesTheOpenAtTheStartOfTheNextFrameAndTasksGoOn) {
  auto request = AssetBundle::LoadFromFileAsync(Sample().string());
  auto* waiter = engine::SceneObject::Create("waiter")->AddComponent<Waiter>();
  waiter->StartTask(waiter->AwaitOpen(request));
  std::thread::id completedOn;
  // A default thread id equals that of no running thread, so the later comparison proves both that
  // the callback ran and that it ran on this thread.
  request->OnCompleted([&](engine::AsyncOperation&) { completedOn = std::this_thread::get_id(); });

  request->WaitUntilRead();
  EXPECT_FALSE(request->IsDone());  // read, but not yet seen by the main thread
  Frame();
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(completedOn, std::this_thread::get_id());
  EXPECT_EQ(waiter->resumedFrame, engine::Time::FrameCount());
  EXPECT_TRUE(AssetBundle::FindLoaded("ui.zpk"));
  EXPECT_EQ(waiter->text, "");  // the asset load finishes a frame later
  Frame();
  EXPECT_EQ(waiter->text, "hello");
}

TEST_F(AsyncLoadTest, AskingForTheBundleEarlyFinishesTheOpenAtOnce) {
  auto request = AssetBundle::LoadFromFileAsync(Sample().string());
  // No frame has passed and nothing waited for the read, so this call itself has to finish the
  // open.
  Ref<AssetBundle> bundle = request->GetAssetBundle();
  EXPECT_TRUE(request->IsDone());
  ASSERT_TRUE(bundle);
  EXPECT_EQ(request->Progress(), 1.0f);
  Frame();  // the queued step finds it done and lets go
  EXPECT_TRUE(request->GetAssetBundle() == bundle);
}

TEST_F(AsyncLoadTest, AFileThatIsNotABundleCompletesWithNothing) {
  auto request = AssetBundle::LoadFromFileAsync(dir.Write("bad.zpk", "not a zip").string());
  request->WaitUntilRead();
  Frame();
  EXPECT_TRUE(request->IsDone());
  EXPECT_FALSE(request->GetAssetBundle());
  EXPECT_TRUE(console.Lines().empty());
}

TEST_F(AsyncLoadTest, AnAssetLoadOfABundleUnloadedMeanwhileGivesNothing) {
  Ref<AssetBundle> bundle = AssetBundle::LoadFromFile(Sample().string());
  auto load = bundle->LoadAssetAsync("readme", AssetTypes::kTextAsset);
  auto missing = bundle->LoadAssetAsync("nothing");
  EXPECT_FALSE(load->IsDone());
  // Unlike GetAssetBundle on an open request, asking early does not finish the load: "readme"
  // exists, yet nothing comes back.
  EXPECT_FALSE(load->GetAsset());
  // Both loads are still pending when their bundle goes; the next frame must complete them empty
  // rather than leave a waiting task suspended.
  bundle->Unload(true);
  Frame();
  EXPECT_TRUE(load->IsDone());
  EXPECT_FALSE(load->GetAsset());
  EXPECT_TRUE(missing->IsDone());
}

}  // namespace
}  // namespace assettest
