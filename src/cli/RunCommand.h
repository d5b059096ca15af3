#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vesk::cli {

// `vesk run DIR [--frames N] [--data DIR]`: runs a game folder headless on
// the manual clock, one frame interval of game time per frame, so a run is
// reproducible and takes no longer than the work it does.
class RunCommand {
 public:
  static constexpr int kDefaultFrames = 300;

  static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

 private:
  struct Options {
    std::string gameFolder;
    std::string dataFolder;
    int frames = kDefaultFrames;
  };

  static Options Parse(const std::vector<std::string>& args);
  static void SetUpApplication(const Options& options);
  static void RunFrames(const Options& options, std::ostream& out);
};

}  // namespace vesk::cli
