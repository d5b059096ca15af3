#pragma once

namespace vesk {

// Makes the start-up behaviours known by class name (with the UI's), so a
// scene can carry "GameBootstrap" and the loading-screen template
// "GameStartController" (field "progressImg": the path of its filled
// progress image) and the dialog template "UpdateDialogController".
// Repeating it does nothing. Main thread only.
class StartupBehaviours {
 public:
  static void Register();
};

}  // namespace vesk
