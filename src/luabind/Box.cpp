#include "luabind/Box.h"

namespace luabind {
namespace {

using Handle = std::shared_ptr<engine::ObjectHandle>;
using Owner = std::shared_ptr<void>;

// Leaves the identity table of the state below the top.
void PushIdentityTable(lua_State* L) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, Registry::Of(L).IdentityRef());
}

// With the identity table below the new userdata on top: files the userdata
// under `key` and drops the table.
void Remember(lua_State* L, const void* key) {
  lua_pushvalue(L, -1);
  lua_rawsetp(L, -3, key);
  lua_remove(L, -2);
}

}  // namespace

void Box::PushObject(lua_State* L, engine::Object* object, const ClassInfo& staticClass) {
  if (object == nullptr || object->IsDestroyed()) {
    lua_pushnil(L);
    return;
  }
  const Handle& handle = object->Handle();
  PushIdentityTable(L);
  if (lua_rawgetp(L, -1, handle.get()) == LUA_TUSERDATA) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  Registry& registry = Registry::Of(L);
  const ClassInfo& cls = registry.ClassOfObject(*object, staticClass);
  void* memory = lua_newuserdatauv(L, sizeof(Header) + sizeof(Handle), 0);
  new (static_cast<char*>(memory) + sizeof(Header)) Handle(handle);
  new (memory) Header{&registry, &cls, nullptr};
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatableRef);
  lua_setmetatable(L, -2);
  Remember(L, handle.get());
}

void Box::PushShared(lua_State* L, void* object, const void* identity, Owner owner,
                     const ClassInfo& cls) {
  if (object == nullptr) {
    lua_pushnil(L);
    return;
  }
  PushIdentityTable(L);
  if (lua_rawgetp(L, -1, identity) == LUA_TUSERDATA) {
    Header* known = At(L, -1);
    if (known != nullptr && known->cls->IsA(cls)) {
      // A userdata made from a plain pointer starts owning once an owner comes.
      if (owner && !OwnerOf(*known)) OwnerOf(*known) = std::move(owner);
      lua_remove(L, -2);
      return;
    }
  }
  lua_pop(L, 1);
  void* memory = lua_newuserdatauv(L, sizeof(Header) + sizeof(Owner), 0);
  new (static_cast<char*>(memory) + sizeof(Header)) Owner(std::move(owner));
  new (memory) Header{&Registry::Of(L), &cls, object};
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatableRef);
  lua_setmetatable(L, -2);
  Remember(L, identity);
}

std::string Box::Describe(lua_State* L, int index) {
  if (lua_isnone(L, index)) return "no value";
  if (const Header* header = At(L, index)) return header->cls->luaName;
  return luaL_typename(L, index);
}

int Box::Collect(lua_State* L) {
  Header* header = At(L, 1);
  if (header == nullptr) return 0;
  char* rest = reinterpret_cast<char*>(header) + sizeof(Header);
  switch (header->cls->holding) {
    case Holding::Object:
      reinterpret_cast<Handle*>(rest)->~Handle();
      break;
    case Holding::Shared:
      reinterpret_cast<Owner*>(rest)->~Owner();
      break;
    case Holding::Value:
      header->cls->destroyValue(header->object);
      break;
  }
  // A finalized userdata can be reached again from another finalizer; it is
  // no host object any more.
  header->owner = nullptr;
  return 0;
}

}  // namespace luabind
