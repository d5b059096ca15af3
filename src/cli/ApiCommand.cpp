/*
 * Prints the script API definitions to out and returns 0; given any argument, it prints the usage
 * to err and returns 2.
 */
#include "cli/ApiCommand.h"

#include "vesk/scripting/surface/ScriptSurface.h"

namespace vesk::cli {

int ApiCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) {
    err << "vesk api: unexpected argument '" << args.front() << "'\nusage: vesk api\n";
    return 2;
  }
  out << ScriptSurface::Definitions();
  return 0;
}

}  // namespace vesk::cli
