/*
 * Checks Lua functions that the host stores and calls later: conversion of arguments and results,
 * errors crossing the boundary, and the lifetime of the references. Scripts hand functions to a
 * `Clicker` component or to a small host function, and the tests call them from C++ or through Lua
 * again. Several tests count the registry values, because a stored function occupies one until its
 * owner lets it go.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "Fixtures.h"
#include "LuaHarness.h"
#include "engine/core/Console.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "luabind/LuaDelegate.h"
#include "support/ExpectError.h"

namespace luabindtest {
namespace {

class CallbackTest : public testing::Test {
 protected:
  // Scripts find the component through the object's name, 'Button', and so reach the same
  // `Clicker` that the tests use directly. `Throw` declares an `int` result but never returns; it
  // lets a script raise a plain C++ exception.
  CallbackTest() {
    RegisterFixtures(lua);
    lua.Globals().AddFunction(
        "Throw", [](const std::string& message) -> int { throw std::runtime_error(message); });
    object = engine::SceneObject::Create("Button");
    clicker = object->AddComponent<Clicker>();
  }
  // The components drop their Lua functions here, while the state is still open.
  ~CallbackTest() override { engine::SceneManager::Reset(); }

  luabind::LuaState lua;
  // The scene owns the object and its component; both pointers are valid until the reset in the
  // destructor.
  engine::SceneObject* object;
  Clicker* clicker;
};

TEST_F(CallbackTest, AHostCallbackCallsTheLuaFunctionAndConvertsItsFirstResult) {
  lua.DoString(R"(
    local clicker = engine.SceneObject.Find('Button'):GetComponent('Clicker')
    clicker:SetScorer(function(value) return value * 2, 'ignored' end)
    clicker.onClick = function(self, count) return self.name .. ' #' .. count end
  )");
  // The script returns two values and the host takes the first, 21 * 2 = 42.
  EXPECT_EQ(clicker->scorer(21), 42);
  EXPECT_EQ(clicker->Click(), "Button #1");
  // Goes from Lua into the host's `Score` and back into the Lua scorer: 5 * 2 = 10.
  EXPECT_EQ(
      Eval<int>(lua, "return engine.SceneObject.Find('Button'):GetComponent('Clicker'):Score(5)"),
      10);
  // The object handed to the callback is the userdata scripts know.
  lua.DoString(R"(
    local clicker = engine.SceneObject.Find('Button'):GetComponent('Clicker')
    clicker.onClick = function(self) return tostring(rawequal(self, clicker)) end
  )");
  EXPECT_EQ(clicker->Click(), "true");
}

TEST_F(CallbackTest, ABooleanResultIsTheTruthOfTheFirstResult) {
  std::function<bool(engine::Vector2)> check;
  // `check` is captured by reference, so `SetCheck` may be called only while this test body runs.
  lua.Globals().AddFunction("SetCheck", [&check](std::function<bool(engine::Vector2)> callback) {
    check = std::move(callback);
  });
  lua.DoString("SetCheck(function(point) if point.x > 10 then return 'inside' end end)");
  // The string 'inside' counts as true. For x 5 the function returns nothing at all, which counts
  // as false.
  EXPECT_TRUE(check({20, 0}));
  EXPECT_FALSE(check({5, 0}));
  // Nil turns into an empty `std::function`, not into a callback that fails when called.
  lua.DoString("SetCheck(nil)");
  EXPECT_FALSE(check);
}

TEST_F(CallbackTest, AHostCallFromACoroutineCanCallBackIntoLua) {
  // The callback runs on the main Lua thread even when a coroutine made the host call, so
  // `isyieldable` is false inside it and such a callback cannot yield.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    local clicker = engine.SceneObject.Find('Button'):GetComponent('Clicker')
    clicker.onClick = function(self, count)
      return 'click ' .. count .. ' in ' .. (coroutine.isyieldable() and 'a coroutine' or 'main')
    end
    local task = coroutine.wrap(function()
      local first = clicker:Click()
      coroutine.yield(first)
    end)
    return task()
  )"),
            "click 1 in main");
}

TEST_F(CallbackTest, ACallbackLeavesTheStackAsItWas) {
  lua.DoString(
      "engine.SceneObject.Find('Button'):GetComponent('Clicker'):SetScorer("
      "function(v) if v < 0 then error('negative') end return v end)");
  // Measured before one call that succeeds and one that raises; both have to leave the stack at
  // this height.
  int top = lua_gettop(lua.Raw());
  clicker->scorer(1);
  EXPECT_THROW(clicker->scorer(-1), luabind::LuaError);
  EXPECT_EQ(lua_gettop(lua.Raw()), top);
}

TEST_F(CallbackTest, AnErrorInACallbackReachesTheHostWithItsPositionAndTraceback) {
  lua.DoString(R"(
    local function check(value)
      error('bad score ' .. value)
    end
    engine.SceneObject.Find('Button'):GetComponent('Clicker'):SetScorer(function(v)
      local score = check(v)
      return score
    end)
  )",
               "=scores");
  try {
    clicker->scorer(7);
    FAIL() << "no error";
  } catch (const luabind::LuaError& error) {
    // The message includes the position, and `Source` gives that prefix on its own.
    EXPECT_EQ(error.Message(), "scores:3: bad score 7");
    EXPECT_EQ(error.Source(), "scores:3: ");
    EXPECT_THAT(error.Traceback(), testing::HasSubstr("scores:3: in upvalue 'check'"));
    EXPECT_THAT(error.Traceback(), testing::HasSubstr("scores:6: in function <scores:5>"));
  }
}

TEST_F(CallbackTest, AResultOfTheWrongTypeIsAnError) {
  lua.DoString(
      "engine.SceneObject.Find('Button'):GetComponent('Clicker'):SetScorer("
      "function() return 'many' end)");
  vesktest::ExpectError<luabind::LuaError>(
      [&] { clicker->scorer(1); }, "bad result from Lua function (integer expected, got string)");
}

TEST_F(CallbackTest, ErrorsKeepTheirTextAcrossHostAndLuaLayers) {
  // Lua calls the host, which calls Lua, which calls the host, which throws.
  lua.DoString(R"(
    local clicker = engine.SceneObject.Find('Button'):GetComponent('Clicker')
    clicker.onClick = function() Throw('deep failure') end
  )");
  EXPECT_EQ(ErrorOf(lua, "engine.SceneObject.Find('Button'):GetComponent('Clicker'):Click()"),
            "deep failure");
  lua.DoString(R"(
    local clicker = engine.SceneObject.Find('Button'):GetComponent('Clicker')
    clicker.onClick = function() error('scripted failure') end
  )",
               "=handlers");
  EXPECT_EQ(ErrorOf(lua, "engine.SceneObject.Find('Button'):GetComponent('Clicker'):Click()"),
            "handlers:3: scripted failure");
}

TEST_F(CallbackTest, HostObjectsReleaseTheirReferencesWhenDestroyed) {
  // Clears earlier garbage first, so that a later collection cannot lower the count below the
  // starting value.
  lua.DoString("collectgarbage()");
  const int before = RegistryValues(lua.Raw());
  lua.DoString(R"(
    for i = 1, 20 do
      local clicker = engine.SceneObject('Temporary ' .. i):AddComponent('Clicker')
      clicker.onClick = function() return i end
      clicker.onClick = function() return -i end  -- replaces the first one
      clicker.memo = {index = i}
      clicker:SetScorer(function(v) return v + i end)
    end
  )");
  // Three values for each of 20 objects: `onClick`, `memo` and the scorer. The replaced `onClick`
  // has already been given back, otherwise this would be 80.
  EXPECT_EQ(RegistryValues(lua.Raw()), before + 60);
  lua.DoString(R"(
    for i = 1, 20 do engine.Object.DestroyImmediate(engine.SceneObject.Find('Temporary ' .. i)) end
  )");
  // Collects twice because Lua frees an object with a finalizer only in a cycle after the one that
  // finalizes it.
  lua.DoString("collectgarbage() collectgarbage()");
  EXPECT_EQ(RegistryValues(lua.Raw()), before);
}

TEST_F(CallbackTest, AReferenceOutlivingItsStateIsEmpty) {
  // A state of its own, held by pointer so that it can be closed in the middle of the test while
  // `answer` lives on.
  auto other = std::make_unique<luabind::LuaState>();
  other->DoString("function Answer() return 42 end");
  luabind::LuaFunction answer = other->GetFunction("Answer");
  EXPECT_EQ(answer.Call<int>(), 42);
  other.reset();
  // The reference notices that its state has closed, so a call raises an error and does not touch
  // the closed state.
  EXPECT_TRUE(answer.IsNil());
  vesktest::ExpectError<std::logic_error>([&] { answer.Call<int>(); },
                                          "the Lua function is empty or its state is closed");
}

TEST_F(CallbackTest, ADelegateEitherRaisesOrReportsTheScriptsError) {
  // Fails only for values above 1, so one function serves both the passing and the failing call.
  const auto failing = Eval<luabind::LuaFunction>(
      lua, "return function(n) if n > 1 then error('too many: ' .. n) end end");
  using Delegate = luabind::LuaDelegate<void(int)>;

  // Without a second argument, the script's error is thrown to the caller.
  const Delegate::Callback raising = Delegate::Wrap(failing);
  raising(1);
  vesktest::ExpectError<luabind::LuaError>([&] { raising(2); }, testing::HasSubstr("too many: 2"));

  engine::ConsoleCapture capture;
  const Delegate::Callback reporting = Delegate::Wrap(failing, luabind::LuaErrors::Report);
  // Returns normally. The error goes to the console instead, and with a `void` result there is no
  // value to make up.
  reporting(3);
  const std::vector<std::string> errors = capture.Texts(engine::LogSeverity::Error);
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_THAT(errors[0], testing::HasSubstr("too many: 3"));
  // Either way the callback still gives its function back.
  EXPECT_FALSE(Delegate::Unwrap(reporting).IsNil());
}

}  // namespace
}  // namespace luabindtest
