/*
 * Runs Lua chunks through LuaState and checks their results, the error text and the balance of the
 * Lua stack. The fixture answers the state's module requests from an in-memory map, so DoFile and
 * Lua's own require read the same text. A test fills the map, runs a chunk, then reads the results
 * as host values or matches the LuaError that was thrown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "LuaHarness.h"
#include "luabind/LuaError.h"
#include "luabind/LuaState.h"
#include "support/ExpectError.h"

namespace luabindtest {
namespace {

class LuaStateTest : public testing::Test {
 protected:
  LuaStateTest() {
    // The lambda searches `modules` at the moment of the request, so a test can add modules after
    // the state is built.
    lua.SetLoader([this](std::string_view name) -> std::optional<std::string> {
      // Counted before the lookup, so a request that finds nothing counts as well.
      ++loads;
      auto found = modules.find(std::string(name));
      if (found == modules.end()) return std::nullopt;
      return found->second;
    });
  }

  // Declared before `lua` and so destroyed after it: the loader captures `this` and needs these
  // members for as long as the state exists.
  std::map<std::string, std::string> modules;
  int loads = 0;
  luabind::LuaState lua;
};

TEST_F(LuaStateTest, DoFileRunsAModuleFromTheLoaderAndReturnsItsResults) {
  modules["main"] = "local name = ... return name, 2, {answer = 42}";
  auto results = lua.DoFile("main");
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].As<std::string>(), "main");
  EXPECT_EQ(results[1].As<int>(), 2);
  EXPECT_EQ(results[2].As<luabind::LuaTable>().Get<int>("answer"), 42);
  // `results` is still alive here, so the values it holds must not be sitting on the Lua stack.
  EXPECT_EQ(lua_gettop(lua.Raw()), 0);
}

TEST_F(LuaStateTest, RequireFindsModulesThroughTheLoaderOnce) {
  modules["game.util"] = "return {twice = function(x) return 2 * x end}";
  modules["main"] = R"(
    local util = require('game.util')
    return util.twice(21), rawequal(util, require('game.util'))
  )";
  auto results = lua.DoFile("main");
  EXPECT_EQ(results[0].As<int>(), 42);
  EXPECT_TRUE(results[1].As<bool>());
  EXPECT_EQ(loads, 2);  // main, and game.util once
}

TEST_F(LuaStateTest, AMissingModuleIsReported) {
  vesktest::ExpectError<luabind::LuaError>([&] { lua.DoFile("main"); }, "module 'main' not found");
  // Now the miss happens in require inside a running chunk, so the message gains the position
  // "main:1:" and the list of places searched.
  modules["main"] = "require('game.absent')";
  vesktest::ExpectError<luabind::LuaError>(
      [&] { lua.DoFile("main"); },
      testing::AllOf(testing::StartsWith("main:1: module 'game.absent' not found:"),
                     testing::HasSubstr("no module 'game.absent' in the host's loader")));
}

TEST_F(LuaStateTest, ErrorsCarryTheChunkNameAndLine) {
  modules["broken"] = "local x = 1\nreturn +";
  try {
    lua.DoFile("broken");
    FAIL() << "no error";
  } catch (const luabind::LuaError& error) {
    EXPECT_EQ(error.Message(), "broken:2: unexpected symbol near '+'");
    EXPECT_EQ(error.Source(), "broken:2: ");
  }
  modules["faulty"] = "local x\n\nreturn x.y";
  try {
    lua.DoFile("faulty");
    FAIL() << "no error";
  } catch (const luabind::LuaError& error) {
    EXPECT_EQ(error.Message(), "faulty:3: attempt to index a nil value (local 'x')");
    EXPECT_EQ(error.Source(), "faulty:3: ");
    EXPECT_THAT(error.Traceback(), testing::HasSubstr("faulty:3: in main chunk"));
  }
  // A table used as error object has no text of its own, so a description of its type takes the
  // place of the message.
  vesktest::ExpectError<luabind::LuaError>([&] { lua.DoString("error({})"); },
                                           "(error object is a table value)");
  EXPECT_EQ(lua_gettop(lua.Raw()), 0);
}

TEST_F(LuaStateTest, DoStringNamesTheChunkAfterItsTextUnlessNamed) {
  vesktest::ExpectError<luabind::LuaError>([&] { lua.DoString("error('x')"); },
                                           "[string \"error('x')\"]:1: x");
  // A leading '=' tells Lua to show the rest as the chunk name, without the [string "..."] form.
  vesktest::ExpectError<luabind::LuaError>([&] { lua.DoString("error('x')", "=inline"); },
                                           "inline:1: x");
  EXPECT_TRUE(lua.DoString("").empty());
}

TEST_F(LuaStateTest, GlobalFunctionsAreLookedUpAndCalled) {
  lua.DoString("function Add(a, b) return a + b end NotAFunction = 3");
  luabind::LuaFunction add = lua.GetFunction("Add");
  ASSERT_FALSE(add.IsNil());
  EXPECT_EQ(add.Call<int>(40, 2), 42);
  EXPECT_EQ(add.Call<double>(0.5, 0.25), 0.75);
  // A global of another type gives the same nil function as a missing one.
  EXPECT_TRUE(lua.GetFunction("NotAFunction").IsNil());
  EXPECT_TRUE(lua.GetFunction("Missing").IsNil());
  auto results = lua.GetFunction("Add").CallAll(1, 2);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].As<int>(), 3);
}

TEST_F(LuaStateTest, TablesHeldByTheHostReadAndWriteRaw) {
  luabind::LuaTable table = luabind::LuaTable::Create(lua.Raw());
  table.Set("name", std::string("vesk"));
  table.Set(1, 10);
  EXPECT_EQ(table.Get<std::string>("name"), "vesk");
  EXPECT_EQ(table.Get<int>(1), 10);
  // Only key 1 belongs to the sequence, so "name" adds nothing to the length. Describe then joins
  // "vesk" and 1 into "vesk1".
  EXPECT_EQ(table.Length(), 1u);
  lua.DoString("function Describe(t) return t.name .. #t end");
  EXPECT_EQ(lua.GetFunction("Describe").Call<std::string>(table), "vesk1");
  vesktest::ExpectError<luabind::LuaError>([&] { table.Get<int>("name"); },
                                           "bad value in Lua table (integer expected, got string)");
}

}  // namespace
}  // namespace luabindtest
