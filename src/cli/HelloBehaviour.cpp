/*
 * Reports lifecycle callbacks on the console and runs a task that spans many frames. Start
 * launches Greet, whose waits suspend only that task, while Update and FixedUpdate go on counting
 * for the totals printed at quit.
 */
#include "cli/HelloBehaviour.h"

#include "engine/core/Console.h"
#include "engine/core/Formatter.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/WaitForSeconds.h"

namespace vesk::cli {
namespace {

void Say(std::string_view format, const std::vector<engine::FormatArg>& args) {
  engine::Console::Message(engine::Formatter::Format(format, args));
}

}  // namespace

void HelloBehaviour::Awake() { Say("{0}: awake", {Name()}); }

void HelloBehaviour::Start() {
  Say("{0}: started in frame {1}", {Name(), engine::Time::FrameCount()});
  StartTask(Greet());
}

void HelloBehaviour::Update() { ++updates_; }

void HelloBehaviour::FixedUpdate() { ++physicsSteps_; }

void HelloBehaviour::OnApplicationQuit() {
  Say("{0}: {1} updates and {2} physics steps in {3:F2} s of game time",
      {Name(), updates_, physicsSteps_, engine::Time::GameTime()});
}

// The waits follow one another, so the second message comes about 5.5 seconds after the task
// began. Frame and time are read after each wait and show the moment of resuming.
engine::FrameTask HelloBehaviour::Greet() {
  co_await engine::WaitForSeconds(0.5);
  Say("{0}: half a second later, frame {1} (t = {2:F2} s)",
      {Name(), engine::Time::FrameCount(), engine::Time::GameTime()});
  co_await engine::WaitForSeconds(5);
  Say("{0}: five more seconds, frame {1} (t = {2:F2} s)",
      {Name(), engine::Time::FrameCount(), engine::Time::GameTime()});
}

}  // namespace vesk::cli
