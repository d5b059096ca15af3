/*
 * Drives the touch listener through its Lua bindings. The setup script creates a listener and
 * gives it handlers that append a line of text to the `heard` table. Tests play a timed track of
 * touches, step frames and compare the collected text. They also check that handlers can be read
 * back, cleared and refused, and that screen areas answer to scripts.
 */
#include <gtest/gtest.h>

#include <string>

#include "luabind/BindEngine.h"
#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "vesk/input/BindInput.h"
#include "vesk/input/TouchTestSupport.h"

namespace touchtest {
namespace {

using luabindtest::ErrorOf;
using luabindtest::Eval;

class BindInputTest : public TouchTest {
 protected:
  BindInputTest() {
    luabind::BindEngine::List().Run(lua);
    vesk::BindInput::List().Run(lua);
    lua.DoString(R"(
      heard = {}
      local function note(what) return function(pos)
        heard[#heard + 1] = what .. " " .. pos.x .. " " .. pos.y end end
      input = vesk.VeskTouchInput.Get(engine.SceneObject("pad"))
      input.touchInputDownEventHandler = note("down")
      input.touchInputMoveEventHandler = note("move")
      input.touchInputUpEventHandler = note("up")
      input.touchInputPinchEventHandler = function(d) heard[#heard + 1] = "pinch" end
      input.backButtonEventHandler = function() heard[#heard + 1] = "back" end
    )",
                 "=setup");
  }

  std::string Heard() {
    // Joins what was heard and empties the table, so each call reports only the events since the
    // one before.
    return Eval<std::string>(lua,
                             "local text = table.concat(heard, ', ')\n"
                             "heard = {}\nreturn text");
  }

  luabind::LuaState lua;
};

TEST_F(BindInputTest, AScriptedTrackReachesTheLuaHandlersInOrder) {
  // With frames of 1/30 s, the events at 0.000, 0.040 and 0.080 s fall into frames one, two and
  // three, one for each check below.
  Play("0.000 down 0 100 200\n0.040 move 0 150 260\n0.080 up 0 150 260\n");
  Frame();
  EXPECT_EQ(Heard(), "down 100.0 200.0");
  Frame();
  EXPECT_EQ(Heard(), "move 150.0 260.0");
  Frame();
  EXPECT_EQ(Heard(), "up 150.0 260.0");
}

TEST_F(BindInputTest, TheLuaGuiCheckDecidesWhetherAPressCounts) {
  // A true result means the GUI has the point. The press at y = 1500 is dropped together with its
  // release, and only the one at y = 200 is heard.
  lua.DoString("input.checkGUIHandler = function(pos) return pos.y > 1000 end", "=gui");
  Play("0.000 down 0 100 1500\n0.040 up 0 100 1500\n0.080 down 1 100 200\n");
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(Heard(), "down 100.0 200.0");
  EXPECT_TRUE(Eval<bool>(lua, "return input:CheckGUI(engine.Vector2(0, 1200))"));
}

TEST_F(BindInputTest, AHandlerReadsBackAsItsLuaFunctionAndNilClearsIt) {
  // Lua compares functions by identity, so the getter must return the very function that was
  // assigned, not a wrapper.
  EXPECT_TRUE(Eval<bool>(lua,
                         "local f = function() end\n"
                         "input.touchInputUpEventHandler = f\n"
                         "return input.touchInputUpEventHandler == f"));
  lua.DoString("input.touchInputDownEventHandler = nil", "=clear");
  EXPECT_TRUE(Eval<bool>(lua, "return input.touchInputDownEventHandler == nil"));
  Play("0.000 down 0 100 200\n");
  Frame();
  EXPECT_EQ(Heard(), "");
  // ErrorOf yields "<no error>" when the script succeeds, so any other text means the number was
  // refused.
  EXPECT_NE(ErrorOf(lua, "input.touchInputUpEventHandler = 5"), "<no error>");
}

TEST_F(BindInputTest, TheManagerAndTheAreasAnswerScripts) {
  lua.DoString(R"(
    other = vesk.VeskTouchInput.Get(engine.SceneObject("left"))
    other:SetRetrictArea(vesk.ScreenArea.Left)
  )",
               "=areas");
  EXPECT_EQ(Eval<int>(lua, "return other.retrictArea"), 1);
  // The two are the listener from the setup and the one just made.
  EXPECT_EQ(Eval<int>(lua, "return #vesk.VeskTouchInputManager.list()"), 2);
  // `input` was given no area here. The answer is true at x = 10, inside the left half taken by
  // `other`, and false at x = 1000, outside it.
  EXPECT_TRUE(Eval<bool>(
      lua, "return vesk.VeskTouchInputManager.CheckPosition(input, engine.Vector2(10, 10))"));
  EXPECT_FALSE(Eval<bool>(
      lua, "return vesk.VeskTouchInputManager.CheckPosition(input, engine.Vector2(1000, 10))"));
}

}  // namespace
}  // namespace touchtest
