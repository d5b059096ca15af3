/*
 * Feeds hand-made SDL events to SdlInputTranslator and compares what it puts in the InputQueue.
 * Mouse and finger events both become touches with small ids, measured in screen pixels from the
 * lower left, whereas SDL measures from the upper left. The helpers build one event each, and the
 * fixture fixes the screen at 1280 by 720, on which the expected coordinates rest. No SDL window
 * or event loop is involved.
 */
#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "engine/input/sdl/SdlInputTranslator.h"

namespace inputtest {
namespace {

using engine::InputEvent;
using engine::KeyCode;
using engine::Vector2;
using Kind = engine::InputEvent::Kind;

// The event starts zeroed, so fields not set here are 0. The last argument is the mouse id, which
// tells a real mouse from SDL's touch-made one.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event event{};
  event.button.type = type;
  event.button.button = button;
  event.button.which = which;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event event{};
  event.motion.type = SDL_MOUSEMOTION;
  event.motion.which = which;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

// SDL gives finger positions as fractions of the window, 0 to 1, not as pixels. The default device
// id is an ordinary one, different from SDL_MOUSE_TOUCHID.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
  SDL_Event event{};
  event.tfinger.type = type;
  event.tfinger.touchId = device;
  event.tfinger.fingerId = finger;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

// A non-zero repeat marks the key events that SDL sends while a key is held down.
SDL_Event Key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
  SDL_Event event{};
  event.key.type = type;
  event.key.repeat = repeat;
  event.key.keysym.sym = code;
  return event;
}

class SdlInputTranslatorTest : public ::testing::Test {
 protected:
  SdlInputTranslatorTest() : translator(queue) { engine::Screen::SetSize(1280, 720); }
  ~SdlInputTranslatorTest() override { engine::Screen::Reset(); }

  // Declared before translator because the translator is constructed with it.
  engine::InputQueue queue;
  engine::SdlInputTranslator translator;
};

// The vertical axis is turned over as 719 - y: 20 becomes 699, 0 becomes 719 and 719 becomes 0.
// Motion before the press and the right button during it must add nothing, so five events yield
// three.
TEST_F(SdlInputTranslatorTest, TheLeftMouseButtonIsOneTouchFromTheLowerLeft) {
  translator.Translate(MouseMotion(5, 5));  // no button held: no touch
  translator.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
  translator.Translate(MouseMotion(30, 0));
  translator.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 30, 0, SDL_BUTTON_RIGHT));
  translator.Translate(MouseButton(SDL_MOUSEBUTTONUP, 30, 719));
  EXPECT_EQ(queue.Drain(), (std::vector<InputEvent>{{Kind::TouchDown, 0, {10, 699}},
                                                    {Kind::TouchMove, 0, {30, 719}},
                                                    {Kind::TouchUp, 0, {30, 0}}}));
}

// The window is half the screen in each direction. Horizontally 320 doubles to 640. Vertically the
// flip comes first, 359 - 179 = 180, and then doubles to 360; scaling before flipping would give
// 719 - 358 = 361.
TEST_F(SdlInputTranslatorTest, AWindowOfAnotherSizeIsScaledToTheScreen) {
  translator.SetWindowSize(640, 360);
  translator.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 320, 179));
  EXPECT_EQ(queue.Drain(), (std::vector<InputEvent>{{Kind::TouchDown, 0, {640, 360}}}));
}

