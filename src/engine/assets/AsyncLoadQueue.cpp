#include "engine/assets/AsyncLoadQueue.h"

#include <exception>
#include <utility>

#include "engine/core/Console.h"
#include "engine/scene/Player.h"

namespace engine {
namespace {

struct QueueState {
  std::vector<std::function<bool()>> steps;
  // Alive while the hook that runs the steps is installed: the hook holds
  // the only strong reference, so it expires with the Player that held it.
  std::weak_ptr<int> hook;
};

QueueState& State() {
  static QueueState* state = new QueueState();
  return *state;
}

bool RunStep(const std::function<bool()>& step) {
  try {
    return step();
  } catch (const std::exception& e) {
    Console::Error(e.what());
    return true;
  }
}

}  // namespace

void AsyncLoadQueue::Add(std::function<bool()> step) {
  State().steps.push_back(std::move(step));
  EnsureHook();
}

void AsyncLoadQueue::EnsureHook() {
  QueueState& state = State();
  Player* player = Player::Current();
  if (player == nullptr || !state.hook.expired()) return;
  auto token = std::make_shared<int>(0);
  state.hook = token;
  player->AddHook(PlayerPhase::Input, [token] { RunSteps(); });
}

void AsyncLoadQueue::RunSteps() {
  QueueState& state = State();
  std::vector<std::function<bool()>> running = std::exchange(state.steps, {});
  std::vector<std::function<bool()>> waiting;
  for (auto& step : running) {
    if (!RunStep(step)) waiting.push_back(std::move(step));
  }
  // Steps added while these ran go after them.
  for (auto& added : state.steps) waiting.push_back(std::move(added));
  state.steps = std::move(waiting);
}

}  // namespace engine
