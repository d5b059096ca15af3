/*
 * Looks at the loading screen while GameStartController is held in its version check. The server
 * accepts the request for the site description but stalls its answer, so the status line, the bar,
 * the hidden button and the update dialog can be driven by hand without the real flow changing
 * them. Each of these tests ends with Release, which lets the stalled request go. The texts chosen
 * by language are checked apart from any scene, through static functions.
 */
#include <gtest/gtest.h>

#include "StartupScreenSandbox.h"
#include "engine/platform/BuildSettings.h"
#include "engine/platform/Screen.h"

namespace vesktest {
namespace {

using vesk::GameStartController;

class GameStartControllerScreenTest : public StartupScreenSandbox {
 protected:
  // The loading screen with its controller started; the site description
  // never answers, so the check waits.
  GameStartController& StartedController() {
    // Served before Boot, so that the controller's first request already meets the stall.
    server_->Serve("/auth/xml/qov.xml", ServedFile(site_).WithMode(ServeMode::StallHead));
    Boot();
    // The controller exists before its widgets are connected; a tick text that is no longer null
    // shows that this has happened and that the tests may use the fields.
    StepUntil([this] { return Controller() != nullptr && Controller()->m_tickText() != nullptr; });
    return *Controller();
  }
  static engine::SceneObject& Part(GameStartController& controller, const std::string& path) {
    return *controller.GetSceneObject()->GetTransform()->Find(path)->GetSceneObject();
  }
};

TEST_F(GameStartControllerScreenTest, TheScreenStartsHiddenAndTheOpeningAnimationFillsTheBar) {
  PackReleases();
  GameStartController& controller = StartedController();
  EXPECT_EQ(Status(), "Checking version,please wait...");
  // Hidden at first, although the animation below already changes the fill amount of the hidden
  // image.
  EXPECT_FALSE(controller.m_progressBarImg()->Enabled());
  EXPECT_FALSE(Part(controller, "bottom/bar/progress").ActiveSelf());
  EXPECT_EQ(controller.m_progressImg(),
            Part(controller, "bottom/bar/progress").GetComponent<engine::Image>());
  EXPECT_EQ(engine::Screen::SleepTimeout(), engine::Screen::NeverSleep);
  EXPECT_EQ(controller.versionBaseKey, "base");
  EXPECT_EQ(controller.m_currApkVersion, "0.0.0.0");
  EXPECT_EQ(controller.waitTime, 1.0f);
  EXPECT_EQ(controller.progressTime, 3.0f);
  EXPECT_EQ(controller.m_loadTry(), 0);
  EXPECT_FALSE(vesk::GameUtil::isAlias());
  // An assertion that ends the test, since the fill checks below mean nothing if the animation is
  // not running.
  ASSERT_TRUE(controller.isProgressAnim);
  // 3 s fill the bar; then the animation stops and its timer starts over.
  const float before = controller.m_progressImg()->FillAmount();
  // After 10 frames the bar must be partly filled; the 25 that follow, 35 in all, carry it past
  // the end, where the fill stays at exactly 1.
  StepFrames(10);
  EXPECT_GT(controller.m_progressImg()->FillAmount(), before);
  EXPECT_LT(controller.m_progressImg()->FillAmount(), 1.0f);
  StepFrames(25);
  EXPECT_FLOAT_EQ(controller.m_progressImg()->FillAmount(), 1.0f);
  EXPECT_FALSE(controller.isProgressAnim);
  // The timer is back at 0 instead of holding the elapsed time, so a later animation would begin
  // from the start.
  EXPECT_EQ(controller.progressTimer, 0.0f);
  server_->Release();
}

TEST_F(GameStartControllerScreenTest, TheHiddenSwitchFlipsDebugAtItsCountAndQuitsOneLater) {
  // Has to be set before the controller starts. With the count at 3, clicks one and two change
  // nothing, the third flips debug and the fourth quits.
  engine::BuildSettings::Set(GameStartController::kDebugClicksSetting, "3");
  PackReleases();
  GameStartController& controller = StartedController();
  engine::SceneObject& screen = *controller.GetSceneObject();
  // The starting value is remembered and compared against, so the test holds whether debug begins
  // on or off.
  const bool debug = vesk::GameUtil::isDebug();
  Click(screen, "Button");
  Click(screen, "Button");
  EXPECT_EQ(vesk::GameUtil::isDebug(), debug);
  Click(screen, "Button");
  EXPECT_EQ(vesk::GameUtil::isDebug(), !debug);
  EXPECT_FALSE(Player().HasQuit());
  Click(screen, "Button");
  EXPECT_TRUE(Player().HasQuit());
  // The counter stands one above the clicks made: four clicks leave it at 5.
  EXPECT_EQ(controller.debugClicks(), 5);
  server_->Release();
}

TEST_F(GameStartControllerScreenTest, WithoutTheSettingTheSwitchDoesNothing) {
  PackReleases();
  GameStartController& controller = StartedController();
  engine::SceneObject& screen = *controller.GetSceneObject();
  const bool debug = vesk::GameUtil::isDebug();
  // Twelve clicks go well beyond the count used in the test above, yet neither debug nor the quit
  // state changes.
  for (int i = 0; i < 12; ++i) Click(screen, "Button");
  EXPECT_EQ(vesk::GameUtil::isDebug(), debug);
  EXPECT_FALSE(Player().HasQuit());
  server_->Release();
}

TEST_F(GameStartControllerScreenTest, TheLuaProgressShowsOnTheStatusLineAndTheFill) {
  struct Case {
    int language;
    int tick;
    std::string status;
  };
  // The tick runs to 120, so 60 gives 50 %. Tick 1 is 0.83 % and shows as 1, so the number is not
  // simply cut off, while the fill keeps the exact 1/120.
  const Case cases[] = {
      {10, 0, "Loading resources, Please wait...(Costs no cellular data)0 % "},
      {10, 1, "Loading resources, Please wait...(Costs no cellular data)1 % "},
      {6, 60, "请稍候，正在加载本地资源(不消耗流量)...50 % "},
      {39, 120, "Xin chờ, đang tải dữ liệu (Không tốn Data)...100 % "},
  };
  PackReleases();
  GameStartController& controller = StartedController();
  for (const Case& c : cases) {
    // The language is changed while the same controller runs; the next progress call must already
    // use it, so the text is chosen anew on each call.
    vesk::AbLanguageManager::setLocalLanguage(c.language);
    controller.LuaBindProgress(c.tick);
    EXPECT_EQ(Status(), c.status);
    EXPECT_FLOAT_EQ(controller.m_progressImg()->FillAmount(), c.tick / 120.0f);
  }
  server_->Release();
}

TEST_F(GameStartControllerScreenTest, AnOldProgramIsAskedToUpdateAndCancellingQuits) {
  PackReleases();
  GameStartController& controller = StartedController();
  controller.UpdateIpaByUrl(1001);
  // Gives a dialog the frames it would need to appear before its absence is checked. 1001 raises
  // no question, 1002 does.
  StepFrames(2);
  EXPECT_EQ(ShownDialog(), nullptr);
  controller.UpdateIpaByUrl(1002);
  ASSERT_TRUE(StepUntil([] { return ShownDialog() != nullptr; }));
  StepFrames(2);
  EXPECT_EQ(DialogText(*ShownDialog(), "Text"),
            "For better game experience, please update to the latest version.");
  Click(*ShownDialog(), "ButtonCancel");
  ASSERT_TRUE(StepUntil([this] { return Player().HasQuit(); }));
  server_->Release();
}

TEST(GameStartControllerTextTest, TheQuestionBeforeALargeUpdateByLanguage) {
  struct Case {
    int language;
    bool isBase;
    std::string text;
  };
  // For languages 6 and 39 the isBase flag changes the wording. The size is inserted as given, and
  // language 14 has no question, so the result is empty.
  const Case cases[] = {
      {6, true, "為了更好的遊戲體驗，需要更新下載250.0M的基础增量包。"},
      {6, false, "為了更好的遊戲體驗，需要更新下載250.0M的基礎資源包。"},
      {10, true, "Resources detected. Need to download 250.0M basic resource pack."},
      {39, true, "Để trải nghiệm game tốt hơn, cần cập nhật gói dữ liệu 250.0M"},
      {39, false, "Để có trải nghiệm game tốt hơn, cần tải gói cập nhật 250.0M."},
      {14, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameStartController::AskText(c.language, c.isBase, "250.0M"), c.text);
  }
  EXPECT_EQ(GameStartController::CheckingText(6), "正在检查版本，请稍候...");
  EXPECT_EQ(GameStartController::CheckingText(39), "Đang kiểm tra phiên bản, xin chờ đợi...");
  EXPECT_EQ(GameStartController::CheckingText(14), "");
}

}  // namespace
}  // namespace vesktest
