#pragma once

#include <lua.hpp>
#include <type_traits>

#include "engine/scene/Ref.h"
#include "luabind/BoundClass.h"

namespace luabind {

// The object a method of class Owner is called on (stack index 1), as the
// method's first parameter P takes it: a reference or a pointer to Owner or
// one of its bases, or an engine::Ref, which also takes destroyed objects
// (it then tests false) so methods like IsDestroyed can answer.
template <typename Owner, typename P>
struct SelfArg {
  static_assert(std::is_lvalue_reference_v<P>,
                "a method's first parameter is its object: a reference, pointer or engine::Ref");
  using Target = std::remove_cvref_t<P>;
  static_assert(std::is_base_of_v<Target, Owner>, "the method's object is not of this class");

  static P Get(lua_State* L) { return BoundClass<Owner>::Self(L); }
};

template <typename Owner, typename C>
struct SelfArg<Owner, C*> {
  static_assert(std::is_base_of_v<std::remove_const_t<C>, Owner>,
                "the method's object is not of this class");
  static C* Get(lua_State* L) { return &BoundClass<Owner>::Self(L); }
};

template <typename Owner, typename C>
struct SelfArg<Owner, engine::Ref<C>> {
  static engine::Ref<C> Get(lua_State* L) {
    if (!BoundClass<Owner>::Holds(L, 1)) BoundClass<Owner>::Self(L);  // throws the self error
    return engine::Ref<C>(BoundClass<Owner>::MaybeDestroyed(L, 1));
  }
};
template <typename Owner, typename C>
struct SelfArg<Owner, const engine::Ref<C>&> : SelfArg<Owner, engine::Ref<C>> {};

}  // namespace luabind
