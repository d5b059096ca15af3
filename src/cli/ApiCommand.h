#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vesk::cli {

// `vesk api`: prints the lua-language-server definition file of every class
// the client registers with its Lua state, written from those same
// registrations.
class ApiCommand {
 public:
  static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace vesk::cli
