#pragma once

#include <lua.hpp>
#include <string>

#include "luabind/CallKind.h"
#include "luabind/ClassInfo.h"

namespace luabind {

class Function;

// The Lua tables of a registered class and the metamethods that dispatch
// through them:
//   instances' metatable: __index reads the members table (methods as C
//     closures, properties as light userdata called directly), __newindex
//     the setters table, __gc, __tostring, __name and the operators;
//   the class table scripts name (vesk.Vector2Int): static methods, nested
//     classes and enumerations as fields; its own metatable serves static
//     properties, falls back to the base class's table, and calls the
//     constructors through __call.
// Derived classes hold their bases' members in their own tables, so every
// lookup is one raw read; members added to a base later reach them too.
class ClassTables {
 public:
  // Makes the tables of `cls` (a static class gets only the class table)
  // and files its class table as field `field` of the table at `parent`.
  // A namespace table already there becomes the class table.
  static void Create(lua_State* L, ClassInfo& cls, int parent, const std::string& field);

  // Each takes the value on top of the stack and pops it.
  static void SetMember(lua_State* L, ClassInfo& cls, const std::string& name);
  static void SetSetter(lua_State* L, ClassInfo& cls, const std::string& name);
  static void SetMetamethod(lua_State* L, ClassInfo& cls, const std::string& event);
  static void SetStatic(lua_State* L, const ClassInfo& cls, const std::string& name);
  static void SetStaticGetter(lua_State* L, const ClassInfo& cls, const std::string& name);
  static void SetStaticSetter(lua_State* L, const ClassInfo& cls, const std::string& name);
  static void SetConstructor(lua_State* L, const ClassInfo& cls);

  // The class's bound function of that kind and name, made on first use;
  // errors name it `displayName`.
  static Function& FunctionFor(lua_State* L, ClassInfo& cls, CallKind kind, const std::string& name,
                               const std::string& displayName);

 private:
  enum class Inherited { Members, Setters, Metatable };
  static void SetInherited(lua_State* L, ClassInfo& cls, Inherited table, const std::string& key,
                           bool own);
  static int RefOf(const ClassInfo& cls, Inherited table);
  static std::set<std::string>& OwnNames(ClassInfo& cls, Inherited table);
  static int NewTableRef(lua_State* L);
  static void CopyTable(lua_State* L, int fromRef, int toRef);
  static void MakeInstanceTables(lua_State* L, ClassInfo& cls);
  static void MakeClassTable(lua_State* L, ClassInfo& cls, int parent, const std::string& field);

  static int InstanceIndex(lua_State* L);
  static int InstanceNewIndex(lua_State* L);
  static int StaticIndex(lua_State* L);
  static int StaticNewIndex(lua_State* L);
  static int DefaultToString(lua_State* L);
  static int ReadProperty(lua_State* L, int index);
  static int WriteProperty(lua_State* L, int index);
  // Raises "<class> has no member named '<key>'" with the key at index 2.
  static int NoSuchMember(lua_State* L, const ClassInfo& cls, const char* what);
};

}  // namespace luabind
