/*
 * Checks when a held Escape key raises the back event. Tests queue key and touch input, step
 * frames of a chosen length and record when the listener's handler is called. An event needs more
 * than 0.2 s of unscaled time since the last one, no finger on the screen and the Android
 * platform. The repeat therefore falls on a frame boundary and its spacing depends on the frame
 * rate.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TouchTestSupport.h"

namespace touchtest {
namespace {

using engine::KeyCode;
using testing::ElementsAre;
using testing::IsEmpty;
using vesk::VeskTouchInput;

class BackButton : public TouchTest {
 protected:
  // Unscaled times of the back events while the key is held for `frames`
  // frames of `frame` seconds.
  std::vector<double> HoldBack(int frames, double frame) {
    std::vector<double> times;
    // The handler refers to the local `times`, so it must be replaced before a later frame can
    // raise another back event.
    listener->backButtonEventHandler = [&times] { times.push_back(engine::Time::UnscaledTime()); };
    Queue().KeyDown(KeyCode::Escape);
    for (int i = 0; i < frames; ++i) Frame(frame);
    Queue().KeyUp(KeyCode::Escape);
    // The release is only queued until a frame runs, so these frames deliver it before the times
    // are returned.
    Frame(frame);
    Frame(frame);
    return times;
  }

  VeskTouchInput* listener = Listener();
};

class BackButtonRate : public BackButton, public testing::WithParamInterface<double> {};

TEST_P(BackButtonRate, HeldItRepeatsJustOverEveryFifthOfASecond) {
  const double frame = 1 / GetParam();
  const double tolerance = engine::Time::kTolerance;
  const int frames = static_cast<int>(std::lround(2 * GetParam()));  // two seconds
  const std::vector<double> times = HoldBack(frames, frame);
  ASSERT_FALSE(times.empty());
  // More than 0.2 s apart, and no later than the first frame past that.
  EXPECT_GT(times.front(), 0.2 + tolerance);
  EXPECT_LE(times.front(), 0.2 + frame + tolerance);
  for (std::size_t i = 1; i < times.size(); ++i) {
    SCOPED_TRACE(i);
    const double gap = times[i] - times[i - 1];
    EXPECT_GT(gap, 0.2 + tolerance);
    EXPECT_LE(gap, 0.2 + frame + tolerance);
  }
  // The widest allowed gap sets the least number of events: at 30 frames per second, 2 / 0.2333 =
  // 8.57, so at least 8.
  EXPECT_GE(times.size(), static_cast<std::size_t>(2 / (0.2 + frame)));
  EXPECT_DOUBLE_EQ(listener->lastTime(), times.back());
}

// At 20 frames per second 0.2 s is exactly 4 frames, and as the gap must be longer, the event
// comes on the fifth. At 144 it is 28.8 frames, so the 29th.
INSTANTIATE_TEST_SUITE_P(FrameRates, BackButtonRate, testing::Values(20.0, 30.0, 60.0, 144.0));

TEST_F(BackButton, AKeyPressFromATrackRaisesTheEventAndItsRepeat) {
  Play("0.000 key escape down\n0.500 key escape up\n");
  std::vector<int> frames;
  listener->backButtonEventHandler = [&frames] { frames.push_back(engine::Time::FrameCount()); };
  // 30 frames run past the release at 0.5 s, so a repeat on frame 21 would show up here as a
  // failure.
  for (int i = 0; i < 30; ++i) Frame();
  // Frame 7 ends at 0.233 s, the first past 0.2 s; frame 14 the next.
  EXPECT_THAT(frames, ElementsAre(7, 14));
}

TEST_F(BackButton, NothingWhileAFingerIsDown) {
  Queue().TouchDown(0, {100, 100});
  Frame();
  Queue().KeyDown(KeyCode::Escape);
  for (int i = 0; i < 20; ++i) EXPECT_THAT(Frame(), IsEmpty());
  Queue().TouchUp(0, {100, 100});
  // The frame that delivers the release still counts as touched, so no back event comes with it.
  EXPECT_THAT(Frame(), ElementsAre("up 100 100"));
  // The first frame without touches.
  EXPECT_THAT(Frame(), ElementsAre("back"));
}

TEST_F(BackButton, OnlyOnAndroid) {
  for (auto platform :
       {engine::RuntimePlatform::IPhonePlayer, engine::RuntimePlatform::WindowsPlayer,
        engine::RuntimePlatform::LinuxEditor}) {
    SCOPED_TRACE(engine::RuntimePlatformName(platform));
    engine::Application::SetPlatform(platform);
    EXPECT_THAT(HoldBack(30, kFrame), IsEmpty());
  }
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  // At least four, since time has passed in the earlier holds and the first event may come before
  // the seventh frame.
  EXPECT_THAT(HoldBack(30, kFrame), testing::SizeIs(testing::Ge(4u)));
}

TEST_F(BackButton, KeepsRepeatingWhileTheGameIsStoppedByTimeScale) {
  engine::Time::SetTimeScale(0);
  // Frames 7, 14, 21 and 28 of 1/30 s.
  EXPECT_EQ(HoldBack(30, kFrame).size(), 4u);
  engine::Time::SetTimeScale(1);
}

TEST_F(BackButton, AnUnsetHandlerIsSkipped) {
  listener->backButtonEventHandler = nullptr;
  Queue().KeyDown(KeyCode::Escape);
  for (int i = 0; i < 10; ++i) Frame();
  // The repeat clock moves on even with no handler to call: frame 7, at 0.233 s, sets it.
  EXPECT_GT(listener->lastTime(), 0.2);
}

}  // namespace
}  // namespace touchtest
