#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/input/Touch.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Forward.h"
#include "vesk/input/ScreenArea.h"

namespace vesk {

// Turns this frame's touches into gesture events for the scripts: press,
// move, move delta, release, cancel, two-finger pinch, and the Android back
// key. Listens only in its screen area and ignores presses that the GUI
// check claims. Fingers 0, 1 and 2 count; the first accepted finger is the
// tracked one, the last other accepted finger the second one. Registers with
// VeskTouchInputManager while it lives. Main thread only.
//
// The handler fields are plain members that the host or the binding layer
// assigns; an empty handler is skipped.
class VeskTouchInput : public engine::Behaviour {
 public:
  using TouchInputEvent = std::function<void(engine::Vector2 pos)>;
  using TouchInputPinchEvent = std::function<void(float d)>;
  using TouchCheckGUI = std::function<bool(engine::Vector2 pos)>;
  using BackButtonEvent = std::function<void()>;

  static constexpr std::int32_t kNoFinger = -1;
  // Fingers with this id or a higher one are not gestures.
  static constexpr std::int32_t kFingerLimit = 3;
  // Holding the back key repeats its event after more than this many seconds.
  static constexpr double kBackButtonRepeatSeconds = 0.2;
  static constexpr float kDefaultMouseWheelSpeed = 10;

  TouchInputEvent touchInputDownEventHandler;
  TouchInputEvent touchInputMoveEventHandler;
  TouchInputEvent touchInputMoveDeltaEventHandler;
  TouchInputEvent touchInputUpEventHandler;
  TouchInputEvent touchInputCancelEventHandler;
  TouchInputPinchEvent touchInputPinchEventHandler;
  TouchCheckGUI checkGUIHandler;
  BackButtonEvent backButtonEventHandler;
  // Kept for the scripts; no gesture reads it.
  float mouseWheelSpeed = kDefaultMouseWheelSpeed;

  // The listener on `go`, added when it has none; nullptr for no object.
  static VeskTouchInput* Get(engine::SceneObject* go);

  void SetRetrictArea(ScreenArea area) { retrictArea_ = area; }
  ScreenArea retrictArea() const { return retrictArea_; }
  std::int32_t mainFingerId() const { return mainFingerId_; }
  std::int32_t subFingerId() const { return subFingerId_; }
  // Unscaled game time of the last back-key event.
  double lastTime() const { return lastTime_; }

  // Whether `pos` is in this listener's area; false once it is destroyed or
  // its own object is inactive.
  bool CheckPosition(engine::Vector2 pos) const;
  // Whether `pos` is over the user interface: the GUI handler's answer,
  // false without one.
  virtual bool CheckGUI(engine::Vector2 pos);
  // Forgets every finger; with `notify`, a tracked finger first gets a
  // release at (0, 0).
  void ResetAllTouchInfo(bool notify = false);

 protected:
  // Called once on creation, before registration.
  virtual void InitInputEvent() {}

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  void StepBackButton();
  void StepTouch(engine::Touch touch);
  void Press(const engine::Touch& touch);
  void Move(const engine::Touch& touch);
  void Pinch();
  void Lift(const engine::Touch& touch);
  bool Tracking() const { return mainFingerId_ != kNoFinger; }
  bool Pinching() const { return subFingerId_ != kNoFinger; }

  ScreenArea retrictArea_ = ScreenArea::FullScreen;
  std::int32_t mainFingerId_ = kNoFinger;
  std::int32_t subFingerId_ = kNoFinger;
  double lastTime_ = 0;
};

}  // namespace vesk
