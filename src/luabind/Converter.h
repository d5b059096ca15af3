/*
 * Moves values of C++ types between the host and the Lua stack, and calls Lua functions with
 * converted arguments. The type picks a Converter specialisation at compile time; those for
 * optionals, containers, enumerations and callbacks pass the work on to the converters of their
 * inner types. Match only scores a value, while Get checks again for itself and throws
 * ArgumentError, so Get does not need a prior Match. Container converters catch an inner error and
 * throw it again with the place of the element added. The member templates of LuaRef, LuaFunction
 * and LuaTable at the end build on the converters and turn a failed conversion into LuaError,
 * since the bad value came from Lua and not from a caller's argument.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <lua.hpp>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/scene/Ref.h"
#include "luabind/ArgumentError.h"
#include "luabind/BoundClass.h"
#include "luabind/LuaError.h"
#include "luabind/LuaFunction.h"
#include "luabind/LuaRef.h"
#include "luabind/LuaTable.h"
#include "luabind/MatchScore.h"
#include "luabind/ProtectedCall.h"
#include "luabind/Registry.h"
#include "luabind/StackGuard.h"

namespace luabind {

// Moving one C++ type between the host and Lua:
//   Match(L, index)    how well the value at `index` fits (kNoMatch .. kExact)
//   Get(L, index)      the value; throws ArgumentError when it does not fit
//   Push(L, value)     pushes one Lua value
//   Describe(registry) the type as lua-language-server names it
// The primary template serves registered classes; the specialisations below
// serve numbers, texts and bytes, enumerations, containers, callbacks and
// references to Lua values.
template <typename T, typename Enable = void>
struct Converter {
  // Stops the build for a non-class type that no specialisation takes, instead of failing
  // somewhere inside BoundClass.
  static_assert(std::is_class_v<T>, "this C++ type has no Lua conversion");
  // Only the primary template has this constant; BoundClassType tests for it, so a specialisation
  // must not define it.
  static constexpr bool kBoundClass = true;

  static int Match(lua_State* L, int index) { return BoundClass<T>::Match(L, index); }
  // Dereferences at once, so it relies on Pointer giving an object when its last argument is
  // false. The pointer converter passes true, because there nil is a valid value.
  static T& Get(lua_State* L, int index) { return *BoundClass<T>::Pointer(L, index, false); }
  template <typename V>
  static void Push(lua_State* L, V&& value) {
    // A class value goes to Lua as a copy. To hand over an existing object, push a pointer or go
    // through PushResult with a reference.
    BoundClass<T>::PushCopy(L, std::forward<V>(value));
  }
  static std::string Describe(const Registry& registry) { return BoundClass<T>::Name(registry); }
};

// True for types served by the primary template, false for std::string, containers and the other
// specialised types, whose converters lack kBoundClass.
template <typename T>
concept BoundClassType = Converter<T>::kBoundClass;

template <typename T>
struct Converter<T*, std::enable_if_t<std::is_class_v<T>>> {
  using Class = BoundClass<std::remove_const_t<T>>;

  // nil scores as high as an object of the class, so overloads that differ only in which nullable
  // type they take score alike for nil.
  static int Match(lua_State* L, int index) {
    return lua_isnil(L, index) ? kExact : Class::Match(L, index);
  }
  static T* Get(lua_State* L, int index) { return Class::Pointer(L, index, true); }
  // Lua has no const, so a const T* is pushed the same way as a T*.
  static void Push(lua_State* L, T* object) {
    Class::PushPointer(L, const_cast<std::remove_const_t<T>*>(object));
  }
  static std::string Describe(const Registry& registry) { return Class::Name(registry) + "?"; }
};

// An engine object that may be destroyed meanwhile: nil and destroyed
// objects give a Ref that tests false.
template <typename T>
struct Converter<engine::Ref<T>> {
  static int Match(lua_State* L, int index) {
    return lua_isnil(L, index) ? kExact : BoundClass<T>::Match(L, index);
  }
  static engine::Ref<T> Get(lua_State* L, int index) {
    return engine::Ref<T>(BoundClass<T>::MaybeDestroyed(L, index));
  }
  static void Push(lua_State* L, const engine::Ref<T>& object) {
    BoundClass<T>::PushPointer(L, object.Get());
  }
  static std::string Describe(const Registry& registry) {
    return BoundClass<T>::Name(registry) + "?";
  }
};

template <typename T>
struct Converter<std::shared_ptr<T>> {
  static int Match(lua_State* L, int index) {
    return lua_isnil(L, index) ? kExact : BoundClass<T>::Match(L, index);
  }
  static std::shared_ptr<T> Get(lua_State* L, int index) { return BoundClass<T>::Shared(L, index); }
  static void Push(lua_State* L, const std::shared_ptr<T>& object) {
    BoundClass<T>::PushShared(L, object);
  }
  static std::string Describe(const Registry& registry) {
    return BoundClass<T>::Name(registry) + "?";
  }
};

template <>
struct Converter<bool> {
  // Takes real booleans only: nil and 0 are refused as arguments, although Lua conditions accept
  // any value. ResultAt is more lenient with results.
  static int Match(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TBOOLEAN ? kExact : kNoMatch;
  }
  static bool Get(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TBOOLEAN) throw ArgumentError::Expected(L, index, "boolean");
    return lua_toboolean(L, index) != 0;
  }
  static void Push(lua_State* L, bool value) { lua_pushboolean(L, value ? 1 : 0); }
  static std::string Describe(const Registry&) { return "boolean"; }
};

// Integers take Lua integers, and floats with an integral value.
template <typename T>
struct Converter<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static int Match(lua_State* L, int index) {
    // The type is tested first because lua_tointegerx also converts numeric strings, so "10" would
    // otherwise pass as an integer.
    if (lua_type(L, index) != LUA_TNUMBER) return kNoMatch;
    int isInteger = 0;
    lua_Integer value = lua_tointegerx(L, index, &isInteger);
    if (isInteger == 0 || !InRange(value)) return kNoMatch;
    // For an int, 3 is kExact, 3.0 is kConvertible and 3.5 is kNoMatch. The floating-point
    // converter scores the other way round, so between an integer and a double overload 3 scores
    // best with the first and 3.0 with the second.
    return lua_isinteger(L, index) ? kExact : kConvertible;
  }
  static T Get(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TNUMBER) throw ArgumentError::Expected(L, index, "integer");
    int isInteger = 0;
    lua_Integer value = lua_tointegerx(L, index, &isInteger);
    // The two failures are told apart: 3.5 ends here, while 300 for a std::uint8_t gets past this
    // and is reported below as "integer from 0 to 255 expected, got 300".
    if (isInteger == 0) throw ArgumentError(index, "number has no integer representation");
    if (!InRange(value)) {
      throw ArgumentError(index, "integer from " + std::to_string(std::numeric_limits<T>::min()) +
                                     " to " + std::to_string(std::numeric_limits<T>::max()) +
                                     " expected, got " + std::to_string(value));
    }
    return static_cast<T>(value);
  }
  static void Push(lua_State* L, T value) { lua_pushinteger(L, static_cast<lua_Integer>(value)); }
  static std::string Describe(const Registry&) { return "integer"; }

 private:
  // Compares in lua_Integer, before any narrowing, so that -1 or 256 cannot wrap into a valid
  // std::uint8_t. Match and Get share it and therefore agree on which numbers fit.
  static bool InRange(lua_Integer value) {
    if constexpr (std::is_signed_v<T>) {
      return value >= static_cast<lua_Integer>(std::numeric_limits<T>::min()) &&
             value <= static_cast<lua_Integer>(std::numeric_limits<T>::max());
    } else if constexpr (sizeof(T) < sizeof(lua_Integer)) {
      return value >= 0 && value <= static_cast<lua_Integer>(std::numeric_limits<T>::max());
    } else {
      // An unsigned type as wide as lua_Integer holds every non-negative Lua integer. Its maximum
      // must not be cast as above: it would become -1 and no value would pass.
      return value >= 0;
    }
  }
};

template <typename T>
struct Converter<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static int Match(lua_State* L, int index) {
    // Numeric strings are refused here too, although lua_tonumber would convert them.
    if (lua_type(L, index) != LUA_TNUMBER) return kNoMatch;
    return lua_isinteger(L, index) ? kConvertible : kExact;
  }
  static T Get(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TNUMBER) throw ArgumentError::Expected(L, index, "number");
    return static_cast<T>(lua_tonumber(L, index));
  }
  static void Push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
  static std::string Describe(const Registry&) { return "number"; }
};

// Enumerations travel as their integer values.
template <typename T>
struct Converter<T, std::enable_if_t<std::is_enum_v<T>>> {
  using Underlying = std::underlying_type_t<T>;

  static int Match(lua_State* L, int index) { return Converter<Underlying>::Match(L, index); }
  static T Get(lua_State* L, int index) {
    // Only the range of the underlying type is checked. A number that names no enumerator still
    // passes, so host code that switches on the value needs to expect that.
    return static_cast<T>(Converter<Underlying>::Get(L, index));
  }
  static void Push(lua_State* L, T value) {
    Converter<Underlying>::Push(L, static_cast<Underlying>(value));
  }
  static std::string Describe(const Registry& registry) {
    // An enumeration the registry does not know is described by what scripts actually pass, an
    // integer.
    const EnumDoc* doc = registry.FindEnum<T>();
    return doc != nullptr ? doc->luaName : "integer";
  }
};

// Texts are byte strings: NUL bytes pass both ways. Numbers are accepted as
// their text, as Lua itself does.
template <typename Text>
struct TextConverter {
  static int Match(lua_State* L, int index) {
    int type = lua_type(L, index);
    if (type == LUA_TSTRING) return kExact;
    return type == LUA_TNUMBER ? kConvertible : kNoMatch;
  }
  // Points into the Lua string, which the stack keeps alive for the call.
  static std::string_view View(lua_State* L, int index) {
    int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
      throw ArgumentError::Expected(L, index, "string");
    std::size_t length = 0;
    // For a number, lua_tolstring replaces the value in its stack slot with the string, so 5
    // becomes "5" there and later reads of the slot see a string. That keeps the viewed text
    // alive, and it is why MapConverter converts a copy of each key.
    const char* data = lua_tolstring(L, index, &length);
    return {data, length};
  }
  static Text Get(lua_State* L, int index) { return Text(View(L, index)); }
  static void Push(lua_State* L, std::string_view text) {
    lua_pushlstring(L, text.data(), text.size());
  }
  static std::string Describe(const Registry&) { return "string"; }
};

template <>
struct Converter<std::string> : TextConverter<std::string> {};
template <>
struct Converter<std::string_view> : TextConverter<std::string_view> {};

template <>
struct Converter<const char*> {
  // There is no Match or Get, so this type can be given to Lua but not taken from it. A null
  // pointer becomes nil, and the text ends at its first NUL, unlike the length-counted texts
  // above.
  static void Push(lua_State* L, const char* text) {
    if (text == nullptr) {
      lua_pushnil(L);
    } else {
      lua_pushstring(L, text);
    }
  }
  static std::string Describe(const Registry&) { return "string"; }
};

// Byte buffers are Lua strings, taken and given without any text encoding;
// a span points into the Lua string for the length of the call.
template <typename Bytes>
struct BytesConverter {
  // Numbers are refused, unlike in TextConverter, so reading bytes never rewrites the stack slot.
  static int Match(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TSTRING ? kExact : kNoMatch;
  }
  static Bytes Get(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TSTRING) throw ArgumentError::Expected(L, index, "string");
    std::size_t length = 0;
    const auto* data = reinterpret_cast<const std::uint8_t*>(lua_tolstring(L, index, &length));
    // The same two-pointer constructor serves both types: a vector copies the bytes, a span only
    // refers to them.
    return Bytes(data, data + length);
  }
  static void Push(lua_State* L, std::span<const std::uint8_t> bytes) {
    lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  static std::string Describe(const Registry&) { return "string"; }
};

// This full specialisation wins over the one for std::vector<T> below, so a byte vector is a Lua
// string and not a table of integers.
template <>
struct Converter<std::vector<std::uint8_t>> : BytesConverter<std::vector<std::uint8_t>> {};
template <>
struct Converter<std::span<const std::uint8_t>> : BytesConverter<std::span<const std::uint8_t>> {};

template <typename T>
struct Converter<std::optional<T>> {
  static int Match(lua_State* L, int index) {
    return lua_isnil(L, index) ? kExact : Converter<T>::Match(L, index);
  }
  static std::optional<T> Get(lua_State* L, int index) {
    // nil has to be handled before the inner converter, which may refuse it: nil for an optional
    // int gives nullopt rather than an "integer" error.
    if (lua_isnil(L, index)) return std::nullopt;
    return Converter<T>::Get(L, index);
  }
  static void Push(lua_State* L, const std::optional<T>& value) {
    if (value) {
      Converter<T>::Push(L, *value);
    } else {
      lua_pushnil(L);
    }
  }
  static std::string Describe(const Registry& registry) {
    return Converter<T>::Describe(registry) + "?";
  }
};

// Containers are tables. Element errors name the element.
template <typename T>
concept OwnedElement =
    !std::is_same_v<T, std::string_view> && !std::is_same_v<T, std::span<const std::uint8_t>>;

template <typename T>
requires OwnedElement<T>
struct Converter<std::vector<T>> {
  // Looks at the type only, not at the elements, so a table with unsuitable elements still scores
  // kExact and fails later in Get. Overloads taking different containers therefore score alike for
  // a table.
  static int Match(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TTABLE ? kExact : kNoMatch;
  }
  static std::vector<T> Get(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TTABLE) {
      throw ArgumentError::Expected(L, index, Describe(Registry::Of(L)));
    }
    // Pushing an element shifts relative indices: with -1, the next lua_rawgeti would read from
    // the element instead of the table.
    index = lua_absindex(L, index);
    // Nested containers call Get again while the outer element is still on the stack, so each
    // level reserves its own slots and very deep nesting ends in an error.
    if (!lua_checkstack(L, 4)) throw ArgumentError(index, "table too deep");
    // The raw length ignores a __len metamethod. With a nil inside the sequence Lua may report any
    // border as the length, so elements after a hole can be left out.
    std::size_t length = lua_rawlen(L, index);
    std::vector<T> elements;
    elements.reserve(length);
    for (std::size_t i = 1; i <= length; ++i) {
      lua_rawgeti(L, index, static_cast<lua_Integer>(i));
      try {
        elements.push_back(Converter<T>::Get(L, -1));
      } catch (const ArgumentError& error) {
        // The inner error refers to index -1, which means nothing to the caller. The new one
        // carries the table's index and puts the position in front, so nested tables give a path
        // such as "element 2: element 3: ...".
        throw ArgumentError(index, "element " + std::to_string(i) + ": " + error.Detail());
      }
      lua_pop(L, 1);
    }
    return elements;
  }
  static void Push(lua_State* L, const std::vector<T>& elements) {
    if (!lua_checkstack(L, 4)) throw std::runtime_error("Lua stack overflow");
    lua_createtable(L, static_cast<int>(elements.size()), 0);
    lua_Integer i = 0;
    for (const auto& element : elements) {
      Converter<T>::Push(L, static_cast<const T&>(element));
      // Lua sequences start at 1, hence the increment before use. lua_rawseti also pops the
      // element, leaving the table on top for the next round.
      lua_rawseti(L, -2, ++i);
    }
  }
  // A sequence holds no nil, so its elements are never optional.
  static std::string Describe(const Registry& registry) {
    std::string element = Converter<T>::Describe(registry);
    // A vector of callbacks shows the effect: "(fun(p1: integer))?" loses its "?" and becomes
    // "(fun(p1: integer))[]".
    if (element.ends_with('?')) element.pop_back();
    return element + "[]";
  }
};

template <typename Map>
struct MapConverter {
  using Key = typename Map::key_type;
  using Value = typename Map::mapped_type;
  // A view into a key or value would point to a string whose stack slot is popped before Get
  // returns, so such element types are refused at compile time.
  static_assert(OwnedElement<Key> && OwnedElement<Value>, "maps hold their own keys and values");

  static int Match(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TTABLE ? kExact : kNoMatch;
  }
  static Map Get(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TTABLE) {
      throw ArgumentError::Expected(L, index, Describe(Registry::Of(L)));
    }
    index = lua_absindex(L, index);
    // Each round holds the key, the value and a copy of the key; the rest is spare for the element
    // converters.
    if (!lua_checkstack(L, 5)) throw ArgumentError(index, "table too deep");
    Map entries;
    // A nil key makes lua_next start with the first entry.
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
      // A copy of the key is converted, so lua_next sees the key unchanged.
      lua_pushvalue(L, -2);
      // The stack is now key, value, key copy. KeyText runs before the conversion, so an error
      // names the key as the table holds it, for example 5 and not '5'.
      Key key = Element<Key>(L, index, "key " + KeyText(L, -1) + ": ");
      lua_pop(L, 1);
      // With the copy popped, the value is at -1 and the original key at -2.
      Value value = Element<Value>(L, index, "value at " + KeyText(L, -2) + ": ");
      // Different Lua keys can convert to the same host key: with std::string keys, 1 and "1" both
      // give "1". The entry visited last wins, and lua_next promises no order.
      entries.insert_or_assign(std::move(key), std::move(value));
      // Drops the value only; the key has to stay on top, because lua_next takes it to find the
      // next entry.
      lua_pop(L, 1);
    }
    return entries;
  }
  static void Push(lua_State* L, const Map& entries) {
    if (!lua_checkstack(L, 5)) throw std::runtime_error("Lua stack overflow");
    lua_createtable(L, 0, static_cast<int>(entries.size()));
    for (const auto& [key, value] : entries) {
      Converter<Key>::Push(L, key);
      Converter<Value>::Push(L, value);
      // Pops key and value. An empty optional was pushed as nil, so its key ends up absent from
      // the table.
      lua_rawset(L, -3);
    }
  }
  static std::string Describe(const Registry& registry) {
    return "table<" + Converter<Key>::Describe(registry) + ", " +
           Converter<Value>::Describe(registry) + ">";
  }

 private:
  // Converts the value on top of the stack; `table` is used only to give an error the index of the
  // whole argument.
  template <typename E>
  static E Element(lua_State* L, int table, const std::string& where) {
    try {
      return Converter<E>::Get(L, -1);
    } catch (const ArgumentError& error) {
      throw ArgumentError(table, where + error.Detail());
    }
  }
  // lua_tostring is called for real strings only, because on a number it would change the key in
  // place and upset lua_next. Keys that are neither strings nor integers are named by their type,
  // so 1.5 gives "number".
  static std::string KeyText(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TSTRING) return "'" + std::string(lua_tostring(L, index)) + "'";
    if (lua_isinteger(L, index)) return std::to_string(lua_tointeger(L, index));
    return luaL_typename(L, index);
  }
};

template <typename K, typename V>
struct Converter<std::map<K, V>> : MapConverter<std::map<K, V>> {};
template <typename K, typename V>
struct Converter<std::unordered_map<K, V>> : MapConverter<std::unordered_map<K, V>> {};

// Several results of one function.
template <typename... T>
struct Converter<std::tuple<T...>> {
  static void Push(lua_State* L, const std::tuple<T...>& values) {
    // The comma fold pushes from left to right, so the first tuple element becomes the first Lua
    // result. kResultCount has to agree with the number of values pushed here.
    std::apply(
        [L](const auto&... value) {
          (Converter<std::remove_cvref_t<decltype(value)>>::Push(L, value), ...);
        },
        values);
  }
};

template <>
struct Converter<LuaRef> {
  // Every value fits exactly, nil included, so an overload taking a LuaRef scores as high as one
  // with a more specific type.
  static int Match(lua_State*, int) { return kExact; }
  static LuaRef Get(lua_State* L, int index) { return LuaRef::FromStack(L, index); }
  static void Push(lua_State* L, const LuaRef& value) { value.Push(L); }
  static std::string Describe(const Registry&) { return "any"; }
};

template <>
struct Converter<LuaFunction> {
  // Only real functions and nil fit; a table that is callable through __call does not.
  static int Match(lua_State* L, int index) {
    return lua_isnil(L, index) || lua_type(L, index) == LUA_TFUNCTION ? kExact : kNoMatch;
  }
  static LuaFunction Get(lua_State* L, int index) {
    if (Match(L, index) == kNoMatch) throw ArgumentError::Expected(L, index, "function or nil");
    return LuaFunction::FromStack(L, index);
  }
  static void Push(lua_State* L, const LuaFunction& value) { value.Push(L); }
  static std::string Describe(const Registry&) { return "function?"; }
};

template <>
struct Converter<LuaTable> {
  // nil is accepted like a table, so a host function taking a LuaTable has to expect an empty one.
  static int Match(lua_State* L, int index) {
    return lua_isnil(L, index) || lua_type(L, index) == LUA_TTABLE ? kExact : kNoMatch;
  }
  static LuaTable Get(lua_State* L, int index) {
    if (Match(L, index) == kNoMatch) throw ArgumentError::Expected(L, index, "table or nil");
    return LuaTable::FromStack(L, index);
  }
  static void Push(lua_State* L, const LuaTable& value) { value.Push(L); }
  static std::string Describe(const Registry&) { return "table?"; }
};

// Host callbacks made of Lua functions: each call is protected, converts the
// first result and restores the stack; a Lua error comes out as LuaError.
template <typename R, typename... A>
struct Converter<std::function<R(A...)>> {
  static int Match(lua_State* L, int index) { return Converter<LuaFunction>::Match(L, index); }
  static std::function<R(A...)> Get(lua_State* L, int index) {
    LuaFunction function = Converter<LuaFunction>::Get(L, index);
    // nil gives an empty std::function. The host must test it before calling, since calling an
    // empty one throws std::bad_function_call.
    if (function.IsNil()) return {};
    return
        [function](A... args) -> R { return function.template Call<R>(std::forward<A>(args)...); };
  }
  static std::string Describe(const Registry& registry) {
    std::string text = "fun(";
    int position = 0;
    // With no parameters the fold below expands to nothing and `add` stays unused, hence the
    // attribute.
    [[maybe_unused]] auto add = [&](const std::string& type) {
      // For std::function<bool(int, std::string)> this adds "p1: integer" and then ", p2: string";
      // the whole text becomes "(fun(p1: integer, p2: string): boolean)?".
      text += (position > 0 ? ", p" : "p") + std::to_string(position + 1) + ": " + type;
      ++position;
    };
    (add(Converter<std::remove_cvref_t<A>>::Describe(registry)), ...);
    text += ")";
    if constexpr (!std::is_void_v<R>) {
      text += ": " + Converter<std::remove_cvref_t<R>>::Describe(registry);
    }
    // Parenthesised, so the "?" makes the callback optional, not its result.
    return "(" + text + ")?";
  }
};

// Pushes a function's result. A reference to a registered class keeps the
// identity of the object it refers to; anything else is converted.
template <typename R>
void PushResult(lua_State* L, R&& value) {
  using Plain = std::remove_cvref_t<R>;
  // R is deduced as an lvalue reference for any named value. A caller holding a by-value result in
  // a local must therefore forward it as an rvalue; otherwise Lua gets a pointer to the local
  // instead of a copy.
  if constexpr (std::is_lvalue_reference_v<R> && BoundClassType<Plain>) {
    BoundClass<Plain>::PushPointer(L, const_cast<Plain*>(&value));
  } else {
    Converter<Plain>::Push(L, std::forward<R>(value));
  }
}

// How many Lua values a result of type R takes up: one by default, none for void, and one per
// element for a tuple.
template <typename R>
inline constexpr int kResultCount = 1;
template <>
inline constexpr int kResultCount<void> = 0;
template <typename... T>
inline constexpr int kResultCount<std::tuple<T...>> = static_cast<int>(sizeof...(T));

// Strips const and references first, so a `const std::string&` parameter is described as "string".
template <typename T>
std::string DescribeType(const Registry& registry) {
  return Converter<std::remove_cvref_t<T>>::Describe(registry);
}

// A value Lua hands back (a result, a table entry), converted; the error
// starts with `what` and names what the host expected.
template <typename R>
R ResultAt(lua_State* L, int index, const char* what) {
  using Plain = std::remove_cvref_t<R>;
  static_assert(OwnedElement<Plain>, "results outlive the Lua stack: take owned values");
  if constexpr (std::is_same_v<Plain, bool>) {
    // Results follow Lua's own truth rule: nil or a missing result is false, and anything else but
    // false is true, even 0.
    return lua_toboolean(L, index) != 0;
  } else {
    try {
      return Converter<Plain>::Get(L, index);
    } catch (const ArgumentError& error) {
      // Keeps only the detail text, because a stack index says nothing to the host code that made
      // the call.
      throw LuaError(std::string(what) + " (" + error.Detail() + ")", "", "");
    }
  }
}

// Converts the referenced value to T. An empty reference or a closed state is an error of the host
// code and throws std::logic_error, while a value of the wrong type throws LuaError.
template <typename T>
T LuaRef::As() const {
  lua_State* L = State();
  if (L == nullptr) throw std::logic_error("the Lua reference is empty or its state is closed");
  // Made before the push, so that the pushed value is removed again whether the conversion returns
  // or throws.
  StackGuard guard(L);
  Push(L);
  try {
    return Converter<std::remove_cvref_t<T>>::Get(L, -1);
  } catch (const ArgumentError& error) {
    throw LuaError(error.Detail(), "", "");
  }
}

// Calls the function and converts its first result to R. Arguments are pushed by their decayed
// type, so a string literal goes through the const char* converter, and an object of a registered
// class is copied unless a pointer to it is passed.
template <typename R, typename... A>
R LuaFunction::Call(A&&... args) const {
  lua_State* L = State();
  if (L == nullptr) throw std::logic_error("the Lua function is empty or its state is closed");
  StackGuard guard(L);
  // Leaves room for the arguments and for what Prepare puts below them, with some to spare.
  if (!lua_checkstack(L, static_cast<int>(sizeof...(A)) + 4)) {
    throw std::runtime_error("Lua stack overflow");
  }
  int handler = Prepare(L);
  (Converter<std::decay_t<A>>::Push(L, std::forward<A>(args)), ...);
  // Asking for exactly one result makes Lua drop extra ones and supply nil for a missing one, so
  // index -1 below always holds the result. A function that returns nothing thus gives false for
  // bool and a LuaError for int.
  ProtectedCall::Call(L, static_cast<int>(sizeof...(A)), std::is_void_v<R> ? 0 : 1, handler);
  if constexpr (!std::is_void_v<R>) return ResultAt<R>(L, -1, "bad result from Lua function");
}

// Like Call, but keeps every result, each as a LuaRef, so the values stay usable after the stack
// is restored. A function without results gives an empty vector.
template <typename... A>
std::vector<LuaRef> LuaFunction::CallAll(A&&... args) const {
  lua_State* L = State();
  if (L == nullptr) throw std::logic_error("the Lua function is empty or its state is closed");
  StackGuard guard(L);
  if (!lua_checkstack(L, static_cast<int>(sizeof...(A)) + 4)) {
    throw std::runtime_error("Lua stack overflow");
  }
  int handler = Prepare(L);
  (Converter<std::decay_t<A>>::Push(L, std::forward<A>(args)), ...);
  ProtectedCall::Call(L, static_cast<int>(sizeof...(A)), LUA_MULTRET, handler);
  std::vector<LuaRef> results;
  // The call replaces the function and its arguments with the results, which start right above the
  // handler: with the handler at 5 and three results, they are at 6, 7 and 8.
  for (int index = handler + 1; index <= lua_gettop(L); ++index) {
    results.push_back(LuaRef::FromStack(L, index));
  }
  return results;
}

// Reads one entry and converts it to T. A missing key reads as nil, which throws LuaError unless T
// accepts nil, as std::optional and pointers do, or is bool, which gives false.
template <typename T, typename K>
T LuaTable::Get(const K& key) const {
  lua_State* L = CheckedState();
  StackGuard guard(L);
  Push(L);
  // The decay turns a string literal key, a char array, into const char*, for which a converter
  // exists.
  Converter<std::decay_t<const K>>::Push(L, key);
  // A raw read: an __index metamethod of the table is not consulted.
  lua_rawget(L, -2);
  return ResultAt<T>(L, -1, "bad value in Lua table");
}

// Writes one entry without calling __newindex. A value that converts to nil, such as an empty
// optional or a null const char*, removes the entry.
template <typename K, typename V>
void LuaTable::Set(const K& key, const V& value) const {
  lua_State* L = CheckedState();
  StackGuard guard(L);
  Push(L);
  Converter<std::decay_t<const K>>::Push(L, key);
  Converter<std::decay_t<const V>>::Push(L, value);
  // The stack holds table, key, value, so the table is at -3; key and value are popped by the
  // write and the table by the guard.
  lua_rawset(L, -3);
}

}  // namespace luabind
