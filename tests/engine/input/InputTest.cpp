/*
 * Checks how queued finger and key events become the per-frame state that Input reports. Events go
 * into the InputQueue, which refuses impossible finger sequences at once, and nothing shows in
 * Input until Frame() steps the player. When several events for one finger or key arrive together,
 * they are spread over successive frames so that game code sees each stage. Most tests therefore
 * queue events, step a frame, and compare the whole touch list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "InputTestSupport.h"
#include "support/ExpectError.h"

namespace inputtest {
namespace {

using engine::Input;
using engine::KeyCode;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;

// Builds an expected touch; the defaults describe a finger that did not move and a first tap.
Touch At(int id, TouchPhase phase, Vector2 position, Vector2 delta = {}, int taps = 1) {
  return {id, phase, position, delta, taps};
}

std::vector<Touch> Touches() { return Input::Touches(); }

TEST(InputQueue, RefusesFingersOutOfOrderNamingThem) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::function<void(engine::InputQueue&)> action;
    const char* message;
  };
  const std::vector<Case> cases = {
      {[](auto& q) {
         q.TouchMove(3, {1, 1});
       },
       "touch 3 moves but never began"},
      {[](auto& q) {
         q.TouchUp(0, {1, 1});
       },
       "touch 0 ends but never began"},
      {[](auto& q) {
         q.TouchCancel(2, {1, 1});
       },
       "touch 2 is cancelled but never began"},
      {[](auto& q) {
         q.TouchDown(1, {1, 1});
         q.TouchDown(1, {2, 2});
       },
       "touch 1 begins while it is already down"},
      {[](auto& q) {
         q.TouchDown(1, {1, 1});
         q.TouchUp(1, {1, 1});
         q.TouchMove(1, {2, 2});
       },
       "touch 1 moves but never began"},
      {[](auto& q) {
         q.TouchDown(-1, {1, 1});
       },
       "A finger id cannot be negative: -1"},
      {[&](auto& q) {
         q.TouchDown(0, {nan, 1});
       },
       "touch 0 has a position that is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case gets a new queue, because a finger left down by one case would change which error
    // the next one meets.
    engine::InputQueue queue;
    vesktest::ExpectError<std::invalid_argument>([&] { c.action(queue); }, c.message);
  }
  // A finger may begin again once it has lifted.
  engine::InputQueue queue;
  queue.TouchDown(0, {1, 1});
  queue.TouchUp(0, {1, 1});
  queue.TouchDown(0, {5, 5});
  EXPECT_TRUE(queue.IsDown(0));
  // The queue tracks fingers as events are added, so IsDown was already true before this drain.
  // Draining returns all three events: down, up, down.
  EXPECT_EQ(queue.Drain().size(), 3u);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class TouchFrames : public InputTest {};

// Both events are queued before the first frame, yet the lift is held back for one frame.
// Otherwise the touch would begin and end unseen. The finger leaves the list in the frame after
// Ended.
TEST_F(TouchFrames, AQuickTapIsABeganFrameAndAnEndedFrame) {
  Queue().TouchDown(0, {100, 200});
  Queue().TouchUp(0, {100, 200});
  Frame();
  EXPECT_EQ(Touches(), std::vector<Touch>{At(0, TouchPhase::Began, {100, 200})});
  Frame();
  EXPECT_EQ(Touches(), std::vector<Touch>{At(0, TouchPhase::Ended, {100, 200})});
  Frame();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(TouchFrames, MovesWithinAFrameAddUpAndAStillFingerIsStationary) {
  Queue().TouchDown(0, {10, 10});
  Frame();
  Queue().TouchMove(0, {15, 10});
  Queue().TouchMove(0, {25, 30});
  Frame();
  // The delta covers the whole frame, not the last move: from (10, 10) to (25, 30) is (15, 20).
  EXPECT_EQ(Touches(), std::vector<Touch>{At(0, TouchPhase::Moved, {25, 30}, {15, 20})});
  Frame();
  EXPECT_EQ(Touches(), std::vector<Touch>{At(0, TouchPhase::Stationary, {25, 30})});
  // Moved and lifted in one frame: the move is seen first, the lift next.
  Queue().TouchMove(0, {30, 30});
  Queue().TouchUp(0, {30, 30});
  Frame();
  EXPECT_EQ(Touches(), std::vector<Touch>{At(0, TouchPhase::Moved, {30, 30}, {5, 0})});
  Frame();
  EXPECT_EQ(Touches(), std::vector<Touch>{At(0, TouchPhase::Ended, {30, 30})});
}

TEST_F(TouchFrames, FingersAreListedInTheOrderTheyBegan) {
  Queue().TouchDown(1, {500, 500});
  Queue().TouchDown(0, {100, 100});
  Frame();
  EXPECT_EQ(Touches(), (std::vector<Touch>{At(1, TouchPhase::Began, {500, 500}),
                                           At(0, TouchPhase::Began, {100, 100})}));
  Queue().TouchMove(0, {90, 100});
  Queue().TouchCancel(1, {500, 500});
  Frame();
  EXPECT_EQ(Touches(), (std::vector<Touch>{At(1, TouchPhase::Canceled, {500, 500}),
                                           At(0, TouchPhase::Moved, {90, 100}, {-10, 0})}));
  Queue().TouchDown(2, {300, 300});
  Frame();
  // Finger 1 was listed as Canceled for one frame and is now gone, so finger 0 moves up to the
  // first place and the new finger goes to the end.
  EXPECT_EQ(Touches(), (std::vector<Touch>{At(0, TouchPhase::Stationary, {90, 100}),
                                           At(2, TouchPhase::Began, {300, 300})}));
  // The argument is a position in the list, not a finger id: position 1 holds finger 2.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  vesktest::ExpectError<std::out_of_range>([] { Input::GetTouch(2); }, "Index out of bounds.");
  EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
}

TEST_F(TouchFrames, QuickNearTapsCountOn) {
  struct Case {
    const char* name;
    double pause;  // between the first tap's end and the second's start
    Vector2 second;
    int taps;
  };
  const Case cases[] = {
      {"quick and near", 0.1, {110, 100}, 2},
      {"too late", 0.6, {100, 100}, 1},
      {"too far", 0.1, {200, 100}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the tap of the previous case, which could otherwise raise this case's count.
    engine::Input::Reset();
    Queue().TouchDown(0, {100, 100});
    Queue().TouchUp(0, {100, 100});
    Frame();
    Frame();  // ended
    // The following Frame() adds one more frame of time, so that frame is taken off here. For a
    // pause of 0.1 s this steps about 0.067 s, and the next frame's 0.033 s completes it.
    player.Step(c.pause - kFrame);
    Queue().TouchDown(0, c.second);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).tapCount, c.taps);
    // Lifts the finger and runs the frames in which it ends and disappears.
    Queue().TouchUp(0, c.second);
    Frame();
    Frame();
  }
  // A third quick tap counts three.
  engine::Input::Reset();
  for (int tap = 1; tap <= 3; ++tap) {
    Queue().TouchDown(0, {50, 50});
    Queue().TouchUp(0, {50, 50});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).tapCount, tap);
    Frame();
  }
}

TEST_F(TouchFrames, AKeyPressedAndReleasedInOneFrameIsStillSeen) {
  Queue().KeyDown(KeyCode::Escape);
  Queue().KeyUp(KeyCode::Escape);
  // Queued keys have no effect on Input until a frame is stepped.
  EXPECT_FALSE(Input::AnyKeyDown());
  Frame();
  // The release is already queued but waits for the next frame, so the key counts as held for one
  // full frame. Down is true only in this frame and up only in the next.
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::AnyKeyDown());
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Return));
  Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::AnyKeyDown());
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  // Held over frames; a second down while held changes nothing.
  Queue().KeyDown(KeyCode::Escape);
  Frame();
  Queue().KeyDown(KeyCode::Escape);
  Frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

// Fails on its first pump only.
class BrokenSource : public engine::InputSource {
 public:
  int pumps = 0;
  void Pump(engine::InputQueue& queue) override {
    // Finger 7 was never put down, so the queue throws and the key press below is skipped on the
    // first pump. The counter goes up before the throw, so failed pumps are counted too.
    if (++pumps == 1) queue.TouchMove(7, {0, 0});
    queue.KeyDown(KeyCode::Space);
  }
};

TEST_F(TouchFrames, ASourceThatFailsIsReportedAndTheFrameGoesOn) {
  auto source = std::make_shared<BrokenSource>();
  input.AddSource(source);
  Queue().TouchDown(0, {1, 1});
  // The source's exception goes to the console as an error, and the touch queued by the test must
  // still arrive in this same frame.
  Frame();
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error),
            std::vector<std::string>{"touch 7 moves but never began"});
  EXPECT_EQ(Input::TouchCount(), 1);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  input.RemoveSource(source);
  Frame();
  // The removed source was not pumped in the last frame. The test's own pointer keeps it alive for
  // this check.
  EXPECT_EQ(source->pumps, 2);
}

}  // namespace
}  // namespace inputtest
