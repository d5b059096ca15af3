#pragma once

namespace engine {

// The keys the engine reports. Android's back key arrives as Escape.
enum class KeyCode {
  Escape,
  Return,
  Space,
  Backspace,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
};

}  // namespace engine
