#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "luabind/Registry.h"

namespace luabind {

// The lua-language-server definition file (---@meta) of what a state has
// registered: namespaces, global functions, classes with their bases,
// constructors (as ---@overload of the class), operators, properties
// (---@field), static properties, methods and static methods (---@param,
// ---@return, further overloads as ---@overload) and enumerations.
class DefinitionFile {
 public:
  static std::string Write(const Registry& registry);

 private:
  static void WriteClass(std::ostream& out, const Registry& registry, const ClassInfo& cls);
  static void WriteEnum(std::ostream& out, const EnumDoc& doc);
  // `selfType` is set for methods: their overloads take the object first.
  static void WriteFunction(std::ostream& out, const Registry& registry,
                            const std::string& qualifiedName,
                            const std::vector<Signature>& overloads, const std::string& selfType);
  static std::string FunType(const Registry& registry, const Signature& signature,
                             const std::string& selfType);
  static std::string Results(const Registry& registry, const Signature& signature);
};

}  // namespace luabind
