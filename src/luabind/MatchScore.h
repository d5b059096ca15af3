#pragma once

namespace luabind {

// How well a Lua value fits a parameter; overloads are chosen by the sum.
inline constexpr int kNoMatch = 0;
inline constexpr int kConvertible = 1;
inline constexpr int kExact = 2;

}  // namespace luabind
