#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vesk::cli {

// The `vesk` command: dispatches to run, pack, serve, api, gameserver, --help and --version.
class CommandLine {
 public:
  // Returns the process exit code.
  static int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

 private:
  static void PrintHelp(std::ostream& out);
  static void PrintVersion(std::ostream& out);
};

}  // namespace vesk::cli
