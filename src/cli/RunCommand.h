#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vesk::cli {

class LuaGame;

// `vesk run DIR [--frames N] [--data DIR] [--scripts SRC]`: runs a game
// folder headless on the manual clock, one frame interval of game time per
// frame, so a run is reproducible and takes no longer than the work it does.
// A Lua game's scripts start after the start scene (see LuaGame); --scripts
// serves them from a folder of sources instead of "lua.zpk".
class RunCommand {
 public:
  static constexpr int kDefaultFrames = 300;

  static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

 private:
  struct Options {
    std::string gameFolder;
    std::string dataFolder;
    std::string scriptsFolder;
    int frames = kDefaultFrames;
  };

  static Options Parse(const std::vector<std::string>& args);
  static void SetUpApplication(const Options& options);
  static void RunFrames(const Options& options, const LuaGame& lua, std::ostream& out);
};

}  // namespace vesk::cli
