/*
 * Tests the dialog layer from opening to closing: one target dialog, one pending dialog behind it,
 * the modal backdrop count, and the alert and waiting helpers. A dialog goes through Dialog::Show,
 * its opening animation, Dialog::Hide or a button press, its closing animation and then the close
 * callbacks, after which a pending dialog opens. The tests step game time by small amounts and
 * look just before and just after the end of an animation. Views made by Plain are destroyed on
 * closing, while message boxes go back to the object pool, and several checks depend on that
 * difference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UiSceneTest.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Text.h"
#include "vesk/ui/Dialog.h"
#include "vesk/ui/Ease.h"
#include "vesk/ui/ObjectPool.h"
#include "vesk/ui/UIDialogButton.h"
#include "vesk/ui/UIDialogView.h"
#include "vesk/ui/UIManager.h"

namespace vesk {
namespace {

using engine::SceneObject;
using UI::Dialog;
using UI::DialogState;
using Anim = UIDialogView::ShowAnimType;

// One call of a close callback. The view may already be destroyed when a test reads the record, so
// for dialogs made by Plain the pointer serves for comparison only; isShowDuring holds
// Dialog::isShow() as it was inside the callback.
struct Closed {
  UIDialogView* view;
  DialogState state;
  bool isShowDuring;
};

class DialogTest : public vesktest::UiSceneTest {
 protected:
  DialogTest() : ui(MakeUi()) {}

  // A dialog of its own: a rect object with a view of that animation.
  static SceneObject* Plain(const std::string& name, Anim anim = Anim::scaleAnim) {
    SceneObject* object = SceneObject::Create(name, engine::TransformKind::Rect);
    object->AddComponent<UIDialogView>()->setAnimType(anim);
    return object;
  }
  // The delegate writes into this fixture's list. Several dialogs may share it, and the order of
  // the entries is then the order of the callbacks.
  UI::DialogCloseDelegate Record() {
    return [this](UIDialogView* view, DialogState state) {
      closed.push_back({view, state, Dialog::isShow()});
    };
  }
  static std::string TextOf(SceneObject* box) {
    return box->GetTransform()
        ->Find("Text")
        ->GetSceneObject()
        ->GetComponent<engine::Text>()
        ->GetText();
  }
  // Reads the object's own active flag, so the answer does not depend on whether its parents are
  // active.
  static bool ActiveChild(SceneObject* box, const char* path) {
    return box->GetTransform()->Find(path)->GetSceneObject()->ActiveSelf();
  }
  static float ScaleOf(SceneObject* object) { return object->GetTransform()->LocalScale().x; }

  UIManager& ui;
  std::vector<Closed> closed;
};

TEST_F(DialogTest, AScaledDialogSpringsOpenInThreeTenthsAndShrinksClosedInTwoTenths) {
  SceneObject* a = Plain("a");
  int showed = 0;
  Dialog::Show(a, true, Record(), [&](UIDialogView*) { ++showed; });
  EXPECT_TRUE(Dialog::isShow());
  EXPECT_EQ(a->GetTransform()->Parent(), ui.DialogRoot());
  EXPECT_EQ(ScaleOf(a), 0);
  for (int step = 1; step <= 4; ++step) {
    Step(0.0625);
    // The elapsed share of the time goes into the sine as radians. At the full 0.3 s that is
    // sin(1), about 0.84, so the curve's input does not reach 1 and the scale of exactly 1 is set
    // when the fifth step passes the end.
    const float r = 0.0625f * static_cast<float>(step) / 0.3f;
    EXPECT_FLOAT_EQ(ScaleOf(a), Ease::Spring(std::sin(r))) << step;
    EXPECT_EQ(a->GetTransform()->LocalScale().z, 1);
  }
  // Four steps are 0.25 s, still inside the opening, so the showed callback must not have run yet.
  EXPECT_EQ(showed, 0);
  Step(0.0625);
  EXPECT_EQ(a->GetTransform()->LocalScale(), (engine::Vector3{1, 1, 1}));
  EXPECT_EQ(showed, 1);

  Dialog::Hide(DialogState::CANCEL);
  for (int step = 1; step <= 3; ++step) {
    Step(0.0625);
    // The last of these is cos(0.9375), about 0.59. The dialog is thus still clearly visible one
    // frame before it closes.
    EXPECT_FLOAT_EQ(ScaleOf(a), std::cos(0.0625f * static_cast<float>(step) / 0.2f)) << step;
  }
  EXPECT_TRUE(closed.empty());
  // The Ref and the view pointer are taken before the last step, because that step destroys the
  // object and it can't be asked for its component afterwards.
  const engine::Ref<SceneObject> object(a);
  UIDialogView* view = a->GetComponent<UIDialogView>();
  Step(0.0625);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].view, view);
  EXPECT_EQ(closed[0].state, DialogState::CANCEL);
  // The layer is given free before the callbacks run, so a callback may open another dialog.
  EXPECT_FALSE(closed[0].isShowDuring);
  EXPECT_EQ(ui.modalNum(), 0);
  EXPECT_TRUE(ui.isModalHideAnim());
  EXPECT_FALSE(object);  // not the pool's: destroyed
}

TEST_F(DialogTest, APooledDialogEndsShrunkInThePool) {
  Dialog::ShowMessage("hi");
  SceneObject* box = Dialog::TargetDialog()->GetSceneObject();
  Steps(5, 0.0625);
  Dialog::Hide();
  Steps(4, 0.0625);
  // The pooled object keeps the scale of 0 from its closing, so the next opening has to set the
  // scale itself.
  EXPECT_EQ(ScaleOf(box), 0);
  EXPECT_EQ(box->GetTransform()->Parent(), ObjectPool::Instance().GetTransform());
}

TEST_F(DialogTest, ASlidingDialogComesInFromHalfTheCanvasWidth) {
  SceneObject* a = Plain("a", Anim::positionAnim);
  Dialog::Show(a, false, Record());
  const auto x = [a] { return a->GetTransform()->LocalPosition().x; };
  // The canvas is 1280 wide, so the slide starts 640 to the side.
  EXPECT_EQ(x(), 640);
  EXPECT_EQ(a->GetComponent<UIDialogView>()->showPosMoveLength(), 640);
  Step(0.125);
  // The slide takes 0.5 s along a quarter sine. 0.125 s is 22.5 degrees, whose sine is about 0.38,
  // so x is about 395.
  EXPECT_FLOAT_EQ(x(), 640 * (1 - std::sin(90 * 0.125f / 0.5f * 0.017453292f)));
  Steps(2, 0.125);
  EXPECT_GT(x(), 0);
  Step(0.125);
  EXPECT_EQ(x(), 0);
  Dialog::Hide(DialogState::CLOSE);
  Step(0.25);
  // Closing runs the same way outwards: half the time is 45 degrees and x is about 453.
  EXPECT_FLOAT_EQ(x(), 640 * std::sin(45 * 0.017453292f));
  Step(0.125);
  EXPECT_TRUE(closed.empty());
  // This callback is added while the dialog is closing and is still heard. It has to read the
  // position from inside the call, since the object is destroyed once the closing is done.
  a->GetComponent<UIDialogView>()->hideCallback.Add(
      [&](UIDialogView*, DialogState) { EXPECT_EQ(x(), 640); });
  Step(0.125);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].state, DialogState::CLOSE);
}

TEST_F(DialogTest, ASecondDialogWaitsForTheFirstToCloseWithOk) {
  SceneObject* a = Plain("a");
  SceneObject* b = Plain("b");
  // Starts as true so that the false expected below can only come from the callback having run.
  bool bShownDuringA = true;
  Dialog::Show(a, true, [&](UIDialogView* view, DialogState state) {
    closed.push_back({view, state, Dialog::isShow()});
    bShownDuringA = Dialog::TargetDialog() == b->GetComponent<UIDialogView>();
  });
  Steps(5, 0.0625);
  // Showing a second dialog starts the closing of the first. Until that ends the first stays the
  // target and the second waits as the next.
  Dialog::Show(b, true, Record());
  EXPECT_EQ(Dialog::TargetDialog(), a->GetComponent<UIDialogView>());
  EXPECT_EQ(Dialog::NextDialog(), b->GetComponent<UIDialogView>());
  Steps(4, 0.0625);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].state, DialogState::OK);
  EXPECT_FALSE(closed[0].isShowDuring);
  EXPECT_FALSE(bShownDuringA);  // the next opens after the callers' callbacks attached first
  EXPECT_TRUE(Dialog::isShow());
  EXPECT_EQ(Dialog::TargetDialog(), b->GetComponent<UIDialogView>());
  EXPECT_EQ(ui.modalNum(), 1);
  EXPECT_FALSE(ui.isModalHideAnim());  // lowered and raised again in one go
}

TEST_F(DialogTest, ANewerRequestReplacesAndRemovesThePendingOne) {
  SceneObject* a = Plain("a");
  SceneObject* b = Plain("b");
  SceneObject* c = Plain("c");
  UIDialogView* aView = a->GetComponent<UIDialogView>();
  UIDialogView* bView = b->GetComponent<UIDialogView>();
  const engine::Ref<SceneObject> bObject(b);
  Dialog::Show(a, true, Record());
  Steps(5, 0.0625);
  Dialog::Show(b, true, Record());
  Dialog::Show(c, true, Record());
  // The pending dialog was not opened, so it has no closing animation to wait for and its callback
  // runs inside the Show call.
  ASSERT_EQ(closed.size(), 1u);  // b at once, with its recorded state
  EXPECT_EQ(closed[0].view, bView);
  EXPECT_EQ(closed[0].state, DialogState::OK);
  EXPECT_TRUE(closed[0].isShowDuring);  // a is still up
  EXPECT_EQ(Dialog::NextDialog(), c->GetComponent<UIDialogView>());
  Steps(4, 0.0625);
  ASSERT_EQ(closed.size(), 2u);
  EXPECT_EQ(closed[1].view, aView);
  EXPECT_EQ(Dialog::TargetDialog(), c->GetComponent<UIDialogView>());
  EXPECT_FALSE(bObject);  // removed: not the pool's, so destroyed
}

TEST_F(DialogTest, ANonModalDialogLowersTheCountAndFadesTheBackdropOut) {
  // Brings the backdrop up first, so that the non-modal dialog has something to lower and fade.
  ui.ShowModal(false);
  Dialog::Show(Plain("a"), false, Record());
  EXPECT_EQ(ui.modalNum(), 0);
  EXPECT_TRUE(ui.isModalHideAnim());
  // The fade has run out after these 0.4 s and the backdrop is switched off, while the dialog
  // itself stays open.
  Steps(4, 0.1);
  EXPECT_FALSE(ui.Modal()->ActiveSelf());
  EXPECT_TRUE(Dialog::isShow());
}

TEST_F(DialogTest, HideWithoutADialogCallsBackAtOnceWithNoView) {
  // With nothing open there is no animation to wait for. The callback still gets the state it was
  // called with, but a null view, so callbacks must allow for that.
  Dialog::Hide(DialogState::CLOSE, Record());
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].view, nullptr);
  EXPECT_EQ(closed[0].state, DialogState::CLOSE);
  Dialog::Show(nullptr);
  EXPECT_FALSE(Dialog::isShow());
}

TEST_F(DialogTest, HidingAgainWhileClosingKeepsTheStateButCallsEveryCallback) {
  Dialog::Show(Plain("a"), true, Record());
  Steps(5, 0.0625);
  Dialog::Hide(DialogState::CANCEL, Record());
  Step(0.0625);
  Dialog::Hide(DialogState::CLOSE, Record());
  // One step and these three make 0.25 s since the first Hide, past the 0.2 s closing. Since the
  // second Hide they make only 0.1875 s, so the repeated request must not restart the animation.
  Steps(3, 0.0625);
  // One call for the function given to Show and one for each Hide. The CLOSE of the second Hide is
  // dropped, since the state is fixed when the closing starts.
  ASSERT_EQ(closed.size(), 3u);
  for (const Closed& call : closed) EXPECT_EQ(call.state, DialogState::CANCEL);
}

TEST_F(DialogTest, AnimationsStandStillAtTimeScaleZero) {
  SceneObject* a = Plain("a");
  Dialog::Show(a);
  Step(0.0625);
  const float scale = ScaleOf(a);
  engine::Time::SetTimeScale(0);
  Steps(20, 0.1);
  EXPECT_EQ(ScaleOf(a), scale);
  EXPECT_EQ(a->GetComponent<UIDialogView>()->visibleType(), UIDialogView::VisibleType::SHOW);
  engine::Time::SetTimeScale(1);
  // With the one step before the stop these make 0.3125 s, just past the opening time. The 2 s of
  // stopped frames count for nothing.
  Steps(4, 0.0625);
  EXPECT_EQ(a->GetComponent<UIDialogView>()->visibleType(), UIDialogView::VisibleType::NONE);
}

// Without an animation a dialog opens and closes in the next frame; left
// to the frame steps alone it would never finish.
TEST_F(DialogTest, ADialogWithoutAnimationOpensAndClosesInOneFrame) {
  SceneObject* a = Plain("a", Anim::none);
  int showed = 0;
  Dialog::Show(a, true, Record(), [&](UIDialogView*) { ++showed; });
  Step(0.01);
  EXPECT_EQ(showed, 1);
  Dialog::Hide(DialogState::CANCEL);
  Step(0.01);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_FALSE(Dialog::isShow());
  EXPECT_EQ(ui.modalNum(), 0);
}

// A close callback that opens its own (pooled) dialog again keeps that
// dialog working: its next close is heard and clears the dialog layer.
TEST_F(DialogTest, ADialogReopenedFromItsOwnCloseCallbackClosesAgain) {
  Dialog::ShowMessage("again?");
  SceneObject* a = Dialog::TargetDialog()->GetSceneObject();
  // ShowMessage was used only to get a pooled box. Reset lets go of it but leaves the modal count
  // raised, so the backdrop is forced down too before the box is shown again with the test's own
  // callback.
  Dialog::Reset();
  ui.ForceHideModal(false);
  int closes = 0;
  UI::DialogCloseDelegate reopen = [&](UIDialogView*, DialogState) {
    if (++closes == 1) Dialog::Show(a, true, Record());
  };
  Dialog::Show(a, true, reopen);
  Steps(5, 0.0625);
  Dialog::Hide();
  Steps(4, 0.0625);
  EXPECT_EQ(closes, 1);
  // The box was shown again from inside its own closing, so the cleanup after the callbacks must
  // not clear the new target or lower the count a second time.
  EXPECT_TRUE(Dialog::isShow());
  EXPECT_EQ(ui.modalNum(), 1);
  // The reopening began during the last of the previous steps, so it needs a full 0.3 s of its own
  // before the next close.
  Steps(5, 0.0625);
  Dialog::Hide(DialogState::CLOSE);
  Steps(4, 0.0625);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].state, DialogState::CLOSE);
  EXPECT_FALSE(Dialog::isShow());
  EXPECT_EQ(ui.modalNum(), 0);
}

TEST_F(DialogTest, ResetForgetsBothDialogsAndLeavesTheViewsAndCount) {
  SceneObject* a = Plain("a");
  Dialog::Show(a);
  Dialog::Show(Plain("b"));
  Dialog::Reset();
  EXPECT_FALSE(Dialog::isShow());
  EXPECT_EQ(Dialog::NextDialog(), nullptr);
  // Only the first dialog had raised the count. The second was pending and had not touched the
  // backdrop yet.
  EXPECT_EQ(ui.modalNum(), 1);
  EXPECT_EQ(a->GetTransform()->Parent(), ui.DialogRoot());
}

// The message box's buttons, pressed through the event system where they
// are drawn: the box is 640 x 320 at the centre of the 1280 x 720 screen.
TEST_F(DialogTest, EachMessageBoxButtonClosesWithItsState) {
  struct Case {
    engine::Vector2 at;
    DialogState state;
  };
  // The box covers x 320 to 960 and y 200 to 520. OK and cancel lie 120 to either side of the
  // middle, x 640, and the close button lies 32 inside the corner at 960, 520.
  const std::vector<Case> cases = {{{520, 255}, DialogState::OK},
                                   {{760, 255}, DialogState::CANCEL},
                                   {{928, 488}, DialogState::CLOSE}};
  for (const Case& press : cases) {
    closed.clear();
    Dialog::ShowMessage("Quit the game?", Record(), true, true);
    Steps(6, 0.0625);
    Click(press.at);
    Step(0.0625);
    Steps(4, 0.0625);
    // Each pass uses the same box again, so a single entry also shows that the callback of the
    // pass before is no longer attached.
    ASSERT_EQ(closed.size(), 1u) << press.at.x;
    EXPECT_EQ(closed[0].state, press.state) << press.at.x;
  }
  // All three times the same pooled box.
  EXPECT_EQ(ObjectPool::Spawn(Dialog::kBundle, Dialog::kMessageBox),
            closed[0].view->GetSceneObject());
}

TEST_F(DialogTest, TheMessageBoxShowsItsTextAndTheChosenButtonsOverTheBackdrop) {
  // A white ground makes the half-transparent backdrop measurable as a grey.
  AddWhiteBackground(ui);
  Dialog::ShowMessage("Network lost", Record(), true, false);
  SceneObject* box = Dialog::TargetDialog()->GetSceneObject();
  EXPECT_EQ(TextOf(box), "Network lost");
  EXPECT_TRUE(ActiveChild(box, "ButtonClose"));
  EXPECT_FALSE(ActiveChild(box, "btn/ButtonCancel"));
  EXPECT_TRUE(Dialog::TargetDialog()->IsModal());
  Steps(6, 0.0625);
  const engine::RenderTarget image = Draw();
  const engine::Color32 inside = image.GetPixel(400, 300);  // rows from the top
  EXPECT_NEAR(inside.r, 41, 1);
  EXPECT_NEAR(inside.g, 51, 1);
  EXPECT_NEAR(inside.b, 77, 1);
  EXPECT_NEAR(image.GetPixel(100, 100).r, GreyUnder(0.5), 1);  // the backdrop around it
  // The cancel button is hidden: pressing where it was does nothing.
  Click({760, 255});
  // Longer than the 0.2 s closing, so a press that had been taken would have reached the recorder
  // by now.
  Steps(5, 0.0625);
  EXPECT_TRUE(closed.empty());
  Dialog::Hide();
  Steps(4, 0.0625);
  // Without the two flags the buttons stay as the last user of the pooled box left them. A caller
  // that needs certain buttons has to pass both flags.
  Dialog::ShowMessage("Again", Record());
  EXPECT_EQ(Dialog::TargetDialog()->GetSceneObject(), box);
  EXPECT_EQ(TextOf(box), "Again");
  EXPECT_FALSE(ActiveChild(box, "btn/ButtonCancel"));  // the short form leaves the buttons
}

TEST_F(DialogTest, AMissingTemplateIsReportedAndChangesNothing) {
  content.Remove("bundles/uibase.zpk/messagebox.template.json");
  content.Remove("bundles/uibase.zpk/waiting.template.json");
  content.Remove("bundles/uibase.zpk/alerttext.template.json");
  content.Remove("bundles/ui.zpk/panel.template.json");  // refers to the alert
  Repack("without");
  Dialog::ShowMessage("lost", Record());
  Dialog::ShowWaiting("wait");
  Dialog::Alert("alert");
  Steps(10, 0.1);
  EXPECT_FALSE(Dialog::isShow());
  EXPECT_EQ(Dialog::NextDialog(), nullptr);
  EXPECT_EQ(Dialog::Waiting(), nullptr);
  EXPECT_EQ(Dialog::CurrentAlert(), nullptr);
  // The spawn has to fail before the backdrop is raised. Otherwise the screen would stay covered
  // with no dialog there to close.
  EXPECT_EQ(ui.modalNum(), 0);
  EXPECT_FALSE(ui.Modal()->ActiveSelf());
  EXPECT_TRUE(closed.empty());
  const auto errors = console.Texts(engine::LogSeverity::Error);
  for (const char* asset : {"messagebox", "waiting", "alerttext"}) {
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        std::string("Dialog: cannot spawn \"") + asset +
                            "\" from \"uibase.zpk\"; nothing is shown"),
              errors.end())
        << asset;
  }
  // Other dialogs still work.
  Dialog::Show(Plain("a"), true, Record());
  // The failed spawns leave no half-made target behind, or this dialog would have to wait for it.
  EXPECT_TRUE(Dialog::isShow());
}

TEST_F(DialogTest, APressOnADestroyedDialogDoesNothingAndTheLayerRecovers) {
  Dialog::ShowMessage("first", Record());
  SceneObject* box = Dialog::TargetDialog()->GetSceneObject();
  Steps(6, 0.0625);
  SceneObject* next = Plain("next");
  Dialog::Show(next, true, Record());
  // 0.125 s of the 0.2 s closing: the box is still the target and the next dialog still waits when
  // the box is destroyed.
  Steps(2, 0.0625);  // the box is closing
  // The Ref tells when the button is really gone. Destroy only marks the box, and the button can
  // still receive the first click until the next step.
  engine::Ref<SceneObject> button(box->GetTransform()->Find("btn/ButtonCancel")->GetSceneObject());
  engine::Object::Destroy(box);
  // A click delivered while the object waits for destruction, and after.
  engine::PointerEventData data;
  engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(
      button, data, &engine::IPointerClickHandler::OnPointerClick);
  Step(0.0625);
  EXPECT_FALSE(button);
  EXPECT_FALSE(engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(
      button, data, &engine::IPointerClickHandler::OnPointerClick));
  Click({760, 255});
  Steps(2, 0.0625);
  // The destroyed box no longer holds the layer: the waiting dialog opened.
  EXPECT_EQ(Dialog::TargetDialog(), next->GetComponent<UIDialogView>());
  EXPECT_EQ(ui.modalNum(), 1);
  // The box went away without finishing its closing, so its recorder is not called; the next
  // dialog has only just started to open.
  EXPECT_TRUE(closed.empty());
}

// A copy keeps the view's settings, not its callbacks or its state.
TEST_F(DialogTest, ACopiedDialogKeepsItsAnimationButNotItsCallbacks) {
  SceneObject* a = Plain("a", Anim::positionAnim);
  Dialog::Show(a, true, Record());
  // 0.1875 s into a 0.5 s slide, so the source is copied while it is moving and has a callback
  // attached.
  Steps(3, 0.0625);
  SceneObject* copy = SceneObject::Instantiate(*a);
  auto* view = copy->GetComponent<UIDialogView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->animType(), Anim::positionAnim);
  EXPECT_TRUE(view->hideCallback.Empty());
  EXPECT_TRUE(view->HideEvent.Empty());
  EXPECT_EQ(view->visibleType(), UIDialogView::VisibleType::NONE);
  // The source still has its one recorder: copying neither took it away nor added to it.
  EXPECT_EQ(a->GetComponent<UIDialogView>()->hideCallback.Count(), 1u);
}

TEST_F(DialogTest, OneWaitingIndicatorStretchedOverItsRoot) {
  // Closing with no indicator up is allowed and does nothing.
  Dialog::CloseWaiting();
  Dialog::ShowWaiting("Loading");
  SceneObject* waiting = Dialog::Waiting();
  ASSERT_NE(waiting, nullptr);
  // A second call uses the indicator that is already up. The child count below would be 2 if it
  // spawned another.
  Dialog::ShowWaiting("Loading");
  EXPECT_EQ(Dialog::Waiting(), waiting);
  EXPECT_EQ(ui.WaitingRoot()->ChildCount(), 1);
  EXPECT_EQ(waiting->GetTransform()->Parent(), ui.WaitingRoot());
  EXPECT_EQ(TextOf(waiting), "Loading");
  const engine::RectTransform* rect = waiting->GetRectTransform();
  // Anchors on opposite corners with zero offsets make the indicator fill its parent at whatever
  // size that has.
  EXPECT_EQ(rect->AnchorMin(), (engine::Vector2{0, 0}));
  EXPECT_EQ(rect->AnchorMax(), (engine::Vector2{1, 1}));
  EXPECT_EQ(rect->OffsetMin(), (engine::Vector2{0, 0}));
  EXPECT_EQ(rect->OffsetMax(), (engine::Vector2{0, 0}));
  Dialog::ShowWaiting();
  // Calling without a text clears the old one, unlike the message box's buttons, which keep their
  // last setting.
  EXPECT_EQ(TextOf(waiting), "");
  Dialog::CloseWaiting();
  EXPECT_EQ(Dialog::Waiting(), nullptr);
  EXPECT_EQ(ui.WaitingRoot()->ChildCount(), 0);  // parked in the pool
  Dialog::ShowWaiting("Again");
  // The pool hands the same object out again, and the new text replaces whatever it showed before.
  EXPECT_EQ(Dialog::Waiting(), waiting);
}

}  // namespace
}  // namespace vesk
