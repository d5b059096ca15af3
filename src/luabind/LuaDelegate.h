#pragma once

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Console.h"
#include "luabind/LuaFunction.h"

namespace luabind {

// What a callback does with a Lua error: hand it to whoever runs the
// callback, or write it to the console and carry on (for callbacks that
// run inside a queue or a loop that must not stop for one script).
enum class LuaErrors { Propagate, Report };

// A host callback made of a Lua function that keeps the function, so a
// property holding the callback can give it back to scripts. A call is
// protected; a Lua error comes out as LuaError to whoever runs the callback,
// or is reported on the console.
template <typename Signature>
class LuaDelegate;

template <typename R, typename... A>
class LuaDelegate<R(A...)> {
 public:
  using Callback = std::function<R(A...)>;

  explicit LuaDelegate(LuaFunction function, LuaErrors errors = LuaErrors::Propagate)
      : function_(std::move(function)), errors_(errors) {}

  R operator()(A... args) const {
    if constexpr (std::is_void_v<R>) {
      if (errors_ == LuaErrors::Report) {
        try {
          function_.Call(std::forward<A>(args)...);
        } catch (const std::exception& error) {
          engine::Console::Error(error.what());
        }
        return;
      }
    }
    return function_.template Call<R>(std::forward<A>(args)...);
  }

  // An empty callback for nil. Only callbacks without a result report their
  // errors; one with a result has nothing to return after an error.
  static Callback Wrap(const LuaFunction& function, LuaErrors errors = LuaErrors::Propagate) {
    if (function.IsNil()) {
      return {};
    }
    return LuaDelegate(function, errors);
  }
  // The Lua function a callback was made of; nil for an empty callback or
  // one the host set.
  static LuaFunction Unwrap(const Callback& callback) {
    const auto* lua = callback.template target<LuaDelegate>();
    return lua != nullptr ? lua->function_ : LuaFunction();
  }

 private:
  LuaFunction function_;
  LuaErrors errors_;
};

}  // namespace luabind
