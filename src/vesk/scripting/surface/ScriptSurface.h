#pragma once

#include <string>

#include "luabind/RegistrationList.h"

namespace vesk {

// Everything scripts can reach, as one list of registrations (one class
// each) in the order they must run: the engine's classes first, since the
// framework's derive from them, then each subsystem's Bind list.
class ScriptSurface {
 public:
  static luabind::RegistrationList List();

  // The lua-language-server definition file of exactly what List registers.
  static std::string Definitions();
};

}  // namespace vesk
