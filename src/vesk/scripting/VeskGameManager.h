#pragma once

#include <string_view>

#include "vesk/scripting/LuaBehaviourBase.h"

namespace vesk {

// The game's own script behaviour on the singleton root: runs
// "game.LuaGameManager" and tells it when the application pauses, resumes
// and quits (OnAppPause(self, paused), OnAppQuit(self)).
class VeskGameManager : public LuaBehaviourBase {
 public:
  static constexpr std::string_view kModule = "game.LuaGameManager";
  static constexpr std::string_view kOnAppPause = "OnAppPause";
  static constexpr std::string_view kOnAppQuit = "OnAppQuit";

  // On the singleton root, added on first use; nullptr once it was destroyed.
  static VeskGameManager* Instance();
  void Init() {}

 protected:
  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
};

}  // namespace vesk
