/*
 * Checks that the easing functions give the same results from Lua as from C++, and that wrong
 * arguments are refused with the script name of the function. The fixture needs a player as well
 * as a Lua state, because the oscillators read the game time that the player's steps advance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/Player.h"
#include "luabind/BindEngine.h"
#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "vesk/scripting/BindScripting.h"
#include "vesk/ui/BindUi.h"
#include "vesk/ui/Ease.h"

namespace vesk {
namespace {

using luabindtest::ErrorOf;
using luabindtest::Eval;

class BindUiTest : public ::testing::Test {
 protected:
  BindUiTest() {
    luabind::BindEngine::List().Run(lua);
    BindScripting::List().Run(lua);
    BindUi::List().Run(lua);
  }

  engine::Player player;
  luabind::LuaState lua;
};

TEST_F(BindUiTest, EveryCurveAnswersUnderItsOwnName) {
  struct Named {
    const char* name;
    float (*curve)(float);
  };
  const std::vector<Named> curves = {
      {"Linear", &Ease::Linear},
      {"QuadIn", &Ease::QuadIn},
      {"QuadOut", &Ease::QuadOut},
      {"QuadInOut", &Ease::QuadInOut},
      {"CubeIn", &Ease::CubeIn},
      {"CubeOut", &Ease::CubeOut},
      {"CubeInOut", &Ease::CubeInOut},
      {"BackIn", &Ease::BackIn},
      {"BackOut", &Ease::BackOut},
      {"BackInOut", &Ease::BackInOut},
      {"ExpoIn", &Ease::ExpoIn},
      {"ExpoOut", &Ease::ExpoOut},
      {"ExpoInOut", &Ease::ExpoInOut},
      {"SineIn", &Ease::SineIn},
      {"SineOut", &Ease::SineOut},
      {"SineInOut", &Ease::SineInOut},
      {"ElasticIn", &Ease::ElasticIn},
      {"ElasticOut", &Ease::ElasticOut},
      {"ElasticInOut", &Ease::ElasticInOut},
      {"Spring", &Ease::Spring},
  };
  for (const Named& named : curves) {
    // The comparison can be exact: to_string writes "0.200000" and "0.700000", which turn back
    // into the same floats, and widening a float result to double loses nothing. The two inputs
    // lie in different halves of the range, so both halves of the InOut curves are reached.
    for (float t : {0.2f, 0.7f}) {
      EXPECT_EQ(Eval<double>(lua, "return vesk.Ease." + std::string(named.name) + "(" +
                                      std::to_string(t) + ")"),
                static_cast<double>(named.curve(t)))
          << named.name << " at " << t;
    }
  }
}

TEST_F(BindUiTest, OscillatorsFollowGameTimeAndTheCurvePointIsAVector) {
  player.Step(0.25);  // two frames under the longest frame the player runs
  player.Step(0.25);
  // The values fit a sine between 0 and 10 with a period of 2 s. Half a second is a quarter of a
  // turn, so it stands at its top, 10; an offset of 0.25 shifts it by a quarter period to the
  // middle, 5.
  EXPECT_NEAR(Eval<double>(lua, "return vesk.Ease.Wave(2, 0, 10)"), 10.0, 1e-4);
  EXPECT_NEAR(Eval<double>(lua, "return vesk.Ease.Wave(2, 0, 10, 0.25)"), 5.0, 1e-4);
  // No frame runs between the script call and the direct call, so both see the same time and must
  // agree exactly.
  EXPECT_EQ(Eval<double>(lua, "return vesk.Ease.Loop(2, 0, 10)"),
            static_cast<double>(Ease::Loop(2, 0, 10)));
  EXPECT_EQ(Eval<double>(lua, "return vesk.Ease.Loop(2, 0, 10, 0.5)"),
            static_cast<double>(Ease::Loop(2, 0, 10, 0.5f)));
  // The third point is the control point, the first two are the ends. At 0.5 the weights are 0.25,
  // 0.25 and 0.5: x = 0.25 * 4 + 0.5 * 2 = 2 and y = 0.5 * 4 = 2.
  EXPECT_EQ(Eval<std::string>(lua,
                              "local p = vesk.Ease.BSplineCurve(engine.Vector3(0, 0, 0), "
                              "engine.Vector3(4, 0, 0), engine.Vector3(2, 4, 0), 0.5)\n"
                              "return string.format('%.2f %.2f %.2f', p.x, p.y, p.z)"),
            "2.00 2.00 0.00");
}

TEST_F(BindUiTest, BadArgumentsNameTheCurve) {
  EXPECT_EQ(ErrorOf(lua, "vesk.Ease.Spring('half')"),
            "bad argument #1 to 'vesk.Ease.Spring' (number expected, got string)");
  // The first three arguments all have the wrong type, but the error names the first one only.
  EXPECT_EQ(ErrorOf(lua, "vesk.Ease.BSplineCurve(1, 2, 3, 4)"),
            "bad argument #1 to 'vesk.Ease.BSplineCurve' (engine.Vector3 expected, got number)");
}

}  // namespace
}  // namespace vesk
