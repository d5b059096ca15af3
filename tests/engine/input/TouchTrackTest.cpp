/*
 * Parses touch tracks from text, checks the events or the error that result, and then replays one
 * track through the input system. The parsing tests go straight from text or a file to entries
 * holding a time, an event and a source line number. The replay test wraps a parsed track in a
 * source, adds it to the input, and steps frames while sampling touches and a key after each step.
 * One sample track serves the parsing, loading and replay tests, so changing its times, lines or
 * positions shifts expectations in all three.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "engine/input/TouchTrack.h"
#include "engine/input/TouchTrackError.h"
#include "engine/input/TouchTrackSource.h"
#include "support/ExpectError.h"
#include "support/TempDir.h"

namespace inputtest {
namespace {

using engine::InputEvent;
using engine::KeyCode;
using engine::TouchPhase;
using engine::TouchTrack;
using engine::TouchTrackError;
using Kind = engine::InputEvent::Kind;

constexpr const char* kPinch = R"(# two fingers spread apart
0.00 down 0 500 400
0.00 down 1 600 400
0.05   move 0 490 400
0.05	move 1 610 400

0.10 up 1 610 400
0.10 up 0 490 400
0.20 key escape down
0.30 key escape up
)";

TEST(TouchTrack, ReadsTimedTouchesAndKeys) {
  const TouchTrack track = TouchTrack::Parse(kPinch, "pinch.txt");
  const auto& entries = track.Entries();
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_EQ(entries[0], (TouchTrack::Entry{0.0, {Kind::TouchDown, 0, {500, 400}}, 2}));
  EXPECT_EQ(entries[3], (TouchTrack::Entry{0.05, {Kind::TouchMove, 1, {610, 400}}, 5}));
  // The blank line before this event makes its line number 7 although it is the fifth entry, so
  // numbering must follow the text and not the entry count.
  EXPECT_EQ(entries[4], (TouchTrack::Entry{0.10, {Kind::TouchUp, 1, {610, 400}}, 7}));
  EXPECT_EQ(entries[6].event, (InputEvent{Kind::KeyDown, 0, {}, KeyCode::Escape}));
  EXPECT_EQ(entries[7].time, 0.30);
}

TEST(TouchTrack, AMalformedLineIsAnErrorNamingIt) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"0 down 0 1 2\n0.1 drag 0 1 2",
       "t.txt:2: unknown action 'drag' (down, move, up, cancel or key)"},
      {"abc down 0 1 2", "t.txt:1: time 'abc' is not a number"},
      {"0.5 down 0 1 2\n0.4 up 0 1 2", "t.txt:2: time 0.4 goes back"},
      {"-1 down 0 1 2", "t.txt:1: time -1 is before the start"},
      {"0 down 0 1", "t.txt:1: a touch line is: time down FINGER X Y"},
      {"0 down 0 1 2 3", "t.txt:1: a touch line is: time down FINGER X Y"},
      {"0 down x 1 2", "t.txt:1: finger id 'x' is not a whole number of 0 or more"},
      {"0 down -2 1 2", "t.txt:1: finger id '-2' is not a whole number of 0 or more"},
      {"0 down 0 1 y", "t.txt:1: y 'y' is not a number"},
      {"0 down 0 nan 2", "t.txt:1: x 'nan' is not a number"},
      {"# one\n\n0 move 3 1 2", "t.txt:3: touch 3 moves but never began"},
      {"0 up 1 1 2", "t.txt:1: touch 1 ends but never began"},
      {"0 cancel 1 1 2", "t.txt:1: touch 1 is cancelled but never began"},
      {"0 down 1 1 2\n0 down 1 3 4", "t.txt:2: touch 1 begins while it is down"},
      {"0 key home down", "t.txt:1: unknown key 'home'"},
      {"0 key escape held", "t.txt:1: a key goes 'down' or 'up', not 'held'"},
      {"0 key escape", "t.txt:1: a key line is: time key NAME down|up"},
      {"0.5", "t.txt:1: a line is: time action ..."},
  };
  for (const Case& c : cases) {
    // The trace adds the row's text to a failure, since all rows share the same assertion.
    SCOPED_TRACE(c.text);
    vesktest::ExpectError<TouchTrackError>([&] { TouchTrack::Parse(c.text, "t.txt"); }, c.message);
  }
}

TEST(TouchTrack, LoadsAFileAndNamesItInErrors) {
  vesktest::TempDir dir;
  EXPECT_EQ(TouchTrack::Load(dir.Write("ok.txt", kPinch)).Entries().size(), 8u);
  // The second line has neither finger nor position, yet the unknown action is what gets reported,
  // so the action is checked before the number of fields.
  vesktest::ExpectError<TouchTrackError>(
      [&] { TouchTrack::Load(dir.Write("bad.txt", "0 down 0 1 2\n0 jump")); },
      "bad.txt:2: unknown action 'jump' (down, move, up, cancel or key)");
  // Only the start of the message is matched because the temporary folder's path differs between
  // runs.
  vesktest::ExpectError<TouchTrackError>([&] { TouchTrack::Load(dir.Path() / "missing.txt"); },
                                         testing::StartsWith("cannot read the touch track "));
}

// GoogleTest requires all tests of a suite to share one fixture class, so the replay needs a suite
// name apart from the plain tests above.
class TouchTrackReplay : public InputTest {};

// Each event reaches the first frame whose real time has come to it, so the
// same track gives the same frames on every run.
TEST_F(TouchTrackReplay, EventsArriveInTheFrameTheirTimeFallsIn) {
  // The test keeps its own shared pointer so that it can still ask the source whether it has
  // finished after adding it to the input.
  auto source = std::make_shared<engine::TouchTrackSource>(TouchTrack::Parse(kPinch, "pinch"));
  input.AddSource(source);
  std::vector<std::vector<engine::Touch>> frames;
  std::vector<bool> backHeld;
  for (int i = 0; i < 12; ++i) {
    // The state is sampled after the step, so index i holds what frame i + 1 showed.
    Frame();
    frames.push_back(engine::Input::Touches());
    backHeld.push_back(engine::Input::GetKey(KeyCode::Escape));
  }
  // Frames end at 1/30, 2/30, ...: 0.00 falls in frame 1, 0.05 in frame 2,
  // 0.10 in frame 3, the key from 0.20 (frame 6) to 0.30 (frame 9).
  ASSERT_EQ(frames[0].size(), 2u);
  EXPECT_EQ(frames[0][0].phase, TouchPhase::Began);
  EXPECT_EQ(frames[0][1].phase, TouchPhase::Began);
  ASSERT_EQ(frames[1].size(), 2u);
  // Finger 0 goes from x 500 to 490 and finger 1 from 600 to 610, giving deltas of -10 and 10.
  EXPECT_EQ(frames[1][0].deltaPosition, (engine::Vector2{-10, 0}));
  EXPECT_EQ(frames[1][1].deltaPosition, (engine::Vector2{10, 0}));
  // Moved in frame 2, so the lifts of 0.10 show in frame 3.
  ASSERT_EQ(frames[2].size(), 2u);
  EXPECT_EQ(frames[2][0].phase, TouchPhase::Ended);
  EXPECT_EQ(frames[2][1].phase, TouchPhase::Ended);
  // An ended touch is reported for one frame only, so the list is empty in the next.
  EXPECT_TRUE(frames[3].empty());
  // The key goes down in frame 6 and up in frame 9, so indexes 5, 6 and 7 are true and index 8 is
  // already false.
  EXPECT_EQ(backHeld, (std::vector<bool>{false, false, false, false, false, true, true, true, false,
                                         false, false, false}));
  EXPECT_TRUE(source->Finished());
}

}  // namespace
}  // namespace inputtest