// SDL's finger ids can be large, so each finger gets the smallest id not in use. Finger 1003 takes
// 0 because 1001 has lifted, although id 1 is still down. Position (0.25, 0.25) becomes 0.25 *
// 1280 = 320 and 0.75 * 720 = 540. Moves of an unknown finger are dropped, since the queue would
// throw on them.
TEST_F(SdlInputTranslatorTest, FingersGetTheLowestFreeIdsAndScreenPixels) {
  translator.Translate(Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.25f));
  translator.Translate(Finger(SDL_FINGERDOWN, 1002, 0.5f, 0.5f));
  translator.Translate(Finger(SDL_FINGERMOTION, 1002, 0.75f, 0.5f));
  translator.Translate(Finger(SDL_FINGERUP, 1001, 0.25f, 0.25f));
  translator.Translate(Finger(SDL_FINGERDOWN, 1003, 1.0f, 1.0f));    // takes the freed id 0
  translator.Translate(Finger(SDL_FINGERMOTION, 4444, 0.1f, 0.1f));  // never seen going down
  EXPECT_EQ(queue.Drain(), (std::vector<InputEvent>{{Kind::TouchDown, 0, {320, 540}},
                                                    {Kind::TouchDown, 1, {640, 360}},
                                                    {Kind::TouchMove, 1, {960, 360}},
                                                    {Kind::TouchUp, 0, {320, 540}},
                                                    {Kind::TouchDown, 0, {1280, 0}}}));
}

// SDL can mirror touches as mouse events and mouse events as touches, marking the copies with
// SDL_TOUCH_MOUSEID and SDL_MOUSE_TOUCHID. The marked copies are ignored, or one press would
// arrive as two touches.
TEST_F(SdlInputTranslatorTest, TouchesAreNotCountedTwiceAsMouseEventsOrTheOtherWayRound) {
  translator.Translate(
      MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  translator.Translate(MouseMotion(20, 20, SDL_TOUCH_MOUSEID));
  translator.Translate(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
  EXPECT_TRUE(queue.Drain().empty());
  // The mouse and a finger together are two touches.
  translator.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 719));
  translator.Translate(Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
  // The mouse takes its id from the same pool as the fingers, so the finger that follows it gets
  // 1.
  EXPECT_EQ(queue.Drain(), (std::vector<InputEvent>{{Kind::TouchDown, 0, {0, 0}},
                                                    {Kind::TouchDown, 1, {640, 360}}}));
}

// Six events give four entries: the repeated press is dropped, and F1 has no counterpart in the
// queue. Both the back key and Escape arrive as KeyCode::Escape.
TEST_F(SdlInputTranslatorTest, EscapeAndTheBackKeyAreEscapeAndRepeatsAreDropped) {
  translator.Translate(Key(SDL_KEYDOWN, SDLK_AC_BACK));
  translator.Translate(Key(SDL_KEYDOWN, SDLK_AC_BACK, 1));
  translator.Translate(Key(SDL_KEYUP, SDLK_AC_BACK));
  translator.Translate(Key(SDL_KEYDOWN, SDLK_ESCAPE));
  translator.Translate(Key(SDL_KEYDOWN, SDLK_F1));
  translator.Translate(Key(SDL_KEYDOWN, SDLK_RETURN));
  EXPECT_EQ(queue.Drain(), (std::vector<InputEvent>{{Kind::KeyDown, 0, {}, KeyCode::Escape},
                                                    {Kind::KeyUp, 0, {}, KeyCode::Escape},
                                                    {Kind::KeyDown, 0, {}, KeyCode::Escape},
                                                    {Kind::KeyDown, 0, {}, KeyCode::Return}}));
}

TEST_F(SdlInputTranslatorTest, LosingFocusCancelsEveryFingerDown) {
  translator.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
  translator.Translate(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
  // Discards the two presses so that the final comparison holds only what follows the loss of
  // focus.
  queue.Drain();
  SDL_Event focus{};
  focus.window.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  translator.Translate(focus);
  translator.Translate(Finger(SDL_FINGERUP, 5, 0.5f, 0.5f));  // already cancelled
  translator.Translate(MouseButton(SDL_MOUSEBUTTONUP, 100, 100));
  // The cancels carry the last known positions: the mouse at (100, 719 - 100 = 619) and the finger
  // at mid-screen. The two lifts that come later add nothing, because their touches have already
  // ended and the queue would refuse a second end.
  EXPECT_EQ(queue.Drain(), (std::vector<InputEvent>{{Kind::TouchCancel, 0, {100, 619}},
                                                    {Kind::TouchCancel, 1, {640, 360}}}));
  EXPECT_FALSE(queue.IsDown(0));
}

}  // namespace
}  // namespace inputtest
