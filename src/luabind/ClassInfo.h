#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "luabind/MemberDoc.h"

namespace engine {
class Object;
}

namespace luabind {

class Function;
class Registry;

// How a userdata holds its host object.
enum class Holding {
  Object,  // an engine object through its handle: tests destroyed, never dangles
  Value,   // a copy inside the userdata
  Shared,  // a pointer, owning through a shared_ptr or not owning at all
};

// One registered class in one Lua state: its names, its base, how its
// userdata hold it, the Lua tables that dispatch to it and what the definition
// file says of it. Owned by the state's Registry; the layer's own code fills
// it in while the class is registered.
struct ClassInfo {
  const Registry* registry = nullptr;
  std::string name;         // as registered: "Transform", "DownloadManager.Request"
  std::string luaName;      // with its module: "engine.Transform"
  std::string description;  // for the definition file
  ClassInfo* base = nullptr;
  int depth = 0;  // bases above it
  Holding holding = Holding::Shared;
  bool isStatic = false;  // a table of static members only, no instances

  // A pointer to this class's object as a pointer to its base's.
  void* (*toBase)(void*) = nullptr;
  // Objects: whether an engine object is of this class or one derived from it.
  bool (*isInstance)(const engine::Object&) = nullptr;
  // Values: ends the life of the copy inside a userdata.
  void (*destroyValue)(void*) = nullptr;

  // References in the Lua registry.
  int metatableRef = 0;   // the instances' metatable
  int membersRef = 0;     // name -> method (function) or property (light userdata), bases' included
  int settersRef = 0;     // name -> writable property (light userdata), bases' included
  int classTableRef = 0;  // the table scripts reach the class by
  int staticGettersRef = 0;  // name -> static property
  int staticSettersRef = 0;  // name -> writable static property

  // Names this class itself defines, per inherited table (members, setters,
  // metatable); the rest comes from the bases.
  std::set<std::string> ownMembers;
  std::set<std::string> ownSetters;
  std::set<std::string> ownMetamethods;
  std::vector<ClassInfo*> derived;  // registered classes naming this one as base

  // Bound functions by kind and name, so a second registration adds an overload.
  std::map<std::pair<int, std::string>, Function*> functions;

  std::vector<MemberDoc> members;  // in registration order
  bool hasToString = false;

  bool IsA(const ClassInfo& other) const;
  MemberDoc& Doc(MemberDoc::Kind kind, const std::string& memberName);
};

}  // namespace luabind
