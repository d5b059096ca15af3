#include "cli/ApiCommand.h"

#include "luabind/BindEngine.h"
#include "luabind/LuaState.h"

namespace vesk::cli {

int ApiCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) {
    err << "vesk api: unexpected argument '" << args.front() << "'\nusage: vesk api\n";
    return 2;
  }
  luabind::LuaState lua;
  luabind::BindEngine::List().Run(lua);
  out << lua.Definitions();
  return 0;
}

}  // namespace vesk::cli
