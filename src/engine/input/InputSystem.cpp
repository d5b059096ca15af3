/*
 * Hooks into the player's Input phase and, when called, pumps the sources and then updates Input,
 * so events pumped in a frame count in that same frame.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/Console.h"
#include "engine/input/Input.h"
#include "engine/scene/Player.h"

namespace engine {

InputSystem::InputSystem(Player& player)
    : player_(player), hook_(player.AddHook(PlayerPhase::Input, [this] { RunFrame(); })) {}

// The hook's callback captures this, so it must be gone before the object is.
InputSystem::~InputSystem() { player_.RemoveHook(hook_); }

void InputSystem::AddSource(std::shared_ptr<InputSource> source) {
  if (source) sources_.push_back(std::move(source));
}

void InputSystem::RemoveSource(const std::shared_ptr<InputSource>& source) {
  std::erase(sources_, source);
}

void InputSystem::RunFrame() {
  // The copy also keeps a source alive while its Pump runs.
  const auto sources = sources_;  // a source may remove itself
  for (const auto& source : sources) {
    // Caught per source, so the remaining ones are still pumped and Input::Update still runs.
    try {
      source->Pump(Input::Queue());
    } catch (const std::exception& error) {
      Console::Error(error.what());
    }
  }
  Input::Update();
}

}  // namespace engine
