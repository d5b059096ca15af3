#pragma once

#include <string_view>
#include <vector>

#include "engine/platform/JavaClass.h"
#include "engine/platform/JavaObject.h"
#include "engine/platform/JavaValue.h"

namespace engine {

// The engine's Java bridge. On this machine it talks to a simulated host: a
// registry of host classes by name that the runner and tests script.
// Thread-safe.
class AndroidJavaBridge {
 public:
  // The engine's player activity class and its static field holding the
  // host activity.
  static constexpr std::string_view kPlayerActivityClass = "engine.player.PlayerActivity";
  static constexpr std::string_view kCurrentActivityField = "currentActivity";

  // The class of that name, created empty on first registration. The
  // reference stays valid until Reset.
  static JavaClass& RegisterClass(std::string_view className);
  static bool HasClass(std::string_view className);

  // Throw JavaException "java.lang.ClassNotFoundException: <class>" for an
  // unknown class, and the class's own errors for unknown members.
  static JavaValue GetStatic(std::string_view className, std::string_view field);
  static JavaValue CallStatic(std::string_view className, std::string_view method,
                              const std::vector<JavaValue>& args = {});

  // Forgets every class: an empty host, as in the editor.
  static void Reset();
};

}  // namespace engine
