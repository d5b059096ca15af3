#pragma once

#include <string>
#include <vector>

namespace luabind {

class Registry;

// Writes a C++ type as lua-language-server names it ("integer",
// "engine.Vector3", "string[]"); classes are named by the state's registry.
using TypeDescriber = std::string (*)(const Registry&);

// One callable form of a function, for the definition file and for the
// candidates listed in overload errors.
struct Signature {
  struct Param {
    std::string name;
    TypeDescriber type;
  };
  std::vector<Param> params;
  std::vector<TypeDescriber> results;

  // "(integer, string)".
  std::string ParamTypes(const Registry& registry) const;
};

}  // namespace luabind
