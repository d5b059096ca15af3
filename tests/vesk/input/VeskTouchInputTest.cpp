/*
 * Tests how one touch listener turns finger input into press, move, delta, release, cancel and
 * pinch events. Input is either queued directly or played as a timed track, then Frame steps the
 * player and returns the events recorded in that step. The tests also follow the two tracked ids:
 * the main finger drives presses, drags and releases, the sub finger joins it for a pinch, and -1
 * means none. The later tests cover pausing, resetting, and handlers that replace themselves or
 * destroy their listener while running.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TouchTestSupport.h"

namespace touchtest {
namespace {

using engine::Vector2;
using testing::ElementsAre;
using testing::IsEmpty;
using vesk::ScreenArea;
using vesk::VeskTouchInput;

using Gestures = TouchTest;

TEST_F(Gestures, AListenerStartsIdleAndGetAddsItOnce) {
  engine::SceneObject* object = engine::SceneObject::Create("pad");
  VeskTouchInput* input = VeskTouchInput::Get(object);
  ASSERT_NE(input, nullptr);
  // Get returns the component already on the object instead of adding another, and gives null for
  // a null object.
  EXPECT_EQ(VeskTouchInput::Get(object), input);
  EXPECT_EQ(object->GetComponents<VeskTouchInput>().size(), 1u);
  EXPECT_EQ(VeskTouchInput::Get(nullptr), nullptr);
  EXPECT_EQ(input->mainFingerId(), -1);
  EXPECT_EQ(input->subFingerId(), -1);
  EXPECT_EQ(input->mouseWheelSpeed, 10);
  EXPECT_EQ(input->retrictArea(), ScreenArea::FullScreen);
  input->SetRetrictArea(ScreenArea::TopRight);
  EXPECT_EQ(input->retrictArea(), ScreenArea::TopRight);
}

TEST_F(Gestures, ATapIsAPressAndThenARelease) {
  VeskTouchInput* input = Listener();
  // Both records are due at time 0, yet the press and the release come out in separate frames.
  Play("0.000 down 0 100 200\n0.000 up 0 100 200\n");
  EXPECT_THAT(Frame(), ElementsAre("down 100 200"));
  EXPECT_EQ(input->mainFingerId(), 0);
  EXPECT_THAT(Frame(), ElementsAre("up 100 200"));
  EXPECT_EQ(input->mainFingerId(), -1);
  EXPECT_THAT(Frame(), IsEmpty());
}

TEST_F(Gestures, AFingerLiftedInTheFrameItBeganStillPressesAndReleases) {
  VeskTouchInput* input = Listener();
  Queue().TouchDown(1, {300, 400});
  Queue().TouchMove(1, {310, 420});
  Queue().TouchUp(1, {310, 420});
  // All three queued steps are due at once, but a frame takes only one phase of a finger, so the
  // press still shows the starting point and not 310 420.
  EXPECT_THAT(Frame(), ElementsAre("down 300 400"));
  EXPECT_EQ(input->mainFingerId(), 1);
  // The move lands a frame later; its lift the frame after that.
  EXPECT_THAT(Frame(), ElementsAre("move 310 420", "delta 10 20"));
  EXPECT_THAT(Frame(), ElementsAre("up 310 420"));
  EXPECT_EQ(input->mainFingerId(), -1);
}

TEST_F(Gestures, ADragReportsPositionAndTheFramesMovement) {
  Listener();
  // Frames last 1/30 second, so frame 2 ends near 0.067 and takes the moves at 0.050 and 0.060.
  // Frame 5 ends near 0.167 and takes the one at 0.150, and frame 6 takes the lift at 0.190.
  Play(
      "0.000 down 0 100 200\n"
      "0.050 move 0 120 200\n"
      "0.060 move 0 130 210\n"
      "0.150 move 0 100 150\n"
      "0.190 up 0 100 150\n");
  EXPECT_THAT(Frame(), ElementsAre("down 100 200"));
  // Both moves arrive in the second frame and add up.
  EXPECT_THAT(Frame(), ElementsAre("move 130 210", "delta 30 10"));
  EXPECT_THAT(Frame(), IsEmpty());  // stationary
  EXPECT_THAT(Frame(), IsEmpty());
  // The delta is measured from the last reported position: 100 - 130 = -30 and 150 - 210 = -60.
  EXPECT_THAT(Frame(), ElementsAre("move 100 150", "delta -30 -60"));
  EXPECT_THAT(Frame(), ElementsAre("up 100 150"));
}

TEST_F(Gestures, OnlyTheTrackedFingersMovesAreReportedWithOneFinger) {
  VeskTouchInput* input = Listener();
  Queue().TouchDown(0, {100, 100});
  Frame();
  // A second finger that began on the interface is not tracked.
  input->checkGUIHandler = [](Vector2 pos) { return pos.y > 1800; };
  // The handler was set after finger 0 went down, so only this press is put to it. Its y of 1850
  // is above 1800, so the press counts as one on the interface.
  Queue().TouchDown(1, {500, 1850});
  EXPECT_THAT(Frame(), IsEmpty());
  EXPECT_EQ(input->subFingerId(), -1);
  Queue().TouchMove(1, {520, 1850});
  EXPECT_THAT(Frame(), IsEmpty());
  Queue().TouchMove(0, {90, 100});
  Queue().TouchMove(1, {540, 1850});
  // Both fingers moved, but with no sub finger this is still a plain drag, not a pinch.
  EXPECT_THAT(Frame(), ElementsAre("move 90 100", "delta -10 0"));
}

TEST_F(Gestures, ACancelledTrackedFingerGetsTheCancelEventOnly) {
  VeskTouchInput* input = Listener();
  Play("0.000 down 0 100 200\n0.040 cancel 0 105 200\n");
  EXPECT_THAT(Frame(), ElementsAre("down 100 200"));
  // The cancel carries the finger's last position, and no release follows it.
  EXPECT_THAT(Frame(), ElementsAre("cancel 105 200"));
  EXPECT_EQ(input->mainFingerId(), -1);
}

TEST_F(Gestures, TwoFingersSpreadingInOneFramePinchTwice) {
  VeskTouchInput* input = Listener();
  Queue().TouchDown(0, {490, 960});
  Queue().TouchDown(1, {590, 960});
  // The second press only fills the sub finger; it raises no event of its own.
  EXPECT_THAT(Frame(), ElementsAre("down 490 960"));
  EXPECT_EQ(input->mainFingerId(), 0);
  EXPECT_EQ(input->subFingerId(), 1);
  // Each finger 10 pixels outward: the spread of 20 is reported once per
  // moved finger, and no move events come while two fingers are down.
  Queue().TouchMove(0, {480, 960});
  Queue().TouchMove(1, {600, 960});
  EXPECT_THAT(Frame(), ElementsAre("pinch 20", "pinch 20"));
  Queue().TouchMove(0, {490, 960});
  Queue().TouchMove(1, {590, 960});
  // The distance goes from 120 back to 100, so a closing pinch is negative.
  EXPECT_THAT(Frame(), ElementsAre("pinch -20", "pinch -20"));
  // One finger moving on a slant: the change of distance, not of x.
  Queue().TouchMove(1, {650, 1080});
  // The fingers are now 160 apart in x and 120 in y, which is a distance of 200. It was 100
  // before, so the pinch is 100, where x alone would give 60.
  EXPECT_THAT(Frame(), ElementsAre("pinch 100"));
}

TEST_F(Gestures, TheSecondFingerLiftingEndsThePinchWithoutARelease) {
  VeskTouchInput* input = Listener();
  Queue().TouchDown(0, {490, 960});
  Queue().TouchDown(1, {590, 960});
  Frame();
  Queue().TouchUp(1, {590, 960});
  // The sub finger leaves silently. The main finger stays tracked and goes back to reporting
  // moves, as the next steps show.
  EXPECT_THAT(Frame(), IsEmpty());
  EXPECT_EQ(input->mainFingerId(), 0);
  EXPECT_EQ(input->subFingerId(), -1);
  Queue().TouchMove(0, {500, 960});
  EXPECT_THAT(Frame(), ElementsAre("move 500 960", "delta 10 0"));
  Queue().TouchUp(0, {500, 960});
  EXPECT_THAT(Frame(), ElementsAre("up 500 960"));
}

TEST_F(Gestures, AThirdFingerReplacesTheSecondAndAFourthIsIgnored) {
  VeskTouchInput* input = Listener();
  Queue().TouchDown(0, {100, 100});
  Queue().TouchDown(1, {200, 100});
  Frame();
  Queue().TouchDown(2, {300, 100});
  Queue().TouchDown(3, {400, 100});
  EXPECT_THAT(Frame(), IsEmpty());
  // Both new fingers went down in the same frame, and the sub finger passed from 1 to 2 without an
  // event.
  EXPECT_EQ(input->subFingerId(), 2);
  // Finger 3 moves nothing; finger 2 pinches against finger 0.
  Queue().TouchMove(3, {450, 100});
  Queue().TouchMove(2, {310, 100});
  // Finger 2 goes from 200 to 210 pixels away from finger 0, so the pinch is 10.
  EXPECT_THAT(Frame(), ElementsAre("pinch 10"));
  Queue().TouchUp(3, {450, 100});
  EXPECT_THAT(Frame(), IsEmpty());
  EXPECT_EQ(input->subFingerId(), 2);
}

TEST_F(Gestures, AFingerOutsideThePinchLiftingLeavesThePinchGoing) {
  VeskTouchInput* input = Listener();
  input->checkGUIHandler = [](Vector2 pos) { return pos.y > 1800; };
  struct Case {
    const char* name;
    Vector2 otherFinger;  // finger 1: replaced by finger 2, or on the interface
  };
  // In the first case finger 1 is accepted as the sub finger and then replaced. In the second its
  // y of 1850 is refused at the press. Either way finger 2 ends up as the sub finger, so lifting
  // finger 1 must change nothing.
  for (const Case& c : {Case{"replaced", {200, 100}}, Case{"on the interface", {200, 1850}}}) {
    SCOPED_TRACE(c.name);
    Queue().TouchDown(0, {100, 100});
    Queue().TouchDown(1, c.otherFinger);
    Frame();
    Queue().TouchDown(2, {300, 100});
    Frame();
    ASSERT_EQ(input->subFingerId(), 2);
    Queue().TouchUp(1, c.otherFinger);
    EXPECT_THAT(Frame(), IsEmpty());
    EXPECT_EQ(input->mainFingerId(), 0);
    EXPECT_EQ(input->subFingerId(), 2);
    Queue().TouchMove(2, {320, 100});
    EXPECT_THAT(Frame(), ElementsAre("pinch 20"));
    Queue().TouchUp(2, {320, 100});
    Queue().TouchUp(0, {100, 100});
    // Both pinch fingers lift in this frame, but only the main one raises a release.
    EXPECT_THAT(Frame(), ElementsAre("up 100 100"));
    // Runs one more frame before the next case uses the same finger ids again.
    Frame();
  }
}

TEST_F(Gestures, AFingerStillDownAfterTheTrackedOneLiftsIsNotTrackedAgain) {
  VeskTouchInput* input = Listener();
  Queue().TouchDown(0, {100, 100});
  Queue().TouchDown(1, {300, 100});
  Frame();
  Queue().TouchUp(0, {100, 100});
  EXPECT_THAT(Frame(), ElementsAre("up 100 100"));
  // Losing the main finger clears the sub finger too; finger 1 is not promoted, although it is
  // still down.
  EXPECT_EQ(input->mainFingerId(), -1);
  EXPECT_EQ(input->subFingerId(), -1);
  Queue().TouchMove(1, {320, 100});
  EXPECT_THAT(Frame(), IsEmpty());
  Queue().TouchUp(1, {320, 100});
  EXPECT_THAT(Frame(), IsEmpty());
  // Tracking starts only with a press, so finger 1 has to lift and go down again to be heard.
  Queue().TouchDown(1, {330, 100});
  EXPECT_THAT(Frame(), ElementsAre("down 330 100"));
  EXPECT_EQ(input->mainFingerId(), 1);
}

TEST_F(Gestures, APressOnTheInterfaceIsIgnoredWithItsMovesAndRelease) {
  VeskTouchInput* input = Listener();
  std::vector<std::string> asked;
  input->checkGUIHandler = [&asked](Vector2 pos) {
    asked.push_back(Point(pos));
    return pos.y > 1800;
  };
  Play(
      "0.000 down 0 100 1850\n"
      "0.040 move 0 150 1700\n"
      "0.080 up 0 150 1700\n"
      "0.120 down 0 100 500\n");
  EXPECT_THAT(Frame(), IsEmpty());
  EXPECT_EQ(input->mainFingerId(), -1);
  // The finger has moved to y 1700, off the interface, but its press was refused, so the move is
  // not picked up.
  EXPECT_THAT(Frame(), IsEmpty());
  EXPECT_THAT(Frame(), IsEmpty());
  EXPECT_THAT(Frame(), ElementsAre("down 100 500"));
  // Only presses are checked.
  EXPECT_THAT(asked, ElementsAre("100 1850", "100 500"));
}

TEST_F(Gestures, APressOutsideTheAreaIsIgnored) {
  VeskTouchInput* input = Listener("", ScreenArea::Left);
  // The left area ends before the middle of the 1080 pixels: x 540 is outside and 539 is the last
  // whole pixel inside.
  Queue().TouchDown(0, {540, 100});
  EXPECT_THAT(Frame(), IsEmpty());
  EXPECT_EQ(input->mainFingerId(), -1);
  Queue().TouchDown(1, {539, 100});
  EXPECT_THAT(Frame(), ElementsAre("down 539 100"));
  EXPECT_EQ(input->mainFingerId(), 1);
}

TEST_F(Gestures, APressWithoutAPressHandlerIsStillTracked) {
  VeskTouchInput* input = Listener();
  input->touchInputDownEventHandler = nullptr;
  Queue().TouchDown(0, {100, 100});
  // A missing handler only drops the event; the finger is tracked all the same, so the move below
  // is reported.
  EXPECT_THAT(Frame(), IsEmpty());
  EXPECT_EQ(input->mainFingerId(), 0);
  Queue().TouchMove(0, {100, 90});
  EXPECT_THAT(Frame(), ElementsAre("move 100 90", "delta 0 -10"));
}

TEST_F(Gestures, AFrameWithoutTouchesForgetsEveryFingerSilently) {
  VeskTouchInput* input = Listener();
  Queue().TouchDown(0, {100, 100});
  Queue().TouchDown(1, {200, 100});
  Frame();
  engine::Input::Reset();  // the fingers vanish without ending
  // Neither a release nor a cancel is raised for fingers that disappear this way.
  EXPECT_THAT(Frame(), IsEmpty());
  EXPECT_EQ(input->mainFingerId(), -1);
  EXPECT_EQ(input->subFingerId(), -1);
  Queue().TouchDown(1, {200, 100});
  EXPECT_THAT(Frame(), ElementsAre("down 200 100"));
}

TEST_F(Gestures, PausingWithAFingerDownReleasesItAtTheOrigin) {
  VeskTouchInput* input = Listener();
  // Pause raises its events outside Frame, which is what normally empties the list, so this test
  // clears it by hand.
  events.clear();
  player.Pause(true);
  player.Pause(false);
  EXPECT_THAT(events, IsEmpty());  // nothing tracked, nothing released
  Queue().TouchDown(0, {100, 100});
  Frame();
  events.clear();
  player.Pause(true);
  // The release does not carry the finger's real position of 100 100.
  EXPECT_THAT(events, ElementsAre("up 0 0"));
  EXPECT_EQ(input->mainFingerId(), -1);
  events.clear();
  player.Pause(false);
  EXPECT_THAT(events, IsEmpty());
  // The pause dropped the finger for good, so its later moves are not reported after resuming.
  Queue().TouchMove(0, {120, 100});
  EXPECT_THAT(Frame(), IsEmpty());
}

TEST_F(Gestures, ResettingNotifiesOnlyWhenAskedAndAFingerIsTracked) {
  VeskTouchInput* input = Listener();
  Queue().TouchDown(0, {100, 100});
  Queue().TouchDown(1, {200, 100});
  Frame();
  events.clear();
  input->ResetAllTouchInfo();
  EXPECT_THAT(events, IsEmpty());
  EXPECT_EQ(input->mainFingerId(), -1);
  EXPECT_EQ(input->subFingerId(), -1);
  Queue().TouchDown(2, {300, 100});
  Frame();
  events.clear();
  input->ResetAllTouchInfo(true);
  EXPECT_THAT(events, ElementsAre("up 0 0"));
  // No finger is tracked by now, so this call adds nothing. The list was not cleared in between
  // and still holds the single release.
  input->ResetAllTouchInfo(true);
  EXPECT_THAT(events, ElementsAre("up 0 0"));
}

TEST_F(Gestures, AnInactiveListenerHearsNothing) {
  VeskTouchInput* input = Listener();
  input->GetSceneObject()->SetActive(false);
  Queue().TouchDown(0, {100, 100});
  EXPECT_THAT(Frame(), IsEmpty());
  EXPECT_EQ(input->mainFingerId(), -1);
  // An inactive listener claims no point, even one inside its full screen area.
  EXPECT_FALSE(input->CheckPosition({100, 100}));
}

TEST_F(Gestures, AHandlerMayReplaceItselfWhileItRuns) {
  VeskTouchInput* input = Listener();
  // The captured text lives in the handler that is being replaced.
  input->touchInputDownEventHandler = [this, input, tag = std::string(64, 'x')](Vector2) {
    // This clears the function object that is running, and the next statement still reads its
    // captured text. The test therefore needs the listener to keep the running handler alive until
    // it returns.
    input->touchInputDownEventHandler = nullptr;
    events.push_back(tag.substr(0, 3));
  };
  input->checkGUIHandler = [input, tag = std::string(64, 'y')](Vector2) {
    input->checkGUIHandler = nullptr;
    // With the capture intact the size is 64, so this returns false and the press is accepted.
    return tag.size() != 64;
  };
  Queue().TouchDown(0, {100, 100});
  EXPECT_THAT(Frame(), ElementsAre("xxx"));
}

TEST_F(Gestures, AListenerDestroyedByItsHandlerRaisesNoMoreEvents) {
  VeskTouchInput* input = Listener();
  Queue().TouchDown(0, {490, 960});
  Queue().TouchDown(1, {590, 960});
  Frame();
  input->touchInputPinchEventHandler = [this, input](float d) {
    events.push_back("pinch " + Number(d));
    engine::Object::DestroyImmediate(input->GetSceneObject());
  };
  Queue().TouchMove(0, {480, 960});
  Queue().TouchMove(1, {600, 960});
  // Both fingers moved, which would normally give two pinches, but the first one destroys the
  // listener and the second must not follow.
  EXPECT_THAT(Frame(), ElementsAre("pinch 20"));
  EXPECT_TRUE(vesk::VeskTouchInputManager::list().empty());
}

// Notes how many listeners are registered at the moment the creation hook runs.
class InitRecorder : public VeskTouchInput {
 public:
  // Starts at a value that the test does not expect, so a hook that never ran would not pass for
  // an empty list.
  std::size_t registeredAtInit = 99;

 protected:
  void InitInputEvent() override { registeredAtInit = vesk::VeskTouchInputManager::list().size(); }
};

TEST_F(Gestures, TheCreationHookRunsBeforeRegistration) {
  auto* input = engine::SceneObject::Create("pad")->AddComponent<InitRecorder>();
  EXPECT_EQ(input->registeredAtInit, 0u);
  // Stops the test if the list is empty, because the next line reads its first entry.
  ASSERT_EQ(vesk::VeskTouchInputManager::list().size(), 1u);
  EXPECT_EQ(vesk::VeskTouchInputManager::list()[0].Get(), input);
}

}  // namespace
}  // namespace touchtest
