/*
 * Runs Lua frame tasks, coroutines started through vesk.EngineExtension.StartFrameTask, and checks
 * in which frame each of their steps is reached. StartTask wraps a test's body into the main
 * script and starts it, so the body has already run up to its first yield, in frame 0, before a
 * test calls Frames. Frames then moves the task on, and Steps joins the text@frame marks it left
 * behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"
#include "vesk/scripting/ScriptingTestSupport.h"

namespace vesk {
namespace {

using testing::ElementsAre;

// Script frame tasks started from "main" on a behaviour of their own; each
// step records the frame it ran in.
class FrameTaskTest : public vesktest::ScriptingTest {
 protected:
  void StartTask(const std::string& body) {
    Script("main.lua",
           "steps = {}\n"
           "function step(text) steps[#steps + 1] = text .. '@' .. engine.Time.frameCount end\n"
           "runner = engine.SceneObject('Runner'):AddComponent('LuaBehaviour')\n"
           "vesk.EngineExtension.StartFrameTask(runner, function()\n" +
               body + "\nend)\n");
    StartLua();
  }
  std::string Steps() { return Eval<std::string>("return table.concat(steps, ' ')"); }
};

TEST_F(FrameTaskTest, PlainYieldsWaitOneFrameAndWaitsWaitTheirTime) {
  StartTask(
      "step('start')\n"
      "coroutine.yield()\n"
      "step('next')\n"
      "coroutine.yield(engine.WaitForSeconds(0.5))\n"
      "step('half a second')\n"
      "coroutine.yield(42)\n"
      "step('after a value')\n");
  EXPECT_EQ(Steps(), "start@0");
  Frames(1);
  EXPECT_EQ(Steps(), "start@0 next@1");
  // The half second counts from frame 1 and takes 15 frames: frame 15 is one too early, frame 16
  // goes on.
  Frames(14);
  EXPECT_EQ(Steps(), "start@0 next@1");
  Frames(1);
  EXPECT_EQ(Steps(), "start@0 next@1 half a second@16");
  Frames(1);
  EXPECT_EQ(Steps(), "start@0 next@1 half a second@16 after a value@17");
}

TEST_F(FrameTaskTest, ASequenceIsWaitedOnInTurnAndAYieldBreakHandsBackItsValues) {
  // The break ends the sequence, so the 100 s wait behind it is skipped and its values become the
  // results of the yield. The second sequence has no break; select('#', c) counts just the
  // variable c, so "1nil" says that c is nil.
  StartTask(
      "local a, b = coroutine.yield({engine.WaitForSeconds(0.15), false, vesk.YieldBreak({'x', "
      "7}),\n"
      "                              engine.WaitForSeconds(100)})\n"
      "step('broke ' .. tostring(a) .. tostring(b))\n"
      "local c = coroutine.yield({engine.WaitForSeconds(0.1), engine.WaitForEndOfFrame()})\n"
      "step('ran out ' .. select('#', c) .. tostring(c))\n");
  Frames(5);
  EXPECT_EQ(Steps(), "");
  Frames(1);
  EXPECT_EQ(Steps(), "broke x7@6");
  Frames(10);
  EXPECT_THAT(Steps(), testing::StartsWith("broke x7@6 ran out 1nil@"));
}

TEST_F(FrameTaskTest, AFailingTaskIsAWarningAndEnds) {
  StartTask(
      "step('start')\n"
      "coroutine.yield()\n"
      "error('lost the thread')\n");
  Frames(3);

  EXPECT_EQ(Steps(), "start@0");
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], "main:7: lost the thread\nLua (at main:7)");
}

TEST_F(FrameTaskTest, TheTaskEndsWithItsBehaviourAndLetsGoOfItsThread) {
  StartTask(
      "while true do\n"
      "  step('tick')\n"
      "  coroutine.yield()\n"
      "end\n");
  lua_State* L = VeskLuaManager::Instance()->lua()->Raw();
  Frames(2);
  // Counted while the task waits, so its thread is among the values held.
  const int held = RegistryValues(L);
  Eval<bool>("engine.Object.Destroy(runner.sceneObject) return true");
  Frames(1);

  const std::string steps = Steps();
  Frames(3);
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(RegistryValues(L), held - 1) << "the thread is no longer held";
}

TEST_F(FrameTaskTest, AnInactiveBehaviourCannotRunATask) {
  // The pcall turns the host's error into a value, which lets main finish and keep the text.
  Script("main.lua",
         "local object = engine.SceneObject('Off')\n"
         "local behaviour = object:AddComponent('LuaBehaviour')\n"
         "object:SetActive(false)\n"
         "local ok, e = pcall(vesk.EngineExtension.StartFrameTask, behaviour, function() end)\n"
         "refused = e\n");
  StartLua();

  EXPECT_EQ(Eval<std::string>("return refused"),
            "The frame task could not be started because the scene object 'Off' is inactive.");
}

TEST_F(FrameTaskTest, ATaskCanWaitOnACondition) {
  StartTask(
      "coroutine.yield(engine.WaitUntil(function() return go end))\n"
      "step('went')\n");
  // Nothing has set `go` yet, so the condition stays false through these five frames; it is set
  // between frames and noticed in the sixth.
  Frames(5);
  EXPECT_EQ(Steps(), "");
  Eval<bool>("go = true return go");
  Frames(1);
  EXPECT_EQ(Steps(), "went@6");
}

}  // namespace
}  // namespace vesk
