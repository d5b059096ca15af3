#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "luabind/RegistrationList.h"
#include "vesk/scripting/ScriptWatchdog.h"

namespace vesk {

// What the application tells the Lua manager before it starts.
struct LuaManagerOptions {
  // The classes the scripts see, registered in this order while the loading
  // bar shows the progress. Empty: the engine's and the Lua host's own.
  luabind::RegistrationList registrations;
  // Development: modules come straight from this folder of Lua sources
  // instead of the script bundle "lua.zpk".
  std::filesystem::path scriptFolder;
  // The module run after every load of the scripts.
  std::string entryModule = "main";
  // Lua instructions one call into the scripts may run. Counting slows the
  // Lua code it watches (about 45% on a tight loop); 0: no limit and no
  // counting.
  std::uint64_t instructionLimit = ScriptWatchdog::kDefaultLimit;
};

}  // namespace vesk
