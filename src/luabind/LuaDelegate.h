#pragma once

#include <functional>
#include <utility>

#include "luabind/LuaFunction.h"

namespace luabind {

// A host callback made of a Lua function that keeps the function, so a
// property holding the callback can give it back to scripts. A call is
// protected; a Lua error comes out as LuaError to whoever runs the callback.
template <typename Signature>
class LuaDelegate;

template <typename R, typename... A>
class LuaDelegate<R(A...)> {
 public:
  using Callback = std::function<R(A...)>;

  explicit LuaDelegate(LuaFunction function) : function_(std::move(function)) {}

  R operator()(A... args) const { return function_.template Call<R>(std::forward<A>(args)...); }

  // An empty callback for nil.
  static Callback Wrap(const LuaFunction& function) {
    if (function.IsNil()) {
      return {};
    }
    return LuaDelegate(function);
  }
  // The Lua function a callback was made of; nil for an empty callback or
  // one the host set.
  static LuaFunction Unwrap(const Callback& callback) {
    const auto* lua = callback.template target<LuaDelegate>();
    return lua != nullptr ? lua->function_ : LuaFunction();
  }

 private:
  LuaFunction function_;
};

}  // namespace luabind
