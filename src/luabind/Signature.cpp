/*
 * Joins the parameter types, each described through the registry; no parameters give "()".
 */
#include "luabind/Signature.h"

namespace luabind {

std::string Signature::ParamTypes(const Registry& registry) const {
  std::string text = "(";
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i > 0) text += ", ";
    text += params[i].type(registry);
  }
  return text + ")";
}

}  // namespace luabind
