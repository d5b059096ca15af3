#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/pack/PackOptions.h"

namespace vesk::cli {

// `vesk pack CONTENT --out DIR [options]`: builds a game's content (see
// docs/CONTENT.md) into DIR/app, DIR/server and, on request, DIR/app.apk
// and the start-up archives. Shows a progress bar on a terminal and one
// summary line at the end; bad content is refused with the file and the
// reason, and DIR is left as it was.
class PackCommand {
 public:
  // `progressBar`: draw the bar on `err` (a terminal).
  static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 bool progressBar);
  static void PrintHelp(std::ostream& out);

  // Throws std::invalid_argument with the reason.
  static pack::PackOptions Parse(const std::vector<std::string>& args);

 private:
  static constexpr const char* kNewSigningKey = "--new-signing-key";
  // `vesk pack --new-signing-key DIR`: a key pair for signing releases.
  static int NewSigningKey(const std::vector<std::string>& args, std::ostream& out,
                           std::ostream& err);
};

}  // namespace vesk::cli
