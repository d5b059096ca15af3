#pragma once

namespace vesk {

// Makes the framework's UI behaviours (and the engine's UI types) known to
// the component registry by class name, so templates and GameUtil's helpers
// can find and add them.
// Registering again does nothing. Main thread only.
class UiBehaviours {
 public:
  static void Register();
};

}  // namespace vesk
