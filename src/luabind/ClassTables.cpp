/*
 * Builds the Lua tables through which scripts reach a class and answers the lookups that land on
 * them. Instance members, setters and metamethods are copied from base to derived, both on
 * creation and on each later registration, so an instance access needs no walk up the bases;
 * static members are searched along the base chain at access time. A base must therefore have its
 * tables before a derived class is created. In the lookup tables a light userdata marks a
 * property, whose Read or Write is then called. The Set functions take their value from the top of
 * the stack and pop it.
 */
#include "luabind/ClassTables.h"

#include "engine/scene/Object.h"
#include "luabind/Box.h"
#include "luabind/Function.h"
#include "luabind/Property.h"
#include "luabind/Registry.h"

namespace luabind {
namespace {

// Raw t[name] = value for the table at `table` and the value on top; pops it.
void RawSetField(lua_State* L, int table, const std::string& name) {
  // Made absolute because the pushes below would shift a relative index. The raw set matters for
  // class tables, whose __newindex would refuse a new name.
  table = lua_absindex(L, table);
  lua_pushlstring(L, name.data(), name.size());
  lua_insert(L, -2);
  lua_rawset(L, table);
}

// Closures keep this bare address, so the ClassInfo must stay where it is for as long as they can
// be called.
void PushClassPointer(lua_State* L, const ClassInfo& cls) {
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(&cls));
}

// Raises the text as it is: like host errors, without a position.
template <typename... A>
int RaiseError(lua_State* L, const char* format, A... args) {
  lua_pushfstring(L, format, args...);
  return lua_error(L);
}

const ClassInfo& ClassUpvalue(lua_State* L, int upvalue) {
  return *static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(upvalue)));
}

}  // namespace

void ClassTables::Create(lua_State* L, ClassInfo& cls, int parent, const std::string& field) {
  parent = lua_absindex(L, parent);
  if (!cls.isStatic) MakeInstanceTables(L, cls);
  MakeClassTable(L, cls, parent, field);
  // From here on, SetInherited passes later additions to the base on to this class.
  if (cls.base != nullptr) cls.base->derived.push_back(&cls);
}

int ClassTables::NewTableRef(lua_State* L) {
  lua_newtable(L);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

void ClassTables::CopyTable(lua_State* L, int fromRef, int toRef) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, toRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, fromRef);
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    // The stack is target, source, key, value. The key is doubled because lua_rawset consumes one
    // copy and lua_next needs the other to go on.
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, -5);
  }
  lua_pop(L, 2);
}

void ClassTables::MakeInstanceTables(lua_State* L, ClassInfo& cls) {
  cls.membersRef = NewTableRef(L);
  cls.settersRef = NewTableRef(L);
  cls.metatableRef = NewTableRef(L);
  // Copied before the class's own entries are set, so that these replace the base's __index and
  // __newindex, which are bound to the base's tables.
  if (cls.base != nullptr) {
    CopyTable(L, cls.base->membersRef, cls.membersRef);
    CopyTable(L, cls.base->settersRef, cls.settersRef);
    CopyTable(L, cls.base->metatableRef, cls.metatableRef);
  }
  // The closures hold these very tables as upvalues, so later registrations must change them in
  // place; a new table under the reference would not be seen.
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatableRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.membersRef);
  lua_pushcclosure(L, &ClassTables::InstanceIndex, 1);
  RawSetField(L, -2, "__index");
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.settersRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.membersRef);
  PushClassPointer(L, cls);
  lua_pushcclosure(L, &ClassTables::InstanceNewIndex, 3);
  RawSetField(L, -2, "__newindex");
  // Must be in place before a userdata gets this metatable: Lua marks an object for finalization
  // only if __gc is there at that moment.
  lua_pushcfunction(L, &Box::Collect);
  RawSetField(L, -2, "__gc");
  lua_pushlstring(L, cls.luaName.data(), cls.luaName.size());
  RawSetField(L, -2, "__name");
  // A derived class already has its base's __tostring from the copy, possibly a custom one that
  // the default must not replace.
  if (cls.base == nullptr) {
    lua_pushcfunction(L, &ClassTables::DefaultToString);
    RawSetField(L, -2, "__tostring");
  }
  lua_pop(L, 1);
  // Keeps SetInherited from overwriting these with a base's versions. __tostring is left out, so
  // one registered later on a base still reaches this class.
  cls.ownMetamethods = {"__index", "__newindex", "__gc", "__name"};
}

