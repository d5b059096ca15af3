#pragma once

#include <lua.hpp>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "engine/scene/Object.h"
#include "luabind/ClassInfo.h"
#include "luabind/Registry.h"

namespace luabind {

// The userdata that carry host objects. Every one starts with a Header; what
// follows depends on the class's Holding:
//   Object: the engine object's shared handle, so a destroyed object is seen
//           as destroyed and never dangles;
//   Value:  the copy itself;
//   Shared: the shared_ptr that owns the object (empty when nothing is owned).
class Box {
 public:
  struct Header {
    const Registry* owner;  // tells our userdata from others; null once collected
    const ClassInfo* cls;   // the most derived registered class of the object
    void* object;           // Value and Shared: the object as a `cls` pointer
  };

  // Our userdata at `index`, or nullptr for any other value.
  static Header* At(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || lua_rawlen(L, index) < sizeof(Header)) {
      return nullptr;
    }
    auto* header = static_cast<Header*>(lua_touserdata(L, index));
    return header->owner == &Registry::Of(L) ? header : nullptr;
  }

  // The engine object in an Object box; nullptr once it is destroyed.
  static engine::Object* ObjectOf(const Header& header) { return HandleOf(header)->object; }
  static const std::shared_ptr<engine::ObjectHandle>& HandleOf(const Header& header) {
    return *reinterpret_cast<const std::shared_ptr<engine::ObjectHandle>*>(
        reinterpret_cast<const char*>(&header) + sizeof(Header));
  }
  // A Shared box's owner.
  static std::shared_ptr<void>& OwnerOf(Header& header) {
    return *reinterpret_cast<std::shared_ptr<void>*>(reinterpret_cast<char*>(&header) +
                                                     sizeof(Header));
  }
  // The Value or Shared object as a pointer to `target`'s C++ type, walking
  // up the bases; the box's class must be `target` or derived from it.
  static void* Cast(const Header& header, const ClassInfo& target) {
    void* object = header.object;
    for (const ClassInfo* cls = header.cls; cls != &target; cls = cls->base) {
      if (cls->toBase != nullptr) object = cls->toBase(object);
    }
    return object;
  }

  // Pushes the one userdata of `object` (making it on first use), or nil for
  // a null or destroyed object.
  static void PushObject(lua_State* L, engine::Object* object, const ClassInfo& staticClass);
  // Pushes the one userdata of the Shared object at `object` (identified by
  // `identity`), owning it through `owner` unless that is empty; nil for null.
  static void PushShared(lua_State* L, void* object, const void* identity,
                         std::shared_ptr<void> owner, const ClassInfo& cls);
  // Pushes a new userdata holding a T made from `args`.
  template <typename T, typename... Args>
  static void PushValue(lua_State* L, const ClassInfo& cls, Args&&... args) {
    void* memory = lua_newuserdatauv(L, ValueOffset<T>() + sizeof(T), 0);
    T* value = new (static_cast<char*>(memory) + ValueOffset<T>()) T(std::forward<Args>(args)...);
    new (memory) Header{&Registry::Of(L), &cls, value};
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatableRef);
    lua_setmetatable(L, -2);
  }
  template <typename T>
  static void DestroyValue(void* value) {
    static_cast<T*>(value)->~T();
  }

  // What the value at `index` is, for error texts: "number", "no value",
  // "engine.Transform".
  static std::string Describe(lua_State* L, int index);

  // __gc of every class: ends the life of what the userdata holds.
  static int Collect(lua_State* L);

 private:
  // Lua aligns userdata memory for its own largest types only.
  static constexpr std::size_t kLuaAlignment = alignof(void*);

  template <typename T>
  static constexpr std::size_t ValueOffset() {
    static_assert(alignof(T) <= kLuaAlignment,
                  "value types must not need more than 8-byte alignment");
    return (sizeof(Header) + alignof(T) - 1) / alignof(T) * alignof(T);
  }
};

}  // namespace luabind
