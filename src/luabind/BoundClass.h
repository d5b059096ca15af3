#pragma once

#include <lua.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/scene/Object.h"
#include "luabind/ArgumentError.h"
#include "luabind/Box.h"
#include "luabind/MatchScore.h"
#include "luabind/Registry.h"

namespace luabind {

// Taking and giving instances of a registered class T: engine objects keep
// their one userdata each, values are copied, other classes are shared.
template <typename T>
class BoundClass {
 public:
  static constexpr bool kIsObject = std::is_base_of_v<engine::Object, T>;

  static const ClassInfo& Class(lua_State* L) { return Registry::Of(L).template Require<T>(); }
  static std::string Name(const Registry& registry) {
    const ClassInfo* cls = registry.template Find<T>();
    return cls != nullptr ? cls->luaName : "userdata";
  }

  static bool Holds(lua_State* L, int index) {
    const Box::Header* header = Box::At(L, index);
    return header != nullptr && header->cls->IsA(Class(L));
  }
  // An instance of exactly T fits better than one of a derived class, so
  // the overload for the most derived class wins.
  static int Match(lua_State* L, int index) {
    const Box::Header* header = Box::At(L, index);
    if (header == nullptr) return kNoMatch;
    const ClassInfo& target = Class(L);
    if (header->cls == &target) return kExact;
    return header->cls->IsA(target) ? kConvertible : kNoMatch;
  }

  // The instance at `index`; nullptr for nil when `nilAllowed`. Throws
  // ArgumentError for anything else and for a destroyed engine object.
  static T* Pointer(lua_State* L, int index, bool nilAllowed) {
    const ClassInfo& target = Class(L);
    const Box::Header* header = Box::At(L, index);
    if (header == nullptr || !header->cls->IsA(target)) {
      if (nilAllowed && lua_isnil(L, index)) return nullptr;
      throw ArgumentError::Expected(L, index, Expected(target, nilAllowed));
    }
    if constexpr (kIsObject) {
      engine::Object* object = Box::ObjectOf(*header);
      if (object == nullptr) {
        throw ArgumentError(index, Expected(target, nilAllowed) + " expected, got destroyed " +
                                       header->cls->luaName);
      }
      return static_cast<T*>(object);
    } else {
      return static_cast<T*>(Box::Cast(*header, target));
    }
  }

  // The method's object at stack index 1. A destroyed engine object throws
  // the engine's own text.
  static T& Self(lua_State* L) {
    const ClassInfo& target = Class(L);
    const Box::Header* header = Box::At(L, 1);
    if (header == nullptr || !header->cls->IsA(target)) {
      throw ArgumentError::Expected(L, 1, target.luaName);
    }
    if constexpr (kIsObject) {
      engine::Object* object = Box::ObjectOf(*header);
      if (object == nullptr) {
        throw std::logic_error("The object of type '" + Box::HandleOf(*header)->typeName +
                               "' has been destroyed but you are still trying to access it.");
      }
      return *static_cast<T*>(object);
    } else {
      return *static_cast<T*>(Box::Cast(*header, target));
    }
  }

  // An engine object's instance even when destroyed (then nullptr).
  static T* MaybeDestroyed(lua_State* L, int index) {
    static_assert(kIsObject);
    const Box::Header* header = Box::At(L, index);
    if (header == nullptr || !header->cls->IsA(Class(L))) {
      if (lua_isnil(L, index)) return nullptr;
      throw ArgumentError::Expected(L, index, Class(L).luaName + " or nil");
    }
    return static_cast<T*>(Box::ObjectOf(*header));
  }

  // References keep identity: an engine object comes back as its userdata,
  // a shared object as its userdata that owns nothing, a value as a copy.
  static void PushPointer(lua_State* L, T* object) {
    if constexpr (kIsObject) {
      Box::PushObject(L, object, Class(L));
    } else {
      if (object == nullptr) {
        lua_pushnil(L);
      } else if (Class(L).holding == Holding::Value) {
        PushCopy(L, *object);
      } else {
        Box::PushShared(L, object, Identity(object), nullptr, Class(L));
      }
    }
  }

  template <typename V>
  static void PushCopy(lua_State* L, V&& value) {
    static_assert(!kIsObject, "engine objects are returned by pointer or reference");
    if constexpr (std::is_constructible_v<T, V&&>) {
      const ClassInfo& cls = Class(L);
      if (cls.holding == Holding::Value) {
        Box::PushValue<T>(L, cls, std::forward<V>(value));
      } else {
        PushShared(L, std::make_shared<T>(std::forward<V>(value)));
      }
    } else {
      throw std::logic_error("the host type '" + Class(L).luaName + "' cannot be copied to Lua");
    }
  }

  static void PushShared(lua_State* L, const std::shared_ptr<T>& object) {
    if constexpr (kIsObject) {
      Box::PushObject(L, object.get(), Class(L));
    } else {
      if (object != nullptr && Class(L).holding == Holding::Value) {
        PushCopy(L, *object);
      } else {
        Box::PushShared(L, object.get(), Identity(object.get()), object, Class(L));
      }
    }
  }

  // The owner of a shared instance, sharing its control block; an instance
  // Lua does not own comes without one.
  static std::shared_ptr<T> Shared(lua_State* L, int index) {
    static_assert(!kIsObject, "engine objects are held through engine::Ref");
    T* object = Pointer(L, index, true);
    if (object == nullptr) return nullptr;
    Box::Header* header = Box::At(L, index);
    if (header->cls->holding != Holding::Shared) {
      throw ArgumentError(index, "a shared " + Class(L).luaName + " expected, got a copied value");
    }
    return std::shared_ptr<T>(Box::OwnerOf(*header), object);
  }

 private:
  static std::string Expected(const ClassInfo& target, bool nilAllowed) {
    return nilAllowed ? target.luaName + " or nil" : target.luaName;
  }

  static const void* Identity(T* object) {
    if constexpr (std::is_polymorphic_v<T>) {
      return dynamic_cast<const void*>(object);
    } else {
      return object;
    }
  }
};

}  // namespace luabind
