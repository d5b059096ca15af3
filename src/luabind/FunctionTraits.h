#pragma once

#include <tuple>
#include <type_traits>

namespace luabind {

// The result and parameters of anything that can be bound: function
// pointers, member function pointers (the object is their first parameter)
// and function objects such as lambdas. Use it on the decayed type.
template <typename F, typename = void>
struct FunctionTraits;

template <typename R, typename... A>
struct FunctionTraits<R (*)(A...)> {
  using Result = R;
  using Params = std::tuple<A...>;
};
template <typename R, typename... A>
struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraits<R (*)(A...)> {};

template <typename R, typename C, typename... A>
struct FunctionTraits<R (C::*)(A...)> {
  using Result = R;
  using Params = std::tuple<C&, A...>;
  using ParamsWithoutObject = std::tuple<A...>;
};
template <typename R, typename C, typename... A>
struct FunctionTraits<R (C::*)(A...) const> {
  using Result = R;
  using Params = std::tuple<const C&, A...>;
  using ParamsWithoutObject = std::tuple<A...>;
};
template <typename R, typename C, typename... A>
struct FunctionTraits<R (C::*)(A...) noexcept> : FunctionTraits<R (C::*)(A...)> {};
template <typename R, typename C, typename... A>
struct FunctionTraits<R (C::*)(A...) const noexcept> : FunctionTraits<R (C::*)(A...) const> {};

// Function objects: the parameters of their call operator.
template <typename F>
struct FunctionTraits<F, std::void_t<decltype(&F::operator())>> {
  using Result = typename FunctionTraits<decltype(&F::operator())>::Result;
  using Params = typename FunctionTraits<decltype(&F::operator())>::ParamsWithoutObject;
};

}  // namespace luabind
