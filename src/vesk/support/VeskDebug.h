#pragma once

namespace vesk {

// The on-screen debug console of development builds. The client ships
// without it: every operation accepts its input and discards it.
class VeskDebug {
 public:
  static void CreateInstance() {}
  template <typename... Objects>
  static void Log([[maybe_unused]] const Objects&... objs) {}
  static void Clear() {}
};

}  // namespace vesk
