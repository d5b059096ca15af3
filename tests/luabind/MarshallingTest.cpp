/*
 * Sends values between Lua and C++ through small bound functions and checks both the converted
 * results and the exact text of refusals. The parameter and return types of the lambdas in the
 * fixture choose the conversion under test, so the lambda bodies stay trivial. The tests run short
 * Lua snippets: Eval brings back a converted result, while ErrorOf catches the error inside Lua
 * and returns its text. The last test lets an error escape to the host instead, to look at the
 * parts of LuaError that pcall does not show.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "Fixtures.h"
#include "LuaHarness.h"
#include "engine/scene/SceneManager.h"

namespace luabindtest {
namespace {

class MarshallingTest : public testing::Test {
 protected:
  // The functions are bound as plain globals, so error messages give their bare names, such as
  // 'Sum'. The fixture classes come first because Xs takes a list of Vector2Int.
  MarshallingTest() {
    RegisterFixtures(lua);
    luabind::Module globals = lua.Globals();
    globals.AddFunction("Echo", [](std::string_view text) { return std::string(text); });
    globals.AddFunction("ByteCount",
                        [](std::span<const std::uint8_t> bytes) { return bytes.size(); });
    // Zero bytes at both ends and one byte above 0x7f: handling this as a C string would cut it
    // short, and a signed byte would show up as a wrong number.
    globals.AddFunction("Bytes", [] { return std::vector<std::uint8_t>{0x00, 0xff, 'A', 0x00}; });
    // Compares addresses, not contents. Called with one Lua string for both parameters, it gives
    // true only if both views point at the same storage.
    globals.AddFunction(
        "SameBuffer", [](std::string_view text, std::span<const std::uint8_t> bytes) {
          return static_cast<const void*>(text.data()) == static_cast<const void*>(bytes.data());
        });
    globals.AddFunction("Sum", [](const std::vector<int>& values) {
      int sum = 0;
      for (int value : values) sum += value;
      return sum;
    });
    globals.AddFunction("Reversed", [](std::vector<std::string> values) {
      std::reverse(values.begin(), values.end());
      return values;
    });
    globals.AddFunction("Flatten", [](const std::vector<std::vector<int>>& rows) {
      std::vector<int> flat;
      for (const auto& row : rows) flat.insert(flat.end(), row.begin(), row.end());
      return flat;
    });
    globals.AddFunction("Xs", [](const std::vector<Vector2Int>& points) {
      std::vector<int> xs;
      for (const Vector2Int& point : points) xs.push_back(point.x);
      return xs;
    });
    // Entries are visited in key order, so if two keys share a value the later key wins: {a = 1, b
    // = 1} would give {[1] = 'b'}.
    globals.AddFunction("Swapped", [](const std::map<std::string, int>& entries) {
      std::map<int, std::string> swapped;
      for (const auto& [key, value] : entries) swapped[value] = key;
      return swapped;
    });
    // Lua promises no order when a table is traversed, but std::map sorts by key, so the joined
    // text is the same on each run.
    globals.AddFunction("Names", [](const std::map<int, std::string>& entries) {
      std::string names;
      for (const auto& [key, value] : entries) names += std::to_string(key) + "=" + value + ";";
      return names;
    });
    globals.AddFunction("Counts", [] {
      return std::unordered_map<std::string, int>{{"apples", 3}, {"pears", 0}};
    });
    globals.AddFunction("Twice", [](std::optional<int> value) {
      return value ? std::optional<int>(*value * 2) : std::nullopt;
    });
    // Needs at least one value, since both iterators are dereferenced. The tuple reaches Lua as
    // two separate results, not as a table.
    globals.AddFunction("MinMax", [](const std::vector<int>& values) {
      auto [low, high] = std::minmax_element(values.begin(), values.end());
      return std::make_tuple(*low, *high);
    });
    globals.AddFunction("Narrow", [](int value) { return value; });
    globals.AddFunction("Unsigned", [](unsigned value) { return value; });
    // The explicit int gives the binding a result type to convert; a body that only throws would
    // otherwise be deduced as void.
    globals.AddFunction(
        "Throw", [](const std::string& message) -> int { throw std::runtime_error(message); });
  }
  // This body runs before the member `lua` is destroyed, so the state closes while its userdata
  // may still refer to scene objects that are already gone.
  ~MarshallingTest() override { engine::SceneManager::Reset(); }

  luabind::LuaState lua;
};

TEST_F(MarshallingTest, ByteStringsKeepEveryByteBothWays) {
  EXPECT_EQ(Eval<std::string>(lua, "return table.concat({Bytes():byte(1, -1)}, ',')"),
            "0,255,65,0");
  EXPECT_EQ(Eval<int>(lua, "return ByteCount('a\\0b\\0')"), 4);
  EXPECT_TRUE(Eval<bool>(lua, "local s = 'x\\0y\\255' return Echo(s) == s and #Echo(s) == 4"));
  // The explicit length is needed because the first byte is zero; built from the bare literal, the
  // expected string would be empty.
  EXPECT_EQ(Eval<std::string>(lua, "return Echo('\\0\\1')"), std::string("\0\1", 2));
  // A number is accepted where text is wanted, as in Lua's own string functions. A byte span is
  // stricter: ByteCount(1) is refused below.
  EXPECT_EQ(Eval<std::string>(lua, "return Echo(12)"), "12");
}

TEST_F(MarshallingTest, ByteArgumentsPointIntoTheLuaStringWithoutACopy) {
  // The 3000 bytes are passed twice as the same Lua string. A copy made for either parameter would
  // have its own address and turn the result to false.
  EXPECT_TRUE(Eval<bool>(lua, "local s = string.rep('ab\\0', 1000) return SameBuffer(s, s)"));
}

TEST_F(MarshallingTest, ListsAndMapsTravelAsTables) {
  EXPECT_EQ(Eval<int>(lua, "return Sum({1, 2, 3, 4})"), 10);
  EXPECT_EQ(Eval<int>(lua, "return Sum({})"), 0);
  EXPECT_EQ(Eval<std::string>(lua, "return table.concat(Reversed({'a', 'b', 'c'}), '')"), "cba");
  // The empty middle row adds nothing but must still convert as a list: {1, 2}, {} and {3} become
  // 1,2,3.
  EXPECT_EQ(Eval<std::string>(lua, "return table.concat(Flatten({{1, 2}, {}, {3}}), ',')"),
            "1,2,3");
  EXPECT_EQ(
      Eval<std::string>(
          lua, "return table.concat(Xs({vesk.Vector2Int(4, 0), vesk.Vector2Int(5, 1)}), ',')"),
      "4,5");
  EXPECT_EQ(Eval<std::string>(lua, "local s = Swapped({a = 1, b = 2}) return s[1] .. s[2]"), "ab");
  EXPECT_EQ(Eval<std::string>(lua, "return Names({[2] = 'two', [1] = 'one'})"), "1=one;2=two;");
  // A zero has to arrive as a value. If `pears` were dropped, adding nil to 3 would raise an error
  // instead of giving 3.
  EXPECT_EQ(Eval<int>(lua, "local c = Counts() return c.apples + c.pears"), 3);
}

TEST_F(MarshallingTest, OptionalsAreNilOrAValueAndTuplesAreSeveralResults) {
  EXPECT_EQ(Eval<int>(lua, "return Twice(21)"), 42);
  EXPECT_TRUE(Eval<bool>(lua, "return Twice(nil) == nil"));
  EXPECT_EQ(
      Eval<std::string>(lua, "local low, high = MinMax({5, -2, 9}) return low .. ' ' .. high"),
      "-2 9");
}

TEST_F(MarshallingTest, ValuesThatDoNotConvertAreErrorsNamingTheArgument) {
  struct Case {
    const char* code;
    const char* error;
  };
  // Positions count from 1 and nest from the outside in: Flatten({{1}, {2, {}}}) fails in row 2 at
  // its element 2. Map errors tell a bad key from a bad value. 2^40 // 1 is a float with a whole
  // value, so it passes as an integer and fails only on the range of int, whereas 0.5 has no
  // integer form at all. Unsigned(-1) is refused rather than wrapped to 4294967295. Text does not
  // become a number: Twice('2') fails although Echo(12) works.
  const Case cases[] = {
      {"Sum(5)", "bad argument #1 to 'Sum' (integer[] expected, got number)"},
      {"Sum({1, 'x'})", "bad argument #1 to 'Sum' (element 2: integer expected, got string)"},
      {"Flatten({{1}, {2, {}}})",
       "bad argument #1 to 'Flatten' (element 2: element 2: integer expected, got table)"},
      {"Swapped({a = true})",
       "bad argument #1 to 'Swapped' (value at 'a': integer expected, got boolean)"},
      {"Names({x = 'y'})", "bad argument #1 to 'Names' (key 'x': integer expected, got string)"},
      {"Narrow(2^40 // 1)",
       "bad argument #1 to 'Narrow' (integer from -2147483648 to 2147483647 expected, got "
       "1099511627776)"},
      {"Unsigned(-1)",
       "bad argument #1 to 'Unsigned' (integer from 0 to 4294967295 expected, got -1)"},
      {"Narrow(0.5)", "bad argument #1 to 'Narrow' (number has no integer representation)"},
      {"Echo({})", "bad argument #1 to 'Echo' (string expected, got table)"},
      {"ByteCount(1)", "bad argument #1 to 'ByteCount' (string expected, got number)"},
      {"Twice('2')", "bad argument #1 to 'Twice' (integer expected, got string)"},
  };
  // The snippet is streamed into the failure message, since the loop would not otherwise tell
  // which case broke.
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(lua, c.code), c.error) << c.code;
}

TEST_F(MarshallingTest, ArgumentErrorsNameTheFunctionTheArgumentAndTheType) {
  struct Case {
    const char* code;
    const char* error;
  };
  // For methods, self is checked first and is not counted, so #1 is the first argument after the
  // colon: SetActive(true) called with a dot reports a bad self, not a wrong count. The count
  // comes next, then the types. Names use ':' for methods and '.' for static functions and
  // properties. A function with several overloads cannot blame one argument, so it lists the types
  // it was given and the candidates. Calling __index directly is how a property getter is reached
  // with a self of another class.
  const Case cases[] = {
      {"engine.SceneObject('a'):SetActive('yes')",
       "bad argument #1 to 'engine.SceneObject:SetActive' (boolean expected, got string)"},
      {"engine.SceneObject('a'):SetActive()",
       "wrong number of arguments to 'engine.SceneObject:SetActive' (1 expected, got 0)"},
      {"engine.SceneObject('a'):SetActive(true, 1)",
       "wrong number of arguments to 'engine.SceneObject:SetActive' (1 expected, got 2)"},
      {"engine.SceneObject('a').SetActive(true)",
       "bad self for 'engine.SceneObject:SetActive' (engine.SceneObject expected, got boolean)"},
      {"local go = engine.SceneObject('a') go.SetActive()",
       "bad self for 'engine.SceneObject:SetActive' (engine.SceneObject expected, got no value)"},
      {"local t = engine.SceneObject('a').transform t.SetParent(engine.SceneObject('b'), nil)",
       "bad self for 'engine.Transform:SetParent' (engine.Transform expected, got "
       "engine.SceneObject)"},
      {"engine.SceneObject('a').transform:SetParent(1)",
       "bad argument #1 to 'engine.Transform:SetParent' (engine.Transform or nil expected, got "
       "number)"},
      {"engine.Random.InitState('x')",
       "bad argument #1 to 'engine.Random.InitState' (integer expected, got string)"},
      {"engine.Random.InitState()",
       "wrong number of arguments to 'engine.Random.InitState' (1 expected, got 0)"},
      {"engine.Vector3.Dot(engine.Vector3())",
       "wrong number of arguments to 'engine.Vector3.Dot' (2 expected, got 1)"},
      {"engine.Vector3.Dot(engine.Vector3(), 'v')",
       "bad argument #2 to 'engine.Vector3.Dot' (engine.Vector3 expected, got string)"},
      {"engine.SceneObject(false)",
       "bad argument #1 to 'engine.SceneObject' (string expected, got boolean)"},
      {"engine.Random.Range(1, 2, 3)",
       "no overload of 'engine.Random.Range' takes (number, number, number); candidates: "
       "(integer, integer), (number, number)"},
      {"engine.Random.Range(1, 'x')",
       "no overload of 'engine.Random.Range' takes (number, string); candidates: "
       "(integer, integer), (number, number)"},
      {"getmetatable(engine.Vector3()).__index(vesk.Animal('a'), 'x')",
       "bad self for 'engine.Vector3.x' (engine.Vector3 expected, got vesk.Animal)"},
      {"engine.SceneObject('a').transform.position = 3",
       "bad value for 'engine.Transform.position' (engine.Vector3 expected, got number)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(lua, c.code), c.error) << c.code;
}

TEST_F(MarshallingTest, HostExceptionsBecomeLuaErrorsWithTheSameText) {
  // The expected text is the bare exception message: no chunk name or line is put in front, unlike
  // errors raised by Lua code.
  EXPECT_EQ(ErrorOf(lua, "Throw('Grid index out of range')"), "Grid index out of range");
  EXPECT_EQ(ErrorOf(lua, "engine.SceneObject('a').layer = 40"),
            "A scene object can only be in one layer. The layer needs to be in the range [0...31]");
  EXPECT_EQ(ErrorOf(lua, "engine.SceneObject('a'):AddComponent('Nope')"),
            "Unknown component type 'Nope'.");
}

TEST_F(MarshallingTest, ALuaErrorReachingTheHostCarriesWhereItHappenedAndTheTraceback) {
  try {
    lua.DoString("local a = 1\nThrow('boom')\n", "=chunk");
    FAIL() << "no error";
  } catch (const luabind::LuaError& error) {
    EXPECT_EQ(std::string(error.what()), "boom");
    EXPECT_EQ(error.Message(), "boom");
    // The position is kept apart from the message, which stays "boom". Throw is called on the
    // second line of the chunk, hence 2.
    EXPECT_EQ(error.Source(), "chunk:2: ");
    EXPECT_THAT(error.Traceback(), testing::StartsWith("stack traceback:"));
    EXPECT_THAT(error.Traceback(), testing::HasSubstr("[C]: in function 'Throw'"));
    EXPECT_THAT(error.Traceback(), testing::HasSubstr("chunk:2: in main chunk"));
  }
}

}  // namespace
}  // namespace luabindtest
