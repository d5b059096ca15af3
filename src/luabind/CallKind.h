#pragma once

namespace luabind {

// Where a bound function finds its arguments.
enum class CallKind {
  Static,       // from stack index 1
  Method,       // the object at 1, the arguments from 2
  Constructor,  // the class table at 1 (its __call), the arguments from 2
};

}  // namespace luabind
