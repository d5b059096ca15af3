#pragma once

#include <functional>
#include <lua.hpp>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "luabind/Converter.h"
#include "luabind/FunctionTraits.h"
#include "luabind/Property.h"
#include "luabind/SelfArg.h"

namespace luabind {

// The setter of a read-only property.
struct NoSetter {};

// A property of Owner read by G and, unless S is NoSetter, written by S.
// Instance getters and setters take the object first (a member function
// pointer or a callable whose first parameter is the object); static ones
// take no object.
template <typename Owner, bool Static, typename G, typename S>
class BoundProperty final : public Property {
  using Value = typename FunctionTraits<std::decay_t<G>>::Result;

 public:
  BoundProperty(std::string displayName, G getter, S setter)
      : Property(std::move(displayName)), getter_(std::move(getter)), setter_(std::move(setter)) {}

  static std::string DescribeValue(const Registry& registry) {
    return DescribeType<Value>(registry);
  }

  bool Writable() const override { return !std::is_same_v<S, NoSetter>; }

  int Read(lua_State* L) const noexcept override {
    return Protect(L, [&] {
      if constexpr (Static) {
        PushResult<Value>(L, std::invoke(getter_));
      } else {
        using SelfParam = std::tuple_element_t<0, typename FunctionTraits<std::decay_t<G>>::Params>;
        decltype(auto) object = SelfArg<Owner, SelfParam>::Get(L);
        PushResult<Value>(L, std::invoke(getter_, object));
      }
      return 1;
    });
  }

  int Write(lua_State* L) const noexcept override {
    return Protect(L, [&] {
      if constexpr (std::is_same_v<S, NoSetter>) {
        throw std::logic_error("property '" + DisplayName() + "' is read-only");
      } else {
        using Params = typename FunctionTraits<std::decay_t<S>>::Params;
        using Stored = std::tuple_element_t<std::tuple_size_v<Params> - 1, Params>;
        using StoredConverter = Converter<std::remove_cvref_t<Stored>>;
        if constexpr (Static) {
          std::invoke(setter_, StoredConverter::Get(L, 3));
        } else {
          decltype(auto) object = SelfArg<Owner, std::tuple_element_t<0, Params>>::Get(L);
          std::invoke(setter_, object, StoredConverter::Get(L, 3));
        }
      }
      return 0;
    });
  }

 private:
  G getter_;
  S setter_;
};

}  // namespace luabind
