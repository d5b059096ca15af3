#pragma once

namespace luabind {

// Operators a class can give its instances.
enum class Op { Add, Sub, Mul, Div, Mod, Unm, Concat, Len, Eq, Lt, Le };

// The metamethod: "__add".
inline const char* EventName(Op op) {
  switch (op) {
    case Op::Add:
      return "__add";
    case Op::Sub:
      return "__sub";
    case Op::Mul:
      return "__mul";
    case Op::Div:
      return "__div";
    case Op::Mod:
      return "__mod";
    case Op::Unm:
      return "__unm";
    case Op::Concat:
      return "__concat";
    case Op::Len:
      return "__len";
    case Op::Eq:
      return "__eq";
    case Op::Lt:
      return "__lt";
    case Op::Le:
      return "__le";
  }
  return "";
}

// Lua hands unary operators their operand twice.
inline bool IsUnary(Op op) { return op == Op::Unm || op == Op::Len; }

}  // namespace luabind
