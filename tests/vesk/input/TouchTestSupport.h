#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Console.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchTrack.h"
#include "engine/input/TouchTrackSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "vesk/input/VeskTouchInput.h"
#include "vesk/input/VeskTouchInputManager.h"

namespace touchtest {

constexpr double kFrame = 1.0 / 30;
constexpr int kScreenWidth = 1080;
constexpr int kScreenHeight = 1920;

inline std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

inline std::string Point(engine::Vector2 point) { return Number(point.x) + " " + Number(point.y); }

// A manual-clock player with input running on an Android phone of 1080 x 1920
// pixels, and no listeners registered.
class TouchTest : public ::testing::Test {
 protected:
  TouchTest() : input(player) {
    engine::Input::Reset();
    engine::Screen::Reset();
    engine::Screen::SetSize(kScreenWidth, kScreenHeight);
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    vesk::VeskTouchInputManager::Reset();
  }
  ~TouchTest() override {
    // A listener that threw would only show on the console.
    EXPECT_THAT(console.Texts(engine::LogSeverity::Error), ::testing::IsEmpty());
    engine::Input::Reset();
    engine::Screen::Reset();
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    vesk::VeskTouchInputManager::Reset();
  }

  engine::InputQueue& Queue() { return engine::Input::Queue(); }

  // Plays `text` as a touch track from the start of the run.
  void Play(const std::string& text) {
    input.AddSource(
        std::make_shared<engine::TouchTrackSource>(engine::TouchTrack::Parse(text, "test.txt")));
  }

  // A listener on a new object whose every event lands in `events` as text:
  // "<name>down X Y", "<name>move X Y", "<name>delta X Y", "<name>up X Y",
  // "<name>cancel X Y", "<name>pinch D", "<name>back".
  vesk::VeskTouchInput* Listener(std::string name = "",
                                 vesk::ScreenArea area = vesk::ScreenArea::FullScreen) {
    engine::SceneObject* object = engine::SceneObject::Create("listener " + name);
    vesk::VeskTouchInput* listener = vesk::VeskTouchInput::Get(object);
    listener->SetRetrictArea(area);
    Record(*listener, name);
    return listener;
  }

  void Record(vesk::VeskTouchInput& listener, const std::string& name) {
    auto point = [this, name](const char* what) {
      return [this, name, what](engine::Vector2 pos) {
        events.push_back(name + what + " " + Point(pos));
      };
    };
    listener.touchInputDownEventHandler = point("down");
    listener.touchInputMoveEventHandler = point("move");
    listener.touchInputMoveDeltaEventHandler = point("delta");
    listener.touchInputUpEventHandler = point("up");
    listener.touchInputCancelEventHandler = point("cancel");
    listener.touchInputPinchEventHandler = [this, name](float d) {
      events.push_back(name + "pinch " + Number(d));
    };
    listener.backButtonEventHandler = [this, name] { events.push_back(name + "back"); };
  }

  // Runs one frame; the events it raised.
  std::vector<std::string> Frame(double seconds = kFrame) {
    events.clear();
    player.Step(seconds);
    return events;
  }

  engine::ConsoleCapture console;
  engine::Player player;
  engine::InputSystem input;
  std::vector<std::string> events;
};

}  // namespace touchtest
