#pragma once

#include <string>
#include <vector>

#include "luabind/Signature.h"

namespace luabind {

// A function outside any class: a global (IsNull) or a field of a namespace.
struct FunctionDoc {
  std::string luaName;  // "IsNull", "vesk.Tools.Hash"
  std::vector<Signature> overloads;
  std::string description;
};

}  // namespace luabind
