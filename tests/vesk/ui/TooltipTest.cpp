/*
 * Checks the tooltip by calling the static Show and Hide and moving a manual clock in small steps.
 * Show leaves the panel waiting for 0.3 s, then the text and picture are put in, and from the next
 * frame the panel fades in and grows for 0.15 s. Hide drops the waiting step or turns the running
 * animation round. The fixture builds the UI in its constructor, so a manager exists before a test
 * body starts. Steps of 0.0625 s are exact binary fractions, so their sums carry no rounding error
 * near the limits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UiSceneTest.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "vesk/ui/TooltipManager.h"
#include "vesk/ui/UIDefaultTooltipView.h"
#include "vesk/ui/UIManager.h"

namespace vesk {
namespace {

using engine::SceneObject;

class TooltipTest : public vesktest::UiSceneTest {
 protected:
  TooltipTest() : ui(MakeUi()) {}

  // Null when no panel was spawned or when it is of another class. The manager is dereferenced
  // unchecked, so this needs a living UI.
  UIDefaultTooltipView* Panel() {
    return dynamic_cast<UIDefaultTooltipView*>(TooltipManager::Instance()->CurrentTooltip());
  }
  SceneObject* PanelObject() { return Panel()->GetSceneObject(); }
  // The fixture keeps ownership of both objects. The texture is declared before the sprite made
  // from it, so the sprite is destroyed first.
  engine::Ref<engine::Sprite> MakeSprite() {
    texture = std::make_unique<engine::Texture2D>("pic", 24, 16, engine::TextureFormat::RGBA32);
    sprite = engine::Sprite::Create("pic", texture.get(), {0, 0, 24, 16}, {0.5f, 0.5f}, 100);
    return sprite.get();
  }

  UIManager& ui;
  std::unique_ptr<engine::Texture2D> texture;
  std::unique_ptr<engine::Sprite> sprite;
};

TEST_F(TooltipTest, ATooltipAppearsAfterThreeTenthsFadingAndGrowing) {
  TooltipManager::Show("Sword of dawn");
  UIDefaultTooltipView* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(PanelObject()->GetTransform()->Parent(), ui.TooltipRoot());
  EXPECT_EQ(PanelObject()->Layer(), 5);
  EXPECT_TRUE(PanelObject()->ActiveSelf());
  EXPECT_EQ(panel->Alpha(), 0);
  EXPECT_FLOAT_EQ(panel->Scale(), 0.87f);
  Steps(4, 0.0625);  // 0.25 s: still waiting
  EXPECT_EQ(panel->TooltipText()->GetText(), "");
  Step(0.0625);  // the step is due; the animation starts next frame
  EXPECT_EQ(panel->TooltipText()->GetText(), "Sword of dawn");
  EXPECT_FALSE(panel->TooltipImage()->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(panel->Alpha(), 0);
  Step(0.0625);
  // One 0.0625 s step of the 0.15 s fade gives 0.417, and the scale follows the same ratio: 0.87 +
  // 0.13 * 0.417 = 0.924.
  EXPECT_FLOAT_EQ(panel->Alpha(), 0.0625f / 0.15f);
  EXPECT_FLOAT_EQ(panel->Scale(), 0.87f + 0.13f * (0.0625f / 0.15f));
  // Three steps make 0.1875 s, past the 0.15 s, so the values must end at exactly 1 without
  // overshooting.
  Steps(2, 0.0625);
  EXPECT_FALSE(panel->IsAnim());
  EXPECT_EQ(panel->Alpha(), 1);
  EXPECT_EQ(panel->Scale(), 1);
  // Drawn: the panel's dark background at its place, the screen centre.
  EXPECT_LT(Draw().GetPixel(640, 360).r, 40);
}

TEST_F(TooltipTest, HidingBeforeTheDelayCancelsTheAppearanceAndDeactivates) {
  TooltipManager::Show("never");
  Step(0.125);
  TooltipManager::Hide();
  EXPECT_EQ(Panel()->PendingSteps(), 0u);
  Steps(2, 0.0625);
  EXPECT_TRUE(PanelObject()->ActiveSelf());
  Step(0.0625);  // 0.1875 s of the 0.15 s fade
  EXPECT_FALSE(PanelObject()->ActiveSelf());
  // Another second goes well past the 0.3 s delay, so a step that was merely postponed would set
  // the text here.
  Steps(10, 0.1);
  EXPECT_EQ(Panel()->TooltipText()->GetText(), "");
}

// 0.05 s into the appearance the fade turns round at 0.1 of its 0.15 s,
// from where it had got to, and the panel is gone 0.05 s later.
TEST_F(TooltipTest, HidingMidwayTurnsTheAnimationRound) {
  TooltipManager::Show("half");
  Steps(5, 0.0625);  // due
  Step(0.05);
  UIDefaultTooltipView* panel = Panel();
  // Taken before Hide, because the way back is interpolated from these values and not from full
  // alpha and scale.
  const float alpha = panel->Alpha();
  const float scale = panel->Scale();
  EXPECT_FLOAT_EQ(alpha, 0.05f / 0.15f);
  TooltipManager::Hide();
  EXPECT_FLOAT_EQ(panel->AnimTimer(), 0.15f - 0.05f);
  Step(0.025);
  // The timer stands at 0.1 s after the turn, and 0.025 s more gives 0.125 / 0.15 = 0.833, which
  // takes alpha from 0.333 to 0.056.
  const float r = 0.125f / 0.15f;
  EXPECT_FLOAT_EQ(panel->Alpha(), alpha + (0 - alpha) * r);
  EXPECT_FLOAT_EQ(panel->Scale(), scale + (0.87f - scale) * r);
  EXPECT_TRUE(PanelObject()->ActiveSelf());
  Step(0.025);
  EXPECT_FALSE(PanelObject()->ActiveSelf());
  EXPECT_EQ(panel->Alpha(), 0);
}

TEST_F(TooltipTest, TheSamePanelShowsTheNextTextWithoutTheEarlierPicture) {
  TooltipManager::Show(MakeSprite(), "with picture");
  Steps(5, 0.0625);
  UIDefaultTooltipView* panel = Panel();
  engine::Image* image = panel->TooltipImage();
  EXPECT_TRUE(image->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(image->GetSprite().Get(), sprite.get());
  EXPECT_EQ(image->GetRectTransform()->SizeDelta(), (engine::Vector2{24, 16}));  // native size
  Steps(11, 0.0625);
  TooltipManager::Show("text only");
  EXPECT_EQ(Panel(), panel);
  // At 0.25 s the old text must still be there, as new content is put in when the delay ends and
  // not when Show is called.
  Steps(4, 0.0625);
  EXPECT_EQ(panel->TooltipText()->GetText(), "with picture");
  Step(0.0625);
  EXPECT_EQ(panel->TooltipText()->GetText(), "text only");
  EXPECT_FALSE(image->GetSceneObject()->ActiveSelf());
}

TEST_F(TooltipTest, TheDelayAndTheFadeStandStillAtTimeScaleZero) {
  TooltipManager::Show("paused");
  engine::Time::SetTimeScale(0);
  Steps(10, 0.1);
  EXPECT_EQ(Panel()->PendingSteps(), 1u);
  engine::Time::SetTimeScale(1);
  Steps(5, 0.0625);
  // Five steps bring the delay to its end but not the first frame of the fade, so the panel is
  // animating with alpha still 0.
  EXPECT_EQ(Panel()->PendingSteps(), 0u);
  EXPECT_TRUE(Panel()->IsAnim());
  engine::Time::SetTimeScale(0);
  Steps(10, 0.1);
  EXPECT_TRUE(Panel()->IsAnim());
  EXPECT_EQ(Panel()->Alpha(), 0);
}

// A copy of a shown panel has its own parts: the paths and the parts found
// point into the copy.
TEST_F(TooltipTest, ACopiedPanelUsesItsOwnParts) {
  TooltipManager::Show("original");
  Steps(8, 0.0625);
  SceneObject* copy = SceneObject::Instantiate(*PanelObject());
  auto* view = copy->GetComponent<UIDefaultTooltipView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->TooltipText()->GetSceneObject()->GetTransform()->Parent(), copy->GetTransform());
  EXPECT_EQ(view->TooltipImage()->GetSceneObject()->GetTransform()->Parent(), copy->GetTransform());
  EXPECT_EQ(view->TooltipText()->GetText(), "original");
  // Called on the copy itself, since the static Show goes through the manager, whose current panel
  // is the original.
  view->ShowTooltip(true, 0, {}, "copy");
  Steps(4, 0.0625);
  EXPECT_EQ(view->TooltipText()->GetText(), "copy");
  EXPECT_EQ(Panel()->TooltipText()->GetText(), "original");
}

TEST_F(TooltipTest, WithoutAManagerShowAndHideDoNothing) {
  engine::Object::Destroy(ui.GetSceneObject());
  Step(0.1);
  ASSERT_EQ(TooltipManager::Instance(), nullptr);
  TooltipManager::Show("nobody");
  TooltipManager::Hide();
  Steps(5, 0.1);
  EXPECT_EQ(engine::SceneObject::Find("ToolTip(Clone)"), nullptr);
}

TEST_F(TooltipTest, AMissingPanelTemplateIsReported) {
  // The UI was already built with the template present, so the failure belongs to spawning the
  // panel on demand. Repack drops the loaded bundles, without which the earlier content could
  // still be used.
  content.Remove("bundles/uibase.zpk/ToolTip.template.json");
  Repack("without");
  TooltipManager::Show("lost");
  TooltipManager::Hide();
  EXPECT_EQ(TooltipManager::Instance()->CurrentTooltip(), nullptr);
  const auto errors = console.Texts(engine::LogSeverity::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "TooltipManager: cannot spawn \"ToolTip\" from \"uibase.zpk\"; no tooltip is shown");
}

}  // namespace
}  // namespace vesk
