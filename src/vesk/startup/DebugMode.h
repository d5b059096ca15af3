#pragma once

#include <string>
#include <string_view>

namespace vesk {

// The stored developer switch that moves downloads and version keys into
// separate debug locations. Configuration and paths both read it, so it lives
// below them.
class DebugMode {
 public:
  static constexpr std::string_view Platform = "Android";
  static constexpr std::string_view StoredKey = "veskdebug_local";

  // Read from stored settings on first use, then cached.
  static bool IsOn();
  static void Set(bool on);
  // "debug/Android" in debug mode, else "Android".
  static std::string PlatformFolder();
  static void ResetCache();
};

}  // namespace vesk
