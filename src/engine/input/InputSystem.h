#pragma once

#include <memory>
#include <vector>

#include "engine/input/InputSource.h"

namespace engine {

class Player;

// Runs input at the start of every frame of a player: pumps each source,
// then makes the frame's touches and keys (Input::Update). A source that
// throws is reported to the console and the frame goes on. Main thread only;
// the player must outlive it.
class InputSystem {
 public:
  explicit InputSystem(Player& player);
  ~InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  void AddSource(std::shared_ptr<InputSource> source);
  void RemoveSource(const std::shared_ptr<InputSource>& source);

 private:
  void RunFrame();

  Player& player_;
  int hook_;
  std::vector<std::shared_ptr<InputSource>> sources_;
};

}  // namespace engine
