/*
 * Turns the engine's touch list into down, move, up, cancel and pinch calls for a main finger and
 * a second finger. Update sends each touch to StepTouch, which picks Press, Move or Lift by phase;
 * a frame without touches polls the back button instead. These steps share the two finger ids,
 * which are cleared before an up or cancel handler runs, so the handler already sees the gesture
 * as over. The listener is registered with the manager from Awake until OnDestroy.
 */
#include "vesk/input/VeskTouchInput.h"

#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "vesk/input/VeskTouchInputManager.h"

namespace vesk {
namespace {

// A handler may replace itself while it runs, so it runs from a copy.
template <typename Handler, typename... Args>
void Call(const Handler& handler, Args... args) {
  if (!handler) return;
  Handler running = handler;
  running(args...);
}

float Distance(engine::Vector2 a, engine::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The result points into the given vector and holds only while that vector is unchanged.
const engine::Touch* FindTouch(const std::vector<engine::Touch>& touches, std::int32_t fingerId) {
  for (const engine::Touch& touch : touches) {
    if (touch.fingerId == fingerId) return &touch;
  }
  return nullptr;
}

}  // namespace

VeskTouchInput* VeskTouchInput::Get(engine::SceneObject* go) {
  if (go == nullptr) return nullptr;
  if (auto* input = go->GetComponent<VeskTouchInput>()) return input;
  return go->AddComponent<VeskTouchInput>();
}

bool VeskTouchInput::CheckPosition(engine::Vector2 pos) const {
  // Tested before the area, because FullScreen would accept any point even for a listener that is
  // going away or inactive.
  if (IsDestroyed() || IsBeingDestroyed()) return false;
  const engine::SceneObject* go = GetSceneObject();
  if (go == nullptr || !go->ActiveSelf()) return false;
  return ScreenAreaContains(retrictArea_, pos, static_cast<float>(engine::Screen::Width()),
                            static_cast<float>(engine::Screen::Height()));
}

bool VeskTouchInput::CheckGUI(engine::Vector2 pos) {
  if (!checkGUIHandler) return false;
  // Copied for the same reason as in Call, which can't be used here because it drops the result.
  TouchCheckGUI running = checkGUIHandler;
  return running(pos);
}

void VeskTouchInput::ResetAllTouchInfo(bool notify) {
  // Read before the ids are cleared, since afterwards there would be no sign that a gesture was
  // running. Without one, no up is sent even when notify is true.
  const bool wasTracking = Tracking();
  mainFingerId_ = kNoFinger;
  subFingerId_ = kNoFinger;
  if (notify && wasTracking) Call(touchInputUpEventHandler, engine::Vector2{0, 0});
}

void VeskTouchInput::Awake() {
  InitInputEvent();
  VeskTouchInputManager::RegisterTouchInput(this);
}

void VeskTouchInput::OnDestroy() { VeskTouchInputManager::UnregisterTouchInput(this); }

// Runs on pausing and on resuming alike; a reset that finds no gesture calls no handler.
void VeskTouchInput::OnApplicationPause(bool /*paused*/) { ResetAllTouchInfo(true); }

void VeskTouchInput::Update() {
  const std::vector<engine::Touch>& touches = engine::Input::Touches();
  if (touches.empty()) {
    // With no touches left, the ids are dropped without calling a handler.
    mainFingerId_ = kNoFinger;
    subFingerId_ = kNoFinger;
    StepBackButton();
    return;
  }
  // Handlers may destroy this listener; its remaining touches are then dropped.
  for (std::size_t i = 0; i < touches.size() && !IsDestroyed(); ++i) StepTouch(touches[i]);
}

void VeskTouchInput::StepBackButton() {
  if (engine::Application::Platform() != engine::RuntimePlatform::Android) return;
  if (!engine::Input::GetKey(engine::KeyCode::Escape)) return;
  // Unscaled, so the key keeps repeating while the game is paused by a zero
  // time scale.
  const double now = engine::Time::UnscaledTime();
  // The key is polled as held, so this gap sets the repeat rate. A gap equal to the limit still
  // waits.
  if (now - lastTime_ <= kBackButtonRepeatSeconds + engine::Time::kTolerance) return;
  lastTime_ = now;
  Call(backButtonEventHandler);
}

void VeskTouchInput::StepTouch(engine::Touch touch) {
  // Skips the touch in all its phases, so such a finger can't become main or second.
  if (touch.fingerId >= kFingerLimit) return;
  switch (touch.phase) {
    case engine::TouchPhase::Began:
      Press(touch);
      break;
    case engine::TouchPhase::Moved:
      if (Tracking()) Move(touch);
      break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled:
      Lift(touch);
      break;
    case engine::TouchPhase::Stationary:
      break;
  }
}

void VeskTouchInput::Press(const engine::Touch& touch) {
  // The GUI check comes first, so its handler is asked about every beginning touch that gets here,
  // even one outside the area.
  if (CheckGUI(touch.position) || !CheckPosition(touch.position)) return;
  if (Tracking()) {
    // A later finger takes the second place without a down call: with 0 as main and 1 as second,
    // pressing 2 makes 2 the second.
    subFingerId_ = touch.fingerId;
    return;
  }
  mainFingerId_ = touch.fingerId;
  Call(touchInputDownEventHandler, touch.position);
}

void VeskTouchInput::Move(const engine::Touch& touch) {
  // A pinch replaces the plain move calls, so a handler gets no drag while two fingers are down.
  if (Pinching()) {
    Pinch();
    return;
  }
  if (touch.fingerId != mainFingerId_) return;
  Call(touchInputMoveEventHandler, touch.position);
  Call(touchInputMoveDeltaEventHandler, touch.deltaPosition);
}

void VeskTouchInput::Pinch() {
  const std::vector<engine::Touch>& touches = engine::Input::Touches();
  const engine::Touch* first = FindTouch(touches, mainFingerId_);
  const engine::Touch* second = FindTouch(touches, subFingerId_);
  // The distance needs both fingers in this frame's list.
  if (first == nullptr || second == nullptr) return;
  const float now = Distance(first->position, second->position);
  // Earlier positions are rebuilt from the deltas. Fingers at x = 100 and 400 with deltas -10 and
  // 20 are 300 apart now and were at 110 and 380, 270 apart, so the handler gets 30.
  const float before =
      Distance(first->position - first->deltaPosition, second->position - second->deltaPosition);
  Call(touchInputPinchEventHandler, now - before);
}

void VeskTouchInput::Lift(const engine::Touch& touch) {
  if (Tracking() && touch.fingerId == mainFingerId_) {
    // Lifting the main finger ends the whole gesture. A second finger still down doesn't take
    // over; it must be pressed again to count.
    mainFingerId_ = kNoFinger;
    subFingerId_ = kNoFinger;
    const bool ended = touch.phase == engine::TouchPhase::Ended;
    Call(ended ? touchInputUpEventHandler : touchInputCancelEventHandler, touch.position);
    return;
  }
  // A finger that was never part of the gesture leaves the pinch alone.
  if (touch.fingerId == subFingerId_) subFingerId_ = kNoFinger;
}

}  // namespace vesk
