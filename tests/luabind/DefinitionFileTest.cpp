/*
 * Checks that the generated Lua definition text agrees with what the Lua state really offers.
 * Parse turns the text into a Documented, LiveTables reads the same facts out of the state's
 * tables through registry references, and the first test compares the two class by class, using
 * the binding registry as the list of what to expect. The remaining tests compile the text as Lua
 * and pin its exact format for a small set of registrations.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "Fixtures.h"
#include "LuaHarness.h"
#include "luabind/ClassInfo.h"
#include "luabind/LuaState.h"

namespace luabindtest {
namespace {

using Names = std::set<std::string>;

// What the definition file says, read back from its text.
struct DocumentedClass {
  // Empty when the class line names no base, which is also what the comparison expects for a root
  // class.
  std::string base;
  bool constructible = false;
  Names fields;
  // The subset of fields whose line is not marked read-only.
  Names writableFields;
  Names methods;
  Names staticMethods;
  Names staticFields;
  Names operators;
};

struct Documented {
  std::map<std::string, DocumentedClass> classes;
  std::map<std::string, std::map<std::string, std::int64_t>> enums;
  Names namespaces;
  // Full dotted paths of functions whose owner is not a documented class.
  Names functions;
};

// The line must start with the prefix, since only its length is used; callers test that first.
std::string After(const std::string& line, const std::string& prefix) {
  return line.substr(prefix.size());
}

// Splits "a.b:c" or "a.b.c" into its owner and its last name.
std::pair<std::string, std::string> Split(const std::string& path) {
  // For example, "vesk.Grid.Point:Moved" gives "vesk.Grid.Point" and "Moved", while "IsNull" gives
  // an empty owner.
  std::size_t cut = path.find_last_of(".:");
  if (cut == std::string::npos) return {"", path};
  return {path.substr(0, cut), path.substr(cut + 1)};
}

// Reads line by line in one of three states: inside an enum body, inside a class header, or
// outside both. A class line must come before the functions of that class, because a function
// whose owner is not yet known is filed as a free function.
Documented Parse(const std::string& text) {
  Documented doc;
  std::istringstream lines(text);
  std::string line;
  // Points into the map; std::map keeps element addresses stable, so later insertions do not
  // invalidate it.
  DocumentedClass* current = nullptr;
  bool inHeader = false;
  std::string currentEnum;
  while (std::getline(lines, line)) {
    if (!currentEnum.empty()) {
      if (line == "}") {
        currentEnum.clear();
      } else {
        std::size_t equals = line.find(" = ");
        // For "  Calm = 0," equals is 6: the name is the 4 characters from index 2, and the number
        // is the 11 - 6 - 4 = 1 character from index 9, which drops the trailing comma.
        doc.enums[currentEnum][line.substr(2, equals - 2)] =
            std::stoll(line.substr(equals + 3, line.size() - equals - 4));
      }
    } else if (line.rfind("---@class ", 0) == 0) {
      std::string rest = After(line, "---@class ");
      std::size_t colon = rest.find(" : ");
      // Without " : " colon is npos, and substr then takes the whole rest as the name.
      current = &doc.classes[rest.substr(0, colon)];
      if (colon != std::string::npos) current->base = rest.substr(colon + 3);
      inHeader = true;
    } else if (line.rfind("---@enum ", 0) == 0) {
      currentEnum = After(line, "---@enum ");
      // The bare lookup creates the entry, so an enum without values is still recorded.
      doc.enums[currentEnum];
      // This line must be consumed here: read as an entry, it would hand std::stoll an empty
      // string, which throws.
      std::getline(lines, line);  // "<name> = {"
    } else if (inHeader && line.rfind("---@overload ", 0) == 0) {
      // Methods carry overload lines too, as Moved does in the format test; only those in a class
      // header describe constructors.
      current->constructible = true;
    } else if (inHeader && line.rfind("---@operator ", 0) == 0) {
      std::string rest = After(line, "---@operator ");
      // A binary operator reads "add(...)" and one without an operand list has a colon after its
      // name, so the cut is at whichever comes first.
      current->operators.insert(rest.substr(0, rest.find_first_of("(:")));
    } else if (inHeader && line.rfind("---@field ", 0) == 0) {
      std::string rest = After(line, "---@field ");
      std::string name = rest.substr(0, rest.find(' '));
      current->fields.insert(name);
      if (rest.find(" read-only") == std::string::npos) current->writableFields.insert(name);
    } else if (line.ends_with(" = {}")) {
      std::string name = line.substr(0, line.size() - 5);
      // The first "= {}" after a class line is that class's own table and ends its header; any
      // other one declares a namespace.
      if (inHeader) {
        inHeader = false;
      } else {
        doc.namespaces.insert(name);
      }
    } else if (line.ends_with(" = nil")) {
      // Six is the length of " = nil". What remains is the owner and the static field.
      auto [owner, name] = Split(line.substr(0, line.size() - 6));
      doc.classes[owner].staticFields.insert(name);
    } else if (line.rfind("function ", 0) == 0) {
      std::string path = line.substr(9, line.find('(') - 9);
      auto [owner, name] = Split(path);
      // Lua's colon syntax marks an instance method; a dot marks a static one.
      bool method = path.find(':') != std::string::npos;
      if (doc.classes.count(owner) == 0) {
        doc.functions.insert(path);
      } else if (method) {
        doc.classes[owner].methods.insert(name);
      } else {
        doc.classes[owner].staticMethods.insert(name);
      }
    }
  }
  return doc;
}

// What the Lua state really dispatches through, read from its tables.
class LiveTables {
 public:
  explicit LiveTables(lua_State* L) : state_(L) {}

  // Keys of the registry-held table `ref` whose values have the Lua type.
  Names Keys(int ref, int type) const {
    Names keys;
    lua_rawgeti(state_, LUA_REGISTRYINDEX, ref);
    lua_pushnil(state_);
    while (lua_next(state_, -2) != 0) {
      // The key type is checked before lua_tostring, which would convert a number key in place and
      // confuse lua_next.
      if (lua_type(state_, -1) == type && lua_type(state_, -2) == LUA_TSTRING) {
        keys.insert(lua_tostring(state_, -2));
      }
      // Drops the value but leaves the key, which lua_next needs to continue.
      lua_pop(state_, 1);
    }
    lua_pop(state_, 1);
    return keys;
  }
  Names Operators(int metatableRef) const {
    Names operators;
    // Only these operators are compared; other metamethods such as __tostring are not counted.
    for (const char* op : {"add", "sub", "mul", "div", "mod", "unm", "concat", "len"}) {
      lua_rawgeti(state_, LUA_REGISTRYINDEX, metatableRef);
      if (lua_getfield(state_, -1, (std::string("__") + op).c_str()) != LUA_TNIL)
        operators.insert(op);
      // lua_getfield pushes a value even when it is nil, so there are two to pop either way.
      lua_pop(state_, 2);
    }
    return operators;
  }
  bool Callable(int classTableRef) const {
    lua_rawgeti(state_, LUA_REGISTRYINDEX, classTableRef);
    lua_getmetatable(state_, -1);
    // Expects the class table to have a metatable; the pop of three counts the table, its
    // metatable and the field.
    bool callable = lua_getfield(state_, -1, "__call") == LUA_TFUNCTION;
    lua_pop(state_, 3);
    return callable;
  }
  // The Lua type of the global at the dotted path.
  int TypeAt(const std::string& path) const {
    lua_pushglobaltable(state_);
    std::size_t start = 0;
    while (true) {
      std::size_t dot = path.find('.', start);
      std::string part = path.substr(start, dot - start);
      // A path running through something that is not a table gives LUA_TNONE, distinct from
      // LUA_TNIL for a missing last part.
      if (lua_type(state_, -1) != LUA_TTABLE) {
        lua_pop(state_, 1);
        return LUA_TNONE;
      }
      lua_pushstring(state_, part.c_str());
      // Raw access keeps an __index metamethod from supplying a value the table does not hold.
      lua_rawget(state_, -2);
      lua_remove(state_, -2);
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    int type = lua_type(state_, -1);
    lua_pop(state_, 1);
    return type;
  }
  std::map<std::string, std::int64_t> Enum(const std::string& path) const {
    std::map<std::string, std::int64_t> values;
    lua_pushglobaltable(state_);
    std::size_t start = 0;
    // The starting 0 merely enters the loop. After the last part dot is npos, start wraps round to
    // 0, and the loop ends before using it. Every part must lead to a table.
    for (std::size_t dot = 0; dot != std::string::npos; start = dot + 1) {
      dot = path.find('.', start);
      lua_pushstring(state_, path.substr(start, dot - start).c_str());
      lua_rawget(state_, -2);
      lua_remove(state_, -2);
    }
    lua_pushnil(state_);
    while (lua_next(state_, -2) != 0) {
      values[lua_tostring(state_, -2)] = lua_tointeger(state_, -1);
      lua_pop(state_, 1);
    }
    lua_pop(state_, 1);
    return values;
  }

 private:
  lua_State* state_;
};

Names Union(const Names& a, const Names& b) {
  Names all = a;
  all.insert(b.begin(), b.end());
  return all;
}

class DefinitionFileTest : public testing::Test {
 protected:
  DefinitionFileTest() { RegisterFixtures(lua); }

  luabind::LuaState lua;
};

TEST_F(DefinitionFileTest, SaysExactlyWhatTheStateDispatchesThrough) {
  const Documented doc = Parse(lua.Definitions());
  const LiveTables live(lua.Raw());
  const luabind::Registry& registry = lua.Registered();

  Names registered;
  for (const auto& cls : registry.Classes()) registered.insert(cls->luaName);
  Names documented;
  for (const auto& [name, cls] : doc.classes) documented.insert(name);
  // Comparing whole sets catches both undocumented classes and documented ones that are not
  // registered.
  EXPECT_EQ(documented, registered);

  for (const auto& cls : registry.Classes()) {
    SCOPED_TRACE(cls->luaName);
    // Stops the test here, because at() below would throw for a missing class.
    ASSERT_EQ(doc.classes.count(cls->luaName), 1u);
    const DocumentedClass& said = doc.classes.at(cls->luaName);
    EXPECT_EQ(said.base, cls->base ? cls->base->luaName : "");
    EXPECT_EQ(live.TypeAt(cls->luaName), LUA_TTABLE);
    // The value type separates the kinds of member: functions are methods, while light userdata
    // entries stand for fields.
    EXPECT_EQ(said.staticMethods, live.Keys(cls->classTableRef, LUA_TFUNCTION));
    EXPECT_EQ(said.staticFields, live.Keys(cls->staticGettersRef, LUA_TLIGHTUSERDATA));
    EXPECT_EQ(said.constructible, live.Callable(cls->classTableRef));
    if (cls->isStatic) continue;

    // Instances reach their bases' members too: the file lists each class's
    // own and names the base.
    Names fields, writable, methods, operators;
    // lua_next ignores metatables, so the live tables must hold inherited members themselves. For
    // Dog, the methods are Fetch from its own level plus Speak from Animal.
    for (const luabind::ClassInfo* c = cls.get(); c != nullptr; c = c->base) {
      const DocumentedClass& level = doc.classes.at(c->luaName);
      fields = Union(fields, level.fields);
      writable = Union(writable, level.writableFields);
      methods = Union(methods, level.methods);
      operators = Union(operators, level.operators);
    }
    EXPECT_EQ(fields, live.Keys(cls->membersRef, LUA_TLIGHTUSERDATA));
    EXPECT_EQ(writable, live.Keys(cls->settersRef, LUA_TLIGHTUSERDATA));
    EXPECT_EQ(methods, live.Keys(cls->membersRef, LUA_TFUNCTION));
    EXPECT_EQ(operators, live.Operators(cls->metatableRef));
  }

  Names enums;
  for (const auto& e : registry.Enums()) {
    enums.insert(e->luaName);
    ASSERT_EQ(doc.enums.count(e->luaName), 1u) << e->luaName;
    EXPECT_EQ(doc.enums.at(e->luaName), live.Enum(e->luaName)) << e->luaName;
  }
  // The loop found every registered enum in the text, so equal counts rule out extra ones.
  EXPECT_EQ(enums.size(), doc.enums.size());

  EXPECT_EQ(doc.namespaces, registry.Namespaces());
  for (const std::string& name : doc.namespaces) EXPECT_EQ(live.TypeAt(name), LUA_TTABLE) << name;
  Names functions;
  for (const auto& function : registry.GlobalFunctions()) functions.insert(function->luaName);
  EXPECT_EQ(doc.functions, functions);
  for (const std::string& name : doc.functions) {
    EXPECT_EQ(live.TypeAt(name), LUA_TFUNCTION) << name;
  }
}

TEST_F(DefinitionFileTest, IsLuaThatCompiles) {
  const std::string text = lua.Definitions();
  // The chunk is compiled but not run. Either the function or the error message is left on the
  // stack, so one pop suits both outcomes.
  EXPECT_EQ(luaL_loadbufferx(lua.Raw(), text.data(), text.size(), "=definitions", "t"), LUA_OK)
      << lua_tostring(lua.Raw(), -1);
  lua_pop(lua.Raw(), 1);
}

TEST(DefinitionFileFormatTest, WritesClassesWithTheirMembers) {
  // No fixtures are registered, so the expected text stays limited to the classes and functions
  // added here and those a new state brings.
  luabind::LuaState lua;
  lua.Vesk()
      .ValueClass<Vector2Int>("Grid.Point")
      .Constructor<>()
      .Constructor<int, int>({"x", "y"})
      .Field("x", &Vector2Int::x)
      .Property("sum", [](const Vector2Int& p) { return p.x + p.y; })
      .Constant("origin", Vector2Int{})
      .Method("Moved",
              [](const Vector2Int& p, int dx) {
                return Vector2Int{p.x + dx, p.y};
              },
              {"dx"})
      .Method("Moved",
              [](const Vector2Int& p, int dx, int dy) {
                return Vector2Int{p.x + dx, p.y + dy};
              },
              {"dx", "dy"})
      .StaticMethod("Parse", [](const std::string&) { return std::optional<Vector2Int>(); },
                    {"text"})
      .Operator(luabind::Op::Add, [](const Vector2Int& a, const Vector2Int& b) {
        return Vector2Int{a.x + b.x, a.y + b.y};
      });
  lua.Vesk().Enum<Mood>("Grid.Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
  // No parameter names are given, so the text falls back to p1 and p2, and the tuple becomes two
  // return lines.
  lua.Vesk().AddFunction("Grid.Pick", [](Mood mood, std::vector<std::string> names) {
    return std::make_tuple(static_cast<int>(mood), names);
  });

  // Order is part of the expectation: free functions, then enums, then classes. Fields are sorted,
  // putting sum before x although x was registered first. The second Moved overload becomes an
  // annotation with an explicit self.
  EXPECT_EQ(lua.Definitions(), R"(---@meta
-- The host classes scripts reach, as registered with the Lua state.

engine = {}

vesk = {}

vesk.Grid = {}

---Whether `value` is nil or a host object that has been destroyed.
---@param value any
---@return boolean
function IsNull(value) end

---@param p1 vesk.Grid.Mood
---@param p2 string[]
---@return integer
---@return string[]
function vesk.Grid.Pick(p1, p2) end

---@enum vesk.Grid.Mood
vesk.Grid.Mood = {
  Calm = 0,
  Angry = 7,
}

---@class vesk.Grid.Point
---@overload fun(): vesk.Grid.Point
---@overload fun(x: integer, y: integer): vesk.Grid.Point
---@operator add(vesk.Grid.Point): vesk.Grid.Point
---@field sum integer read-only
---@field x integer
vesk.Grid.Point = {}

---Read-only.
---@type vesk.Grid.Point
vesk.Grid.Point.origin = nil

---@param dx integer
---@return vesk.Grid.Point
---@overload fun(self: vesk.Grid.Point, dx: integer, dy: integer): vesk.Grid.Point
function vesk.Grid.Point:Moved(dx) end

---@param text string
---@return vesk.Grid.Point?
function vesk.Grid.Point.Parse(text) end
)");
}

}  // namespace
}  // namespace luabindtest
