#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Console.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Player.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"

namespace scenetest {

using Log = std::vector<std::string>;

// Writes "<label>.<message>" to a log for every engine message, and runs the
// action set for a message right after recording it.
class Recorder : public engine::Behaviour {
 public:
  Log* log = nullptr;
  std::string label;
  int value = 0;
  std::map<std::string, std::function<void(Recorder&)>> actions;

  void Record(const std::string& message) {
    if (log != nullptr) log->push_back(label + "." + message);
    auto action = actions.find(message);
    if (action != actions.end()) action->second(*this);
  }

 protected:
  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void Update() override { Record("Update"); }
  void FixedUpdate() override { Record("FixedUpdate"); }
  void LateUpdate() override { Record("LateUpdate"); }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Record(paused ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Record("Quit"); }
};

// A manual-clock player, a captured console and a log. The player goes
// first out of scope, so destroy messages still find the log.
class SceneHarness {
 public:
  SceneHarness() { engine::ComponentRegistry::RegisterComponent<Recorder>("Recorder"); }

  Recorder* AddRecorder(engine::SceneObject* object, std::string label, bool enabled = true) {
    auto recorder = std::make_unique<Recorder>();
    recorder->log = &log;
    recorder->label = std::move(label);
    recorder->SetEnabled(enabled);
    return static_cast<Recorder*>(object->AddComponent(std::move(recorder)));
  }

  // A frame of one fixed step.
  void Frame() { player.Step(engine::Time::kDefaultFixedDeltaTime); }

  Log TakeLog() { return std::exchange(log, {}); }

  Log log;
  engine::ConsoleCapture console;
  engine::Player player;
};

class SceneTest : public ::testing::Test, public SceneHarness {};

}  // namespace scenetest
