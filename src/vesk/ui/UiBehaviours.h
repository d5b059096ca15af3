#pragma once

namespace vesk {

// Makes the framework's UI behaviours known to the component registry by
// class name, so templates and GameUtil.AddComponent can add them.
// Registering again does nothing. Main thread only.
class UiBehaviours {
 public:
  static void Register();
};

}  // namespace vesk
