/*
 * Checks the value types as a script uses them: operators, equality, properties and copying. Most
 * tests are tables of Lua expressions whose tostring text is compared with the expected text, so
 * one check covers the computation, the type of the result and its formatting. Rotations are
 * compared inside Lua with a tolerance instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "Fixtures.h"
#include "LuaHarness.h"

namespace luabindtest {
namespace {

class ValueTypeTest : public testing::Test {
 protected:
  ValueTypeTest() { RegisterFixtures(lua); }

  luabind::LuaState lua;
};

// A single Lua expression and the text tostring must give for it.
struct Case {
  const char* expression;
  const char* result;
};

TEST_F(ValueTypeTest, VectorOperators) {
  // With a number on the left, as in 0.5 * v, Lua falls back on the metatable of the right
  // operand. A magnitude is a plain Lua float and prints as 5.0, not with the two decimals of a
  // vector. Color(1, 0, 0) gets alpha 1 by default, and * 0.5 scales that too, to 0.500. The
  // centre of Rect(1, 2, 3, 4) is 1 + 3/2 = 2.5 and 2 + 4/2 = 4.
  const Case cases[] = {
      {"engine.Vector3(1, 2, 3) + engine.Vector3(10, 20, 30)", "(11.00, 22.00, 33.00)"},
      {"engine.Vector3(1, 2, 3) - engine.Vector3(1, 1, 1)", "(0.00, 1.00, 2.00)"},
      {"engine.Vector3(1, 2, 3) * 2", "(2.00, 4.00, 6.00)"},
      {"0.5 * engine.Vector3(1, 2, 3)", "(0.50, 1.00, 1.50)"},
      {"engine.Vector3(1, 2, 3) / 4", "(0.25, 0.50, 0.75)"},
      {"-engine.Vector3(1, -2, 3)", "(-1.00, 2.00, -3.00)"},
      {"engine.Vector3(3, 4, 0).magnitude", "5.0"},
      {"engine.Vector3(0, 0, 2).normalized", "(0.00, 0.00, 1.00)"},
      {"engine.Vector3.Cross(engine.Vector3.right, engine.Vector3.up)", "(0.00, 0.00, 1.00)"},
      {"engine.Vector2(1, 2) + engine.Vector2(0.5, 0.5)", "(1.50, 2.50)"},
      {"vesk.Vector2Int(1, 2) + vesk.Vector2Int(3, 4)", "(4, 6)"},
      {"vesk.Vector2Int(1, 2) - vesk.Vector2Int(3, 4)", "(-2, -2)"},
      {"3 * vesk.Vector2Int(1, 2)", "(3, 6)"},
      {"-vesk.Vector2Int(1, 2)", "(-1, -2)"},
      {"vesk.Vector2Int(1, 2):Scaled(5)", "(5, 10)"},
      {"engine.Color(1, 0, 0) * 0.5", "RGBA(0.500, 0.000, 0.000, 0.500)"},
      {"engine.Color.white - engine.Color(0.25, 0.5, 0.75, 0)", "RGBA(0.750, 0.500, 0.250, 1.000)"},
      {"engine.Rect(1, 2, 3, 4)", "(x:1.00, y:2.00, width:3.00, height:4.00)"},
      {"engine.Rect(1, 2, 3, 4).center", "(2.50, 4.00)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval<std::string>(lua, std::string("return tostring(") + c.expression + ")"),
              c.result)
        << c.expression;
  }
}

TEST_F(ValueTypeTest, EqualityComparesValuesAndDifferentTypesAreUnequal) {
  // Each constructor call makes a new userdata, so equal values compare equal only through __eq.
  // Lua also calls it when the operands are of different types; that must give false, not an
  // argument error, even for Vector3(1, 2, 0) against Vector2(1, 2).
  const Case cases[] = {
      {"engine.Vector3(1, 2, 3) == engine.Vector3(1, 2, 3)", "true"},
      {"engine.Vector3(1, 2, 3) == engine.Vector3(1, 2, 4)", "false"},
      {"engine.Vector3(1, 2, 3) ~= engine.Vector3(1, 2, 4)", "true"},
      {"engine.Vector3(1, 2, 0) == engine.Vector2(1, 2)", "false"},
      {"vesk.Vector2Int(1, 2) == vesk.Vector2Int(1, 2)", "true"},
      {"vesk.Vector2Int(1, 2) == vesk.Animal('Tom')", "false"},
      {"engine.Quaternion.identity == engine.Quaternion(0, 0, 0, 1)", "true"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval<std::string>(lua, std::string("return tostring(") + c.expression + ")"),
              c.result)
        << c.expression;
  }
}

TEST_F(ValueTypeTest, QuaternionsRotateVectors) {
  // A quarter turn about y takes forward to (1, 0, 0). Floating-point rotation leaves small
  // remainders, hence the tolerance.
  EXPECT_TRUE(Eval<bool>(lua, R"(
    local turned = engine.Quaternion.Euler(0, 90, 0) * engine.Vector3.forward
    return math.abs(turned.x - 1) < 1e-5 and math.abs(turned.z) < 1e-5
  )"));
  // The half angle is 15 degrees, so w of the product is cos² 15 + sin² 15, which is 1 for the
  // identity rotation.
  EXPECT_TRUE(Eval<bool>(lua, R"(
    local q = engine.Quaternion.AngleAxis(30, engine.Vector3.up)
    local back = q * q:Inverse()
    return math.abs(back.w - 1) < 1e-5
  )"));
}

TEST_F(ValueTypeTest, AnOperatorWithoutAFittingOverloadIsAnError) {
  // The operands count as arguments 1 and 2. With a single signature the error can name the
  // operand that does not fit; __mul below has two, so it lists both.
  EXPECT_EQ(ErrorOf(lua, "return engine.Vector3() + 1"),
            "bad argument #2 to 'engine.Vector3.__add' (engine.Vector3 expected, got number)");
  EXPECT_EQ(ErrorOf(lua, "return vesk.Vector2Int(1, 2) * 1.5"),
            "no overload of 'vesk.Vector2Int.__mul' takes (vesk.Vector2Int, number); candidates: "
            "(vesk.Vector2Int, integer), (integer, vesk.Vector2Int)");
}

TEST_F(ValueTypeTest, FieldsChangeOnlyTheirOwnCopy) {
  // Scaled(1) returns a new value equal to `a`, so writing b.x must not reach back into it.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    local a = vesk.Vector2Int(1, 2)
    local b = a:Scaled(1)
    b.x = 9
    return tostring(a) .. tostring(b)
  )"),
            "(1, 2)(9, 2)");
}

}  // namespace
}  // namespace luabindtest
