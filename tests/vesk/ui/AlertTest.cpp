/*
 * Follows an alert through its phases, which AnimState numbers 0 for appearing, 1 for holding and
 * 2 for disappearing. Dialog::Alert puts a view on the alert layer or drives off the one already
 * there, and the tests advance game time in fixed steps and compare alpha, height and state with
 * the curves. A finished view is parked in the object pool, from where a later spawn can return
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "UiSceneTest.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "vesk/ui/Dialog.h"
#include "vesk/ui/ObjectPool.h"
#include "vesk/ui/UIAlertView.h"
#include "vesk/ui/UIManager.h"

namespace vesk {
namespace {

using engine::SceneObject;
using UI::Dialog;

class AlertTest : public vesktest::UiSceneTest {
 protected:
  AlertTest() : ui(MakeUi()) {}

  static float Alpha(const UIAlertView& view) { return view.Group()->Alpha(); }
  static float BgY(const UIAlertView& view) { return view.Bg()->LocalPosition().y; }
  static std::string TextOf(const UIAlertView& view) {
    return view.GetSceneObject()->GetComponentInChildren<engine::Text>(true)->GetText();
  }
  // A quarter of a sine wave, from 0 at the start of a phase to 1 at its end: 0.0625 s of 0.1 s is
  // 56.25 degrees, about 0.83.
  static float Sine(double timer, double length) {
    return static_cast<float>(std::sin(90 * timer / length * kDegToRad));
  }

  UIManager& ui;
};

TEST_F(AlertTest, AnAlertRisesInHoldsAndRisesOutInOnePointOneSeconds) {
  Dialog::Alert("Saved");
  UIAlertView* view = Dialog::CurrentAlert();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetTransform()->Parent(), ui.AlertRoot());
  EXPECT_EQ(TextOf(*view), "Saved");
  EXPECT_EQ(Alpha(*view), 0);
  EXPECT_FLOAT_EQ(BgY(*view), -7);
  Step(0.0625);  // appear, 0.1 s
  float s = Sine(0.0625, 0.1);
  EXPECT_FLOAT_EQ(Alpha(*view), s);
  // At s = 0 this gives the -7 checked above, at s = 0.83 about -5.3. Its end would be -4.95, so
  // the 0 expected in the hold is set at the change of phase and not reached by the curve.
  EXPECT_FLOAT_EQ(BgY(*view), -(1.4f + (0.99f - 1.4f) * s) * 5);
  Step(0.0625);
  EXPECT_EQ(view->AnimState(), 1);
  EXPECT_EQ(Alpha(*view), view->DefAlpha());
  EXPECT_EQ(BgY(*view), 0);
  Steps(13, 0.0625);  // hold: 0.8125 s is past 0.8
  EXPECT_EQ(view->AnimState(), 2);
  Step(0.125);  // disappear, 0.2 s
  s = Sine(0.125, 0.2);
  EXPECT_FLOAT_EQ(Alpha(*view), 1 - s);
  EXPECT_FLOAT_EQ(BgY(*view), (1 + (2 - 1) * s) * 5);
  EXPECT_EQ(Dialog::CurrentAlert(), view);
  Step(0.125);
  EXPECT_FALSE(view->IsAnim());
  EXPECT_EQ(Alpha(*view), 0);
  EXPECT_EQ(Dialog::CurrentAlert(), nullptr);
  EXPECT_EQ(view->GetTransform()->Parent(), ObjectPool::Instance().GetTransform());
}

// A second alert half a second into the first drives the first off at
// once (0.2 s) and then shows; the first one's own end is never told.
TEST_F(AlertTest, ANewerAlertReplacesTheShownOneAfterItsDisappearance) {
  Dialog::Alert("first");
  UIAlertView* first = Dialog::CurrentAlert();
  Steps(8, 0.0625);
  EXPECT_EQ(first->AnimState(), 1);
  Dialog::Alert("second");
  EXPECT_EQ(first->AnimState(), 2);
  EXPECT_EQ(Dialog::CurrentAlert(), first);
  Step(0.0625);
  Dialog::Alert("third");  // restarts the disappearance, only the last text stays
  // Three steps are 0.1875 s, short of the 0.2 s. Without the restart the earlier step would make
  // it 0.25 s and the first alert would be gone here.
  Steps(3, 0.0625);
  EXPECT_EQ(Dialog::CurrentAlert(), first);
  Step(0.0625);  // 0.25 s after the restart
  UIAlertView* next = Dialog::CurrentAlert();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, first);
  EXPECT_EQ(TextOf(*next), "third");
  EXPECT_EQ(next->AnimState(), 0);
  EXPECT_EQ(ui.AlertRoot()->ChildCount(), 1);
  // A full run takes 19 of these steps, 2 to appear, 13 to hold and 4 to disappear, because each
  // phase starts its timer at zero.
  Steps(20, 0.0625);
  EXPECT_EQ(Dialog::CurrentAlert(), nullptr);
}

TEST_F(AlertTest, AStoppedAlertCallsAStopRequestAtOnceAndAHoldLengthStaysWithTheView) {
  Dialog::Alert("x");
  UIAlertView* view = Dialog::CurrentAlert();
  Steps(30, 0.0625);
  ASSERT_FALSE(view->IsAnim());
  int calls = 0;
  view->PlayStopAnim([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  // The finished view lies in the pool, so the spawn returns the same object and it can be played
  // again directly.
  SceneObject* object = ObjectPool::Spawn(Dialog::kBundle, Dialog::kAlert);
  ASSERT_EQ(object, view->GetSceneObject());
  view->PlayAnim(2.0f, [&] { ++calls; });
  EXPECT_EQ(view->AnimTime(1), 2.0f);
  Steps(10, 0.25);  // a phase ends with the frame that passes it: 0.25 + 2.25 s
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(view->AnimState(), 2);
  Step(0.25);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(view->AnimTime(1), 2.0f);
}

TEST_F(AlertTest, ACopiedAlertMovesItsOwnParts) {
  Dialog::Alert("x");
  UIAlertView* view = Dialog::CurrentAlert();
  view->PlayAnim(1.5f, {});
  // The copy has to point at its own background and group. If it kept the source's, playing the
  // copy would move the source.
  SceneObject* copy = SceneObject::Instantiate(*view->GetSceneObject());
  auto* copied = copy->GetComponent<UIAlertView>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Bg()->Parent(), copy->GetTransform());
  EXPECT_EQ(copied->Group()->GetSceneObject(), copy);
  EXPECT_EQ(copied->AnimTime(1), 1.5f);
  EXPECT_FALSE(copied->IsAnim());
}

TEST_F(AlertTest, AlertsStandStillAtTimeScaleZero) {
  Dialog::Alert("x");
  UIAlertView* view = Dialog::CurrentAlert();
  engine::Time::SetTimeScale(0);
  // These frames add up to 3 s, well past a whole run, so a timer that ignored the time scale
  // would show here.
  Steps(30, 0.1);
  EXPECT_EQ(view->AnimState(), 0);
  EXPECT_EQ(Alpha(*view), 0);
}

}  // namespace
}  // namespace vesk
