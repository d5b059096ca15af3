#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// Screen size, safe area and sleep control, set by the host.
class Screen {
 public:
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;

  static int Width();
  static int Height();
  static void SetSize(int width, int height);  // also resets the safe area to the full screen
  // What a game asks for: the size, as SetSize, and whether it fills the
  // display or sits in a window.
  static void SetResolution(int width, int height, bool fullScreen);
  static bool FullScreen();
  // Goes up with every size change, and is read without the lock, for
  // caches of screen positions.
  static std::uint64_t SizeChanges();
  static Rect SafeArea();
  static void SetSafeArea(Rect area);
  static int SleepTimeout();
  static void SetSleepTimeout(int timeout);

  static void Reset();
};

}  // namespace engine
