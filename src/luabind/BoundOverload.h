/*
 * Adapts one C++ callable to the Overload interface, so that Lua arguments can be scored against
 * its parameter types, converted, passed on and its results pushed back. Scoring and calling
 * expand the same index sequence from the same first stack slot, so both look at the same
 * arguments. Run is the shared path: Invoke reaches it directly, while Call, the entry given to
 * Lua, first finds the overload in its upvalue and adds protection and a count check. The
 * signature is worked out once, on construction.
 */
#pragma once

#include <functional>
#include <lua.hpp>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "luabind/CallKind.h"
#include "luabind/Converter.h"
#include "luabind/Function.h"
#include "luabind/FunctionTraits.h"
#include "luabind/Overload.h"
#include "luabind/SelfArg.h"

namespace luabind {

// The describers of a function's results, for its signature.
template <typename R>
std::vector<TypeDescriber> ResultDescribers() {
  if constexpr (std::is_void_v<R>) {
    return {};
  } else {
    return {&DescribeType<R>};
  }
}
template <typename... T>
std::vector<TypeDescriber> TupleDescribers(std::tuple<T...>*) {
  return {&DescribeType<T>...};
}

// The overload of one C++ callable F. For methods F's first parameter is the
// object (see SelfArg); the remaining parameters come from Lua. Constructors
// push whatever F makes as an instance of Owner.
template <CallKind Kind, typename Owner, typename F,
          typename Params = typename FunctionTraits<std::decay_t<F>>::Params>
class BoundOverload;

template <CallKind Kind, typename Owner, typename F, typename... P>
class BoundOverload<Kind, Owner, F, std::tuple<P...>> final : public Overload {
  static constexpr bool kHasSelf = Kind == CallKind::Method;
  using Result = typename FunctionTraits<std::decay_t<F>>::Result;

 public:
  // ArgCount and Describe are static, so they can run here before any member of this object
  // exists.
  BoundOverload(const Function& owner, F function, const std::vector<std::string>& names)
      : Overload(owner, ArgCount(), Describe(names)), function_(std::move(function)) {}

  int Score(lua_State* L) const override { return ScoreEach(L, Indices()); }
  // Anything thrown while converting or calling passes through to the caller; only Call wraps Run
  // in Protect.
  int Invoke(lua_State* L) const override { return Run(L, Indices()); }
  lua_CFunction Entry() const override { return &BoundOverload::Call; }

 private:
  using All = std::tuple<P...>;
  // Leaves the object out of the argument numbering: for a method taking (T&, float), ArgCount is
  // 1 and Arg<0> is float, read from stack index 2.
  static constexpr std::size_t kSkip = kHasSelf ? 1 : 0;
  static constexpr int ArgCount() { return static_cast<int>(sizeof...(P) - kSkip); }
  static constexpr auto Indices() { return std::make_index_sequence<sizeof...(P) - kSkip>(); }
  template <std::size_t I>
  using Arg = std::tuple_element_t<I + kSkip, All>;
  template <std::size_t I>
  using ArgConverter = Converter<std::remove_cvref_t<Arg<I>>>;
  static constexpr int kFirst = Kind == CallKind::Static ? 1 : 2;

  static int Call(lua_State* L) {
    const auto& self = *static_cast<const BoundOverload*>(lua_touserdata(L, lua_upvalueindex(1)));
    int results = self.OwnerFunction().Protect(L, [&] {
      self.OwnerFunction().CheckCount(L, self);
      return self.Run(L, Indices());
    });
    // Raised only after Protect has returned, because lua_error may jump past C++ destructors and
    // the converted arguments must be gone by then.
    return results >= 0 ? results : lua_error(L);
  }

  template <std::size_t... I>
  int ScoreEach([[maybe_unused]] lua_State* L, std::index_sequence<I...>) const {
    int total = 0;
    bool fits = true;
    (
        [&] {
          // The fold runs left to right, and after the first mismatch the rest are not matched.
          // The total is then dropped for -1; a callable without arguments scores 0.
          int score = fits ? ArgConverter<I>::Match(L, kFirst + static_cast<int>(I)) : kNoMatch;
          fits = fits && score != kNoMatch;
          total += score;
        }(),
        ...);
    return fits ? total : -1;
  }

  // The object first, so a call with a bad object reports that before its
  // arguments.
  template <std::size_t... I>
  int Run(lua_State* L, std::index_sequence<I...> indices) const {
    if constexpr (kHasSelf) {
      using SelfParam = std::tuple_element_t<0, All>;
      decltype(auto) object = SelfArg<Owner, SelfParam>::Get(L);
      // Held in a local until Finish has pushed the result, so a result referring to an argument
      // is still valid when it is converted.
      [[maybe_unused]] auto args = TakeArgs(L, indices);
      return Finish(L, [&]() -> decltype(auto) {
        return std::invoke(function_, object, std::get<I>(std::move(args))...);
      });
    } else {
      [[maybe_unused]] auto args = TakeArgs(L, indices);
      return Finish(L, [&]() -> decltype(auto) {
        return std::invoke(function_, std::get<I>(std::move(args))...);
      });
    }
  }

  template <std::size_t... I>
  static auto TakeArgs([[maybe_unused]] lua_State* L, std::index_sequence<I...>) {
    // Braces fix the order from left to right, so the first bad argument is the one that fails.
    // The Get inside decltype is never run; it only gives the element type.
    return std::tuple<decltype(ArgConverter<I>::Get(L, 0))...>{
        ArgConverter<I>::Get(L, kFirst + static_cast<int>(I))...};
  }

  template <typename Invoke>
  static int Finish(lua_State* L, Invoke&& invoke) {
    if constexpr (std::is_void_v<Result>) {
      invoke();
      return 0;
    } else {
      PushResult<Result>(L, invoke());
      return kResultCount<std::remove_cvref_t<Result>>;
    }
  }

  static Signature Describe(const std::vector<std::string>& names) {
    Signature signature;
    DescribeParams(signature, names, Indices());
    if constexpr (Kind == CallKind::Constructor) {
      // The factory may return a pointer or shared_ptr, but scripts receive an instance of Owner.
      signature.results = {&DescribeType<Owner>};
    } else if constexpr (requires {
                           TupleDescribers(static_cast<std::remove_cvref_t<Result>*>(nullptr));
                         }) {
      // The null pointer only carries the type: this branch is taken when Result is a std::tuple,
      // giving one describer per element.
      signature.results = TupleDescribers(static_cast<std::remove_cvref_t<Result>*>(nullptr));
    } else {
      signature.results = ResultDescribers<Result>();
    }
    return signature;
  }
  template <std::size_t... I>
  static void DescribeParams([[maybe_unused]] Signature& signature,
                             [[maybe_unused]] const std::vector<std::string>& names,
                             std::index_sequence<I...>) {
    (signature.params.push_back(
         {I < names.size() ? names[I] : "p" + std::to_string(I + 1), &DescribeType<Arg<I>>}),
     ...);
  }

  F function_;
};

}  // namespace luabind
