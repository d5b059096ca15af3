#pragma once

#include <string>
#include <vector>

#include "luabind/Signature.h"

namespace luabind {

// What a class offers scripts under one name, as the definition file lists it.
struct MemberDoc {
  enum class Kind { Constructor, Method, StaticMethod, Property, StaticProperty, Operator };

  Kind kind;
  std::string name;                  // for operators the event without its underscores ("add")
  std::vector<Signature> overloads;  // callables
  TypeDescriber type = nullptr;      // properties
  bool writable = false;             // properties
};

}  // namespace luabind
