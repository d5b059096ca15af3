#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace vesk::cli {

class LuaGame;

// `vesk run DIR [--frames N] [--data DIR] [--scripts SRC] [--size WxH]
// [--screenshot FRAME:FILE]... [--window] [--touches FILE] [--audio-out WAV] [--server URL]`:
// runs a game folder on the manual clock, one frame interval of game time per
// frame, so a run is reproducible and takes no longer than the work it does.
// --touches replays a scripted touch track; --audio-out writes what was mixed. A Lua game's scripts
// start after the start scene (see LuaGame); --scripts serves them from a folder of sources instead
// of "lua.zpk". Headless, frames are drawn only for the screenshots asked for, which are written as
// PNG files; with --window every frame is drawn and shown in a window of the screen's size, until
// the frames are done or the window is closed.
// A game whose start scene holds GameBootstrap starts through the start-up
// flow (version check, update, then the scripts) on a copy of the game: the
// run serves the packed resource folder (or the "server" folder beside an
// application folder) on 127.0.0.1 and points the copy's developer
// configuration there, or at --server. Headless frames wait for the network
// while transfers are in flight (at most one frame length of real time each).
class RunCommand {
 public:
  static constexpr int kDefaultFrames = 300;

  static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

 private:
  struct Screenshot {
    int frame;
    std::filesystem::path file;
  };

  struct Options {
    std::string gameFolder;
    std::string dataFolder;
    std::string scriptsFolder;
    int frames = kDefaultFrames;
    int width = 0;  // 0: the screen's default size
    int height = 0;
    std::vector<Screenshot> screenshots;
    bool window = false;
    std::filesystem::path touchTrack;  // a scripted touch track to replay
    std::filesystem::path audioOut;    // a WAV file of what was mixed
    std::string server;                // the resource server the start-up flow asks
    bool flow = false;                 // the start scene holds GameBootstrap
  };

  static Options Parse(const std::vector<std::string>& args);
  static void CheckScreenshotFolders(const Options& options);
  static void PointAtServer(const Options& options);
  static void SetUpApplication(const Options& options);
  static void RunFrames(const Options& options, const LuaGame& lua, std::ostream& out);
};

}  // namespace vesk::cli
