#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace vesk::cli {

class LuaGame;

// `vesk script FILE.lua [--frames N] [--app DIR]`: runs a Lua file with the
// whole script surface registered, on the manual clock: the file runs as the
// entry module of the Lua host, then N frames, then the application quits.
// `require` finds the modules beside the file, as sources. --app names the
// application whose resources, bundles and build settings the script sees (a
// game folder as `vesk run` takes it). The first script error ends the run
// with exit code 1, its report and Lua traceback on `err`.
class ScriptCommand {
 public:
  // Frames the host may take to start before the run gives up.
  static constexpr int kStartFrames = 1000;

  static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
  static void PrintHelp(std::ostream& out);

 private:
  struct Options {
    std::filesystem::path file;
    std::filesystem::path app;
    int frames = 0;
  };

  static Options Parse(const std::vector<std::string>& args);
  static void SetUpApplication(const Options& options, const LuaGame& lua,
                               const std::filesystem::path& dataFolder);
  // The exit code.
  static int RunScript(const Options& options, const LuaGame& lua, std::ostream& err);
};

}  // namespace vesk::cli