void ClassTables::MakeClassTable(lua_State* L, ClassInfo& cls, int parent,
                                 const std::string& field) {
  lua_pushlstring(L, field.data(), field.size());
  // A table already under this name becomes the class table, so what it holds stays reachable; any
  // other value is replaced by a new table.
  if (lua_rawget(L, parent) == LUA_TTABLE) {
    Registry::Of(L).RemoveNamespace(cls.luaName);
  } else {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    RawSetField(L, parent, field);
  }
  cls.staticGettersRef = NewTableRef(L);
  cls.staticSettersRef = NewTableRef(L);
  // Lua consults these two only for keys the class table lacks. Static methods sit in it and are
  // found directly, while static properties stay in side tables so that each read and write comes
  // through here.
  lua_newtable(L);
  PushClassPointer(L, cls);
  lua_pushcclosure(L, &ClassTables::StaticIndex, 1);
  RawSetField(L, -2, "__index");
  PushClassPointer(L, cls);
  lua_pushcclosure(L, &ClassTables::StaticNewIndex, 1);
  RawSetField(L, -2, "__newindex");
  lua_setmetatable(L, -2);
  cls.classTableRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

int ClassTables::RefOf(const ClassInfo& cls, Inherited table) {
  switch (table) {
    case Inherited::Members:
      return cls.membersRef;
    case Inherited::Setters:
      return cls.settersRef;
    case Inherited::Metatable:
      return cls.metatableRef;
  }
  return LUA_NOREF;
}

std::set<std::string>& ClassTables::OwnNames(ClassInfo& cls, Inherited table) {
  switch (table) {
    case Inherited::Members:
      return cls.ownMembers;
    case Inherited::Setters:
      return cls.ownSetters;
    case Inherited::Metatable:
      break;
  }
  return cls.ownMetamethods;
}

// Sets the value on top in the class's table and passes it down the derived classes. With A, B and
// C each derived from the one before, a member set on A reaches B and C; if B defines that name
// itself, the walk stops there and C keeps B's. `own` is true just for the class being registered.
void ClassTables::SetInherited(lua_State* L, ClassInfo& cls, Inherited table,
                               const std::string& key, bool own) {
  int value = lua_gettop(L);
  std::set<std::string>& names = OwnNames(cls, table);
  if (own) {
    names.insert(key);
  } else if (names.count(key) != 0) {
    lua_pop(L, 1);
    return;  // the derived class defines its own
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, RefOf(cls, table));
  lua_pushvalue(L, value);
  RawSetField(L, -2, key);
  lua_pop(L, 1);
  for (ClassInfo* derived : cls.derived) {
    // The recursive call pops its value on either path, so each derived class gets its own copy.
    lua_pushvalue(L, value);
    SetInherited(L, *derived, table, key, false);
  }
  lua_pop(L, 1);
}

void ClassTables::SetMember(lua_State* L, ClassInfo& cls, const std::string& name) {
  SetInherited(L, cls, Inherited::Members, name, true);
}

void ClassTables::SetSetter(lua_State* L, ClassInfo& cls, const std::string& name) {
  SetInherited(L, cls, Inherited::Setters, name, true);
}

void ClassTables::SetMetamethod(lua_State* L, ClassInfo& cls, const std::string& event) {
  SetInherited(L, cls, Inherited::Metatable, event, true);
}

void ClassTables::SetStatic(lua_State* L, const ClassInfo& cls, const std::string& name) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.classTableRef);
  lua_insert(L, -2);
  RawSetField(L, -2, name);
  lua_pop(L, 1);
}

void ClassTables::SetStaticGetter(lua_State* L, const ClassInfo& cls, const std::string& name) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.staticGettersRef);
  lua_insert(L, -2);
  RawSetField(L, -2, name);
  lua_pop(L, 1);
}

void ClassTables::SetStaticSetter(lua_State* L, const ClassInfo& cls, const std::string& name) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.staticSettersRef);
  lua_insert(L, -2);
  RawSetField(L, -2, name);
  lua_pop(L, 1);
}

void ClassTables::SetConstructor(lua_State* L, const ClassInfo& cls) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.classTableRef);
  // The stack is now function, class table, metatable. Lua passes the called table to __call as
  // first argument, which is why constructor arguments start at index 2.
  lua_getmetatable(L, -1);
  lua_pushvalue(L, -3);
  RawSetField(L, -2, "__call");
  lua_pop(L, 3);
}

Function& ClassTables::FunctionFor(lua_State* L, ClassInfo& cls, CallKind kind,
                                   const std::string& name, const std::string& displayName) {
  // The kind is part of the key, so a method and a static method of the same name stay separate
  // functions. The map only points to the function; the registry keeps it. On a repeated
  // registration the first display name stays.
  auto key = std::make_pair(static_cast<int>(kind), name);
  auto found = cls.functions.find(key);
  if (found != cls.functions.end()) return *found->second;
  const ClassInfo* self = kind == CallKind::Method ? &cls : nullptr;
  Function& function = Registry::Of(L).Keep(std::make_unique<Function>(displayName, kind, self));
  cls.functions.emplace(key, &function);
  return function;
}

// __index of instances (object, key); upvalue 1: the members table. A
// method is returned as it is; a property is read at once.
int ClassTables::InstanceIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) return ReadProperty(L, -1);
  // An unknown key gives nil here, whereas assigning to one raises an error.
  return 1;
}

