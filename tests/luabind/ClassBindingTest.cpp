/*
 * Runs small Lua snippets against bound C++ classes and compares the returned values and error
 * messages with exact expectations. The fixture registers the shared classes into its own Lua
 * state, and individual tests then add further classes or members before evaluating code. Eval
 * checks results and ErrorOf checks failures, so rewording a message in the binding layer breaks
 * tests here. The last test works from the C++ side instead, checking that bad registrations
 * throw.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Fixtures.h"
#include "LuaHarness.h"
#include "engine/scene/SceneManager.h"
#include "support/ExpectError.h"

namespace luabindtest {
namespace {

// GoogleTest builds a new fixture object per test, so classes and members registered in one test
// are absent from the next.
class ClassBindingTest : public testing::Test {
 protected:
  ClassBindingTest() { RegisterFixtures(lua); }
  // The destructor body runs before the members are destroyed, so the scene is reset while the Lua
  // state is still open.
  ~ClassBindingTest() override { engine::SceneManager::Reset(); }

  luabind::LuaState lua;
};

TEST_F(ClassBindingTest, ConstructorsAreChosenByArgumentCount) {
  EXPECT_EQ(Eval<std::string>(lua, "return tostring(vesk.Vector2Int())"), "(0, 0)");
  EXPECT_EQ(Eval<std::string>(lua, "return tostring(vesk.Vector2Int(3, -4))"), "(3, -4)");
  EXPECT_EQ(ErrorOf(lua, "vesk.Vector2Int(1)"),
            "no overload of 'vesk.Vector2Int' takes (number); candidates: (), (integer, integer)");
}

// Overloads registered with the floating one first, so the choice cannot
// come from the order.
class OverloadTest : public ClassBindingTest {
 protected:
  // The base constructor has already run, so Animal, Dog and Vector2Int are registered by the time
  // overloads taking them are added.
  OverloadTest() {
    lua.Vesk()
        .StaticClass("Picker")
        .StaticMethod("Pick", [](double) { return "number"; })
        .StaticMethod("Pick", [](int) { return "integer"; })
        .StaticMethod("Pick", [](const std::string&) { return "string"; })
        .StaticMethod("Pick", [](bool) { return "boolean"; })
        .StaticMethod("Pick", [](const Animal&) { return "Animal"; })
        .StaticMethod("Pick", [](const Dog&) { return "Dog"; })
        .StaticMethod("Pick", [](const Vector2Int&) { return "Vector2Int"; })
        .StaticMethod("Pick", [](const luabind::LuaTable&) { return "table"; })
        .StaticMethod("Pick", [](int, int) { return "integer, integer"; })
        .StaticMethod("Pick", [](double, const std::string&) { return "number, string"; });
  }
};

TEST_F(OverloadTest, TheBestFittingOverloadIsCalled) {
  struct Case {
    const char* call;
    const char* chosen;
  };
  // The Lua number subtype matters, not just the value: 2 goes to the int overload, while 2.0 goes
  // to the double one. A Dog fits both the Animal and the Dog overload, and the derived type must
  // win. Pick(1.5, 2) cannot use (int, int) because 1.5 is no integer, so the number 2 is accepted
  // as the string argument.
  const Case cases[] = {
      {"vesk.Picker.Pick(2)", "integer"},
      {"vesk.Picker.Pick(2.5)", "number"},
      {"vesk.Picker.Pick(2.0)", "number"},
      {"vesk.Picker.Pick('2')", "string"},
      {"vesk.Picker.Pick(false)", "boolean"},
      {"vesk.Picker.Pick(vesk.Animal('Tom'))", "Animal"},
      {"vesk.Picker.Pick(vesk.Dog('Rex'))", "Dog"},
      {"vesk.Picker.Pick(vesk.Vector2Int(1, 2))", "Vector2Int"},
      {"vesk.Picker.Pick({})", "table"},
      {"vesk.Picker.Pick(1, 2)", "integer, integer"},
      {"vesk.Picker.Pick(1.5, 2)", "number, string"},
      {"vesk.Picker.Pick(1, 'x')", "number, string"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval<std::string>(lua, std::string("return ") + c.call), c.chosen) << c.call;
  }
}

TEST_F(OverloadTest, NoFittingOverloadListsTheCandidates) {
  // Arguments are reported by Lua type, so integers appear as number, while candidates keep the
  // finer integer name and are listed in registration order.
  EXPECT_EQ(ErrorOf(lua, "vesk.Picker.Pick(1, 2, 3)"),
            "no overload of 'vesk.Picker.Pick' takes (number, number, number); candidates: "
            "(number), (integer), (string), (boolean), (vesk.Animal), (vesk.Dog), "
            "(vesk.Vector2Int), (table?), (integer, integer), (number, string)");
  // A host object is reported by its registered class name instead of userdata.
  EXPECT_EQ(ErrorOf(lua, "vesk.Picker.Pick(engine.SceneObject('a'), 1)"),
            "no overload of 'vesk.Picker.Pick' takes (engine.SceneObject, number); candidates: "
            "(number), (integer), (string), (boolean), (vesk.Animal), (vesk.Dog), "
            "(vesk.Vector2Int), (table?), (integer, integer), (number, string)");
}

TEST_F(ClassBindingTest, ADerivedObjectIsTakenWhereItsBaseIsExpected) {
  lua.Vesk().StaticClass("Zoo").StaticMethod(
      "Describe", [](const Animal& animal) { return animal.Name() + " says " + animal.Speak(); },
      {"animal"});
  EXPECT_EQ(Eval<std::string>(lua, "return vesk.Zoo.Describe(vesk.Dog('Rex'))"), "Rex says Woof");
  EXPECT_EQ(Eval<std::string>(lua, "local d = vesk.Dog('Rex') return d.name .. ' ' .. d:Speak()"),
            "Rex Woof");
  // With a single overload the message points at the offending argument rather than listing
  // candidates.
  EXPECT_EQ(ErrorOf(lua, "vesk.Zoo.Describe(vesk.Vector2Int())"),
            "bad argument #1 to 'vesk.Zoo.Describe' (vesk.Animal expected, got vesk.Vector2Int)");
  // Fetch is registered on Dog, so looking it up on a plain Animal gives nil and the call itself
  // fails.
  EXPECT_EQ(ErrorOf(lua, "vesk.Animal('Tom'):Fetch('ball')"),
            "test:2: attempt to call a nil value (method 'Fetch')");
}

TEST_F(ClassBindingTest, MembersAddedToABaseLaterReachItsDerivedClasses) {
  // Dog was registered by the fixture before this call, so Sleep has to reach a class that already
  // exists.
  lua.Vesk().Extend<Animal>().Method(
      "Sleep", [](const Animal& animal) { return animal.Name() + " sleeps"; });
  EXPECT_EQ(Eval<std::string>(lua, "return vesk.Dog('Rex'):Sleep()"), "Rex sleeps");

  // A derived class's own member stays its own.
  lua.Vesk().Extend<Dog>().Property("sound", [](const Dog&) { return "woof"; });
  // Dog's own sound is added first, so passing the base property down must not overwrite it.
  lua.Vesk().Extend<Animal>().Property("sound", [](const Animal&) { return "silence"; });
  EXPECT_EQ(Eval<std::string>(lua, "return vesk.Dog('Rex').sound .. vesk.Animal('Tom').sound"),
            "woofsilence");
}

TEST_F(ClassBindingTest, PropertiesAndFieldsReadAndWriteTheHostObject) {
  auto dog = std::make_shared<Dog>("Rex");
  // The closure holds the shared pointer, so repeated TheDog calls return one host object and the
  // test sees the writes through its own pointer.
  lua.Globals().AddFunction("TheDog", [dog] { return dog; });
  lua.DoString("local d = TheDog() d.name = 'Max' d.age = 6 d.mood = vesk.Mood.Angry");
  EXPECT_EQ(dog->Name(), "Max");
  EXPECT_EQ(dog->age, 6);
  EXPECT_EQ(dog->mood, Mood::Angry);
  // The enum field reads back as its integer: Max, then 6, then 7 for Angry.
  EXPECT_EQ(Eval<std::string>(lua, "local d = TheDog() return d.name .. d.age .. d.mood"), "Max67");
  // Reading an unknown member gives nil; writing one is an error, as the next test shows.
  EXPECT_TRUE(Eval<bool>(lua, "return TheDog().wings == nil"));
}

TEST_F(ClassBindingTest, BadWritesAreErrorsNamingTheMember) {
  struct Case {
    const char* code;
    const char* error;
  };
  // A string and a fractional number fail differently for an integer field: the first has the
  // wrong type, the second has no integer representation. Names are case-sensitive, so framecount
  // is unknown while frameCount is known but read-only.
  const Case cases[] = {
      {"vesk.Animal('a').age = 'old'",
       "bad value for 'vesk.Animal.age' (integer expected, got string)"},
      {"vesk.Animal('a').age = 1.5",
       "bad value for 'vesk.Animal.age' (number has no integer representation)"},
      {"vesk.Animal('a').mood = {}",
       "bad value for 'vesk.Animal.mood' (integer expected, got table)"},
      {"vesk.Vector2Int().sqrMagnitude = 1",
       "property 'vesk.Vector2Int.sqrMagnitude' is read-only"},
      {"vesk.Animal('a').wings = 2", "vesk.Animal has no member named 'wings'"},
      {"vesk.Animal('a')[1] = 2", "vesk.Animal has no member keyed by a number"},
      {"vesk.Animal('a').Speak = print", "method 'vesk.Animal:Speak' cannot be assigned"},
      {"engine.Time.frameCount = 3", "property 'engine.Time.frameCount' is read-only"},
      {"engine.Time.framecount = 3", "engine.Time has no static member named 'framecount'"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(lua, c.code), c.error) << c.code;
}

TEST_F(ClassBindingTest, EnumerationsAreTablesOfIntegers) {
  EXPECT_EQ(Eval<int>(lua, "return vesk.Mood.Angry"), 7);
  // math.type tells integers from floats, which a comparison of values would not.
  EXPECT_EQ(Eval<std::string>(lua, "return math.type(vesk.Mood.Cheerful)"), "integer");
  EXPECT_EQ(Eval<int>(lua, "return engine.RectTransform.Axis.Vertical"), 1);
  EXPECT_EQ(Eval<int>(lua, "return engine.Application.platform"),
            Eval<int>(lua, "return engine.RuntimePlatform.Android"));
}

struct Request {
  std::string url;
};

struct LocalConfig {
  std::string platform = "android";
};

TEST_F(ClassBindingTest, DottedNamesBecomeNestedTables) {
  // Each dotted part becomes a table, so the function ends up below vesk, VeskLib, Log and
  // LoggerHelper.
  lua.Vesk().StaticClass("VeskLib.Log.LoggerHelper").StaticMethod("Echo", [](std::string text) {
    return text + "!";
  });
  // A nested class registered before its outer class: the outer class takes
  // over the table.
  lua.Vesk()
      .Class<Request>("DownloadManager.Request")
      .Constructor([](std::string url) { return Request{std::move(url)}; }, {"url"})
      .Field("url", &Request::url);
  lua.Vesk().StaticClass("DownloadManager").StaticMethod("Count", [] { return 2; });

  EXPECT_EQ(Eval<std::string>(lua, "return vesk.VeskLib.Log.LoggerHelper.Echo('hi')"), "hi!");
  EXPECT_EQ(Eval<std::string>(lua, "return vesk.DownloadManager.Request('a/b').url"), "a/b");
  EXPECT_EQ(Eval<int>(lua, "return vesk.DownloadManager.Count()"), 2);
  // The refused write shows that the table which first only held Request now behaves as a class.
  EXPECT_EQ(ErrorOf(lua, "vesk.DownloadManager.Pending = 1"),
            "vesk.DownloadManager has no static member named 'Pending'");
}

TEST_F(ClassBindingTest, AStaticPropertyGivesTheSingletonItself) {
  // Static storage lets the getter name the object without a capture and keeps it alive longer
  // than the Lua state. The assignment below restores the starting value if the test is repeated
  // in one process.
  static LocalConfig config;
  config.platform = "android";
  lua.Vesk()
      .Class<LocalConfig>("GameConfig")
      .Property(
          "platform", [](const LocalConfig& c) { return c.platform; },
          [](LocalConfig& c, std::string platform) { c.platform = std::move(platform); })
      .StaticProperty("localConfig", []() -> LocalConfig& { return config; });
  // If the getter's reference were copied, this write would change the copy and leave config at
  // android.
  lua.DoString("vesk.GameConfig.localConfig.platform = 'ios'");
  EXPECT_EQ(config.platform, "ios");
  // rawequal ignores metamethods, so both reads must produce the very same Lua value.
  EXPECT_TRUE(
      Eval<bool>(lua, "return rawequal(vesk.GameConfig.localConfig, vesk.GameConfig.localConfig)"));
}

TEST_F(ClassBindingTest, StaticMembersOfABaseAreReachedThroughTheDerivedClass) {
  // Functions compare by identity, so the derived class must hand out the base's own function.
  EXPECT_TRUE(Eval<bool>(lua, "return engine.SceneObject.Destroy == engine.Object.Destroy"));
  EXPECT_TRUE(Eval<bool>(lua, "return engine.Camera.main == nil"));
  EXPECT_TRUE(Eval<bool>(lua, "return engine.Behaviour.main == nil"));
}

TEST_F(ClassBindingTest, RegistrationMistakesAreRefused) {
  struct Stray {};
  struct Child : Stray {};
  // The message contains the C++ type name, whose spelling varies by compiler, hence the pattern.
  vesktest::ExpectError<std::logic_error>(
      [&] { lua.Vesk().Class<Child, Stray>("Child"); },
      testing::MatchesRegex("the host type '.*Stray' is not registered with this Lua state"));
  // The first attempt threw over Stray being unknown, so here only the Lua name clashes.
  vesktest::ExpectError<std::logic_error>([&] { lua.Vesk().Class<Stray>("Animal"); },
                                          "a class named 'vesk.Animal' is already registered");
  // A host type can have one Lua class, even when the second is asked for under another namespace.
  vesktest::ExpectError<std::logic_error>(
      [&] { lua.Engine().Class<Animal>("Beast"); },
      "the host type of 'engine.Beast' is already registered as 'vesk.Animal'");
}

}  // namespace
}  // namespace luabindtest
