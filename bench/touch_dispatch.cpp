// One frame of 10 fingers through 20 touch listeners, on the manual clock:
// every finger moving (three of them gestures, the rest ignored by id), and
// every finger tapping (a press frame, then a release frame) into listeners
// that split the screen into areas and ask a GUI check. The same frames with
// no listeners give the engine's own share.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "vesk/input/VeskTouchInput.h"
#include "vesk/input/VeskTouchInputManager.h"

namespace touchbench {

constexpr double kFrameLength = 1.0 / 60;
constexpr int kFingers = 10;
constexpr int kListeners = 20;

using vesk::ScreenArea;
using vesk::VeskTouchInput;

// Listeners take these in turn by i % 9, so with 20 listeners FullScreen and Left are used three
// times and the other seven twice.
constexpr std::array<ScreenArea, 9> kAreas = {
    ScreenArea::FullScreen, ScreenArea::Left,       ScreenArea::Right,
    ScreenArea::Top,        ScreenArea::Bottom,     ScreenArea::TopLeft,
    ScreenArea::TopRight,   ScreenArea::BottomLeft, ScreenArea::BottomRight};

struct Counts {
  long presses = 0, moves = 0, releases = 0, pinches = 0, guiChecks = 0;
};

struct Rig {
  // The handlers below keep a pointer to this Rig, so it has to stay at one address while its
  // listeners can still fire. With splitAreas off, each listener covers the full screen and has no
  // GUI check.
  explicit Rig(int listeners, bool splitAreas) : input(player) {
    // Input and the touch manager are static state shared by the runs, so they are reset first, or
    // touches and listeners of an earlier run could be counted here.
    engine::Input::Reset();
    engine::Screen::SetSize(1080, 1920);
    vesk::VeskTouchInputManager::Reset();
    for (int i = 0; i < listeners; ++i) {
      VeskTouchInput* listener = VeskTouchInput::Get(engine::SceneObject::Create("pad"));
      listener->SetRetrictArea(splitAreas ? kAreas[i % kAreas.size()] : ScreenArea::FullScreen);
      listener->touchInputDownEventHandler = [this](engine::Vector2) { ++counts.presses; };
      listener->touchInputMoveEventHandler = [this](engine::Vector2) { ++counts.moves; };
      listener->touchInputMoveDeltaEventHandler = [this](engine::Vector2) { ++counts.moves; };
      listener->touchInputUpEventHandler = [this](engine::Vector2) { ++counts.releases; };
      listener->touchInputPinchEventHandler = [this](float) { ++counts.pinches; };
      if (splitAreas) {
        listener->checkGUIHandler = [this](engine::Vector2 pos) {
          ++counts.guiChecks;
          // The largest y from FingerAt is 190 * 9 + 30 = 1740, so the check is paid for but
          // answers false for each finger.
          return pos.y > 1800;
        };
      }
    }
    player.Step(kFrameLength);
  }
  ~Rig() {
    engine::Input::Reset();
    vesk::VeskTouchInputManager::Reset();
  }

  static engine::Vector2 FingerAt(int finger, float shift) {
    return {100.0f * static_cast<float>(finger) + 40 + shift,
            190.0f * static_cast<float>(finger) + 30};
  }

  Counts counts;
  // player comes before input, which is built from it and so has to be destroyed first.
  engine::Player player;
  engine::InputSystem input;
};

void MovingFingers(benchmark::State& state) {
  Rig rig(static_cast<int>(state.range(0)), false);
  engine::InputQueue& queue = engine::Input::Queue();
  // The fingers go down once, untimed, and are never lifted, so the timed frames hold moves only.
  for (int finger = 0; finger < kFingers; ++finger)
    queue.TouchDown(finger, Rig::FingerAt(finger, 0));
  rig.player.Step(kFrameLength);
  float shift = 0;
  for (auto _ : state) {
    // shift climbs to 21, then drops back to 0. Even fingers go right and odd ones left: at shift
    // 5 fingers 0 and 1 stand at x 45 and 135, 90 apart instead of 100, so the gap changes each
    // frame.
    shift = shift > 20 ? 0 : shift + 1;
    for (int finger = 0; finger < kFingers; ++finger) {
      queue.TouchMove(finger, Rig::FingerAt(finger, finger % 2 == 0 ? shift : -shift));
    }
    rig.player.Step(kFrameLength);
  }
  benchmark::DoNotOptimize(rig.counts.pinches);
  // Items are finger and listener pairs, 10 * 20 = 200 a frame. The max keeps the run without
  // listeners at 10 instead of 0.
  state.SetItemsProcessed(state.iterations() * kFingers *
                          std::max<std::int64_t>(1, state.range(0)));
  state.counters["pinches/frame"] =
      static_cast<double>(rig.counts.pinches) / static_cast<double>(state.iterations());
}
BENCHMARK(MovingFingers)->Arg(0)->Arg(kListeners)->Unit(benchmark::kMicrosecond);

// One iteration is two frames: all ten fingers down, then all up.
void TappingFingersInAreas(benchmark::State& state) {
  Rig rig(static_cast<int>(state.range(0)), true);
  engine::InputQueue& queue = engine::Input::Queue();
  for (auto _ : state) {
    for (int finger = 0; finger < kFingers; ++finger)
      queue.TouchDown(finger, Rig::FingerAt(finger, 0));
    rig.player.Step(kFrameLength);
    // The releases need a frame of their own, since the next iteration presses the same finger ids
    // again.
    for (int finger = 0; finger < kFingers; ++finger)
      queue.TouchUp(finger, Rig::FingerAt(finger, 0));
    rig.player.Step(kFrameLength);
  }
  benchmark::DoNotOptimize(rig.counts.presses);
  state.SetItemsProcessed(state.iterations() * 2 * kFingers *
                          std::max<std::int64_t>(1, state.range(0)));
  const double iterations = static_cast<double>(state.iterations());
  // Divided by iterations, not by fingers: the figure sums all ten fingers over all listeners.
  state.counters["presses/tap"] = static_cast<double>(rig.counts.presses) / iterations;
  state.counters["gui checks/tap"] = static_cast<double>(rig.counts.guiChecks) / iterations;
}
BENCHMARK(TappingFingersInAreas)->Arg(0)->Arg(kListeners)->Unit(benchmark::kMicrosecond);

}  // namespace touchbench

BENCHMARK_MAIN();