// __newindex of instances (object, key, value); upvalues: the setters
// table, the members table, the class.
int ClassTables::InstanceNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) return WriteProperty(L, -1);
  // Nothing can be written any more; the members table is consulted only to choose the fitting
  // error.
  lua_pushvalue(L, 2);
  int type = lua_rawget(L, lua_upvalueindex(2));
  const ClassInfo& cls = ClassUpvalue(L, 3);
  if (type == LUA_TLIGHTUSERDATA) {
    const auto* property = static_cast<const Property*>(lua_touserdata(L, -1));
    return RaiseError(L, "property '%s' is read-only", property->DisplayName().c_str());
  }
  if (type == LUA_TFUNCTION) {
    return RaiseError(L, "method '%s:%s' cannot be assigned", cls.luaName.c_str(),
                      lua_tostring(L, 2));
  }
  return NoSuchMember(L, cls, "member");
}

// __index of class tables (table, key); upvalue 1: the class. Static
// properties first, then the bases' static members.
int ClassTables::StaticIndex(lua_State* L) {
  const ClassInfo& cls = ClassUpvalue(L, 1);
  for (const ClassInfo* current = &cls; current != nullptr; current = current->base) {
    // The class's own table is skipped, since Lua calls __index only after missing the key there.
    // The bases' tables are read raw, so their own __index does not start a second walk.
    if (current != &cls) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, current->classTableRef);
      lua_pushvalue(L, 2);
      if (lua_rawget(L, -2) != LUA_TNIL) return 1;
      lua_pop(L, 2);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, current->staticGettersRef);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, -2) == LUA_TLIGHTUSERDATA) return ReadProperty(L, -1);
    lua_pop(L, 2);
  }
  return 0;
}

// __newindex of class tables (table, key, value); upvalue 1: the class.
int ClassTables::StaticNewIndex(lua_State* L) {
  const ClassInfo& cls = ClassUpvalue(L, 1);
  // Walking up lets an assignment through a derived class reach a static property of its base.
  for (const ClassInfo* current = &cls; current != nullptr; current = current->base) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, current->staticSettersRef);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, -2) == LUA_TLIGHTUSERDATA) return WriteProperty(L, -1);
    lua_pop(L, 2);
    // Checked before moving up, so a read-only property of a derived class hides a writable one of
    // the same name in a base.
    lua_rawgeti(L, LUA_REGISTRYINDEX, current->staticGettersRef);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, -2) == LUA_TLIGHTUSERDATA) {
      const auto* property = static_cast<const Property*>(lua_touserdata(L, -1));
      return RaiseError(L, "property '%s' is read-only", property->DisplayName().c_str());
    }
    lua_pop(L, 2);
  }
  return NoSuchMember(L, cls, "static member");
}

int ClassTables::ReadProperty(lua_State* L, int index) {
  const auto* property = static_cast<const Property*>(lua_touserdata(L, index));
  int results = property->Read(L);
  // Read is noexcept and reports failure as a negative count; the Lua error is raised here, once
  // its C++ objects are gone.
  return results >= 0 ? results : lua_error(L);
}

int ClassTables::WriteProperty(lua_State* L, int index) {
  const auto* property = static_cast<const Property*>(lua_touserdata(L, index));
  // Drops the lookup leftovers, leaving object, key and value at 1 to 3, where Write expects them.
  // The pointer is taken first because its slot goes too.
  lua_settop(L, 3);
  return property->Write(L) >= 0 ? 0 : lua_error(L);
}

int ClassTables::DefaultToString(lua_State* L) {
  const Box::Header* header = Box::At(L, 1);
  // Also the case for a userdata already collected, whose owner was cleared; it prints as plain
  // "userdata".
  if (header == nullptr) {
    lua_pushstring(L, luaL_typename(L, 1));
    return 1;
  }
  const std::string& className = header->cls->luaName;
  if (header->cls->holding == Holding::Object) {
    // A userdata can outlive its engine object, so the name is read only if the handle still has
    // one: "Lamp (engine.Transform)" becomes "destroyed engine.Transform".
    if (const engine::Object* object = Box::ObjectOf(*header)) {
      lua_pushfstring(L, "%s (%s)", object->Name().c_str(), className.c_str());
    } else {
      lua_pushfstring(L, "destroyed %s", className.c_str());
    }
  } else {
    lua_pushfstring(L, "%s: %p", className.c_str(), header->object);
  }
  return 1;
}

int ClassTables::NoSuchMember(lua_State* L, const ClassInfo& cls, const char* what) {
  // Tested by type, because lua_tostring would turn a number key into text and give null for a
  // table or boolean. Index 5 thus reports "keyed by a number".
  if (lua_type(L, 2) == LUA_TSTRING) {
    return RaiseError(L, "%s has no %s named '%s'", cls.luaName.c_str(), what, lua_tostring(L, 2));
  }
  return RaiseError(L, "%s has no %s keyed by a %s", cls.luaName.c_str(), what,
                    luaL_typename(L, 2));
}

}  // namespace luabind
