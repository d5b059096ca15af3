/*
 * Follows VeskLuaManager from reading the packed script bundle to running main and the per-frame
 * function, including the ways each of these can fail. Tests write scripts and bring them up with
 * StartLua, or call Pack and StartPacked separately when the packed files are to be changed in
 * between. Options are set before the start, since the Lua state is set up with them. The manager
 * is a singleton, so a test that needs a second, fresh one destroys the singleton object and
 * clears its destroyed flag first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/FileIo.h"
#include "luabind/LuaError.h"
#include "support/ExpectError.h"
#include "vesk/scripting/ScriptingTestSupport.h"
#include "vesk/scripting/VeskLuaManager.h"

namespace vesk {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class LuaManagerTest : public vesktest::ScriptingTest {};

TEST_F(LuaManagerTest, ModulesAreServedByTheirKeyWhateverTheSeparator) {
  Script("main.lua", "started = (started or 0) + 1\n");
  Script("game/LuaGameManager.lua", "return {name = 'manager'}\n");
  VeskLuaManager& lua = StartLua();

  ASSERT_TRUE(lua.isReady());
  // Folder separators become underscores in the keys, so "game.LuaGameManager" and
  // "game/LuaGameManager" below both lead to game_LuaGameManager.
  EXPECT_THAT(
      VeskLuaManager::luacache(),
      testing::UnorderedElementsAre(testing::Key("main"), testing::Key("game_LuaGameManager")));
  // DoFile runs the module each time it is called, unlike require, and main returns nothing, hence
  // nil.
  EXPECT_TRUE(lua.DoFile("main").IsNil());
  EXPECT_EQ(lua.DoFile("game.LuaGameManager")
                .As<luabind::LuaTable>()
                .Get<std::string>(std::string("name")),
            "manager");
  EXPECT_EQ(lua.DoFile("game/LuaGameManager")
                .As<luabind::LuaTable>()
                .Get<std::string>(std::string("name")),
            "manager");
  EXPECT_EQ(Eval<int>("return started"), 2);  // "main" itself, then the DoFile above
}

TEST_F(LuaManagerTest, RequireServesModulesFromTheCache) {
  Script("main.lua",
         "local util = require('game.util')\n"
         "local again = require('game/util')\n"
         "answer = util.double(21)\n"
         "same = rawequal(util, require('game.util'))\n");
  Script("game/util.lua",
         "loads = (loads or 0) + 1\nreturn {double = function(x) return 2 * x end}\n");
  StartLua();

  EXPECT_EQ(Eval<int>("return answer"), 42);
  EXPECT_TRUE(Eval<bool>("return same"));
  EXPECT_EQ(Eval<int>("return loads"), 2);  // "game.util" and "game/util" are two names to require
}

TEST_F(LuaManagerTest, InitialisationLogsItsStepsAndReportsProgressUpTo120) {
  Script("main.lua",
         "engine.Console.Message('main ran, ready: ' .. "
         "tostring(vesk.VeskLuaManager.Instance.isReady))\n");
  std::vector<int> ticks;
  const std::filesystem::path app = Pack();
  StartPacked([&](int tick) { ticks.push_back(tick); });

  // The line printed by main stands between DoMain1 and DoMain2 and already sees isReady as true:
  // the manager counts as ready before main runs.
  EXPECT_THAT(Console().Texts(), ElementsAre("lua doInit", "lua doInit1",
                                             "luaPath:file://" + (app / "lua.zpk").string(),
                                             "DoMain1", "main ran, ready: true", "DoMain2"));
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.front(), 0);
  EXPECT_EQ(ticks.back(), VeskLuaManager::kProgressTicks);
  // Sorted and without equal neighbours means strictly rising, so a listener can treat each tick
  // as new.
  EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
  EXPECT_EQ(std::adjacent_find(ticks.begin(), ticks.end()), ticks.end()) << "a tick reported twice";
}

TEST_F(LuaManagerTest, RegistrationsAreSpreadOverFramesWithTheirProgress) {
  Script("main.lua", "");
  luabind::RegistrationList list;
  int registered = 0;
  // Three full batches: StartLua does the first itself, and the two calls of Frames(1) below do
  // one each.
  for (int i = 0; i < 3 * VeskLuaManager::kRegistrationsPerFrame; ++i) {
    list.Add([&registered](luabind::LuaState&) { ++registered; });
  }
  LuaManagerOptions options;
  options.registrations = list;
  // Set before StartLua, because the manager begins working through the list as soon as it starts.
  VeskLuaManager::SetOptions(options);
  std::vector<int> ticks;
  VeskLuaManager& lua = StartLua([&](int tick) { ticks.push_back(tick); });

  EXPECT_EQ(registered, VeskLuaManager::kRegistrationsPerFrame);
  EXPECT_FALSE(lua.isReady());
  EXPECT_EQ(ticks.back(), VeskLuaManager::kProgressTicks / 3);
  Frames(1);
  EXPECT_EQ(registered, 2 * VeskLuaManager::kRegistrationsPerFrame);
  EXPECT_FALSE(lua.isReady());
  // Asked again meanwhile, it goes on, reporting to the new listener.
  std::vector<int> later;
  // This Init must not begin again: a restart would register the first batch twice and report the
  // low ticks to the new listener.
  lua.Init([&](int tick) { later.push_back(tick); });
  Frames(1);
  EXPECT_EQ(registered, 3 * VeskLuaManager::kRegistrationsPerFrame);
  EXPECT_TRUE(lua.isReady());
  // The first listener got ticks 0 to 80, which is 81 reports, and the second 81 to 120, which is
  // 40; together that makes 121.
  EXPECT_EQ(ticks.size() + later.size(), 121u) << "one report for every tick from 0 to 120";
  EXPECT_EQ(ticks.back(), 2 * VeskLuaManager::kProgressTicks / 3);
  EXPECT_EQ(later.front(), 2 * VeskLuaManager::kProgressTicks / 3 + 1);
  EXPECT_EQ(later.back(), VeskLuaManager::kProgressTicks);
}

TEST_F(LuaManagerTest, ASecondInitReadsTheScriptsAgainIntoTheSameState) {
  Script("main.lua", "runs = (runs or 0) + 1\n");
  Script("game/old.lua", "return 1\n");
  VeskLuaManager& lua = StartLua();
  lua_State* state = lua.lua()->Raw();

  // One module goes and another comes, so the check below can tell a replaced cache from one that
  // was merely added to.
  Content().Remove("lua/game/old.lua");
  Script("game/new.lua", "return 2\n");
  Pack();
  lua.Init({});

  EXPECT_EQ(lua.lua()->Raw(), state);
  // The global survives from the first run and is raised again, which shows both that the state
  // was kept and that main ran a second time.
  EXPECT_EQ(Eval<int>("return runs"), 2);
  EXPECT_THAT(VeskLuaManager::luacache(),
              testing::UnorderedElementsAre(testing::Key("main"), testing::Key("game_new")));
  vesktest::ExpectError<luabind::LuaError>([&] { lua.DoFile("game.old"); },
                                           "module 'game.old' not found");
}

TEST_F(LuaManagerTest, WithoutAStateOrTextNothingRuns) {
  Player();
  VeskLuaManager* lua = VeskLuaManager::Instance();
  // Before any Lua state exists these calls answer with nil instead of throwing, so callers need
  // not ask first whether scripts have started.
  EXPECT_TRUE(lua->DoFile("main").IsNil());
  EXPECT_TRUE(lua->DoString("return 1").IsNil());
  EXPECT_TRUE(lua->GetLuaFunction("print").IsNil());
  EXPECT_FALSE(lua->isReady());

  Script("main.lua", "");
  StartLua();
  // An empty text must leave the stack as it was; a value left there on each call would pile up.
  const int top = lua_gettop(lua->lua()->Raw());
  EXPECT_TRUE(lua->DoString("").IsNil());
  EXPECT_EQ(lua_gettop(lua->lua()->Raw()), top);
  EXPECT_EQ(lua->DoString("return 6 * 7").As<int>(), 42);
  EXPECT_FALSE(lua->GetLuaFunction("print").IsNil());
}

TEST_F(LuaManagerTest, TheFrameFunctionRunsEveryFrameAndItsErrorsDoNotStopIt) {
  // The counter rises before the error, so three frames give 3 only if the function stays
  // installed after failing in the second. The failing `if` is the fifth line of main, as the
  // warning says.
  Script("main.lua",
         "frames = 0\n"
         "vesk.VeskLuaManager.Instance.updateFn = function(...)\n"
         "  frames = frames + 1\n"
         "  arguments = select('#', ...)\n"
         "  if frames == 2 then error('frame two') end\n"
         "  return 'ignored'\n"
         "end\n");
  StartLua();
  Frames(3);

  EXPECT_EQ(Eval<int>("return frames"), 3);
  EXPECT_EQ(Eval<int>("return arguments"), 0);
  EXPECT_THAT(Warnings(), ElementsAre("main:5: frame two\nLua (at main:5)"));
}

TEST_F(LuaManagerTest, AnErrorInMainIsLoggedAndTheGameGoesOn) {
  // The frame function is installed before the failing third line and stays in place, so it runs
  // in the next frame although main never reached its end.
  Script("main.lua",
         "vesk.VeskLuaManager.Instance.updateFn = function() ticked = true end\n"
         "local t = nil\n"
         "print(t.field)\n");
  VeskLuaManager& lua = StartLua();
  Frames(1);

  EXPECT_TRUE(lua.isReady());
  EXPECT_THAT(Errors(), ElementsAre("main:3: attempt to index a nil value (local 't')\n"
                                    "Lua (at main:3)"));
  EXPECT_THAT(Console().Texts(), testing::Contains("DoMain2"));
  EXPECT_TRUE(Eval<bool>("return ticked"));
}

TEST_F(LuaManagerTest, HostExceptionsReachScriptsAsErrorsWithTheirText) {
  Script("main.lua",
         "local ok, message = pcall(function()\n"
         "  engine.SceneObject('x').layer = 40\n"
         "end)\n"
         "caught = message\n"
         "engine.SceneObject('y').layer = 99\n");
  StartLua();

  const std::string text =
      "A scene object can only be in one layer. The layer needs to be in the range [0...31]";
  EXPECT_EQ(Eval<std::string>("return caught"), text);
  // The host's own text, and where the script called it.
  EXPECT_THAT(Errors(), ElementsAre(text + "\nLua (at main:5)"));
}

TEST_F(LuaManagerTest, AMissingModuleIsReportedByName) {
  Script("main.lua", "require('game.missing')\n");
  VeskLuaManager& lua = StartLua();

  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_THAT(Errors()[0], HasSubstr("module 'game.missing' not found"));
  EXPECT_THAT(Errors()[0], testing::EndsWith("Lua (at main:1)"));
  // From C++ a module that cannot be found is thrown to the caller of DoFile, while the same
  // failure inside main is logged.
  vesktest::ExpectError<luabind::LuaError>([&] { lua.DoFile("game.nowhere"); },
                                           "module 'game.nowhere' not found");
}

TEST_F(LuaManagerTest, WithoutAScriptBundleMainStillRunsAndIsReportedMissing) {
  Player();
  VeskLuaManager& lua = StartPacked();  // nothing packed: no "lua.zpk" anywhere

  // An absent bundle does not keep the manager from becoming ready, unlike a damaged one further
  // down. Main is then looked for in an empty cache, which gives the second error.
  EXPECT_TRUE(lua.isReady());
  EXPECT_TRUE(VeskLuaManager::luacache().empty());
  ASSERT_EQ(Errors().size(), 2u);
  EXPECT_THAT(Errors()[0], testing::StartsWith("The script bundle file://"));
  EXPECT_THAT(Errors()[0], HasSubstr("lua.zpk cannot be read"));
  EXPECT_EQ(Errors()[1], "module 'main' not found\nLua (at <no source>)");
}

TEST_F(LuaManagerTest, AWritableCopyOfTheScriptBundleComesFirst) {
  Script("main.lua", "which = 'packaged'\n");
  Pack();
  Script("main.lua", "which = 'downloaded'\n");
  const std::filesystem::path other = Dir().Path() / "other";
  // The rewritten main is packed into a folder of its own, so the application keeps its 'packaged'
  // bundle and only the copy in the writable folder says 'downloaded'.
  Content().Pack(other);
  std::filesystem::create_directories(Writable());
  std::filesystem::copy_file(other / "app" / "lua.zpk",
                             std::filesystem::path(Writable()) / "lua.zpk");
  StartPacked();

  EXPECT_EQ(Eval<std::string>("return which"), "downloaded");
}

// One way to spoil a bundle. The function changes the first file in place; the second is a bundle
// packed with another key, which only OtherKey makes use of. The error is compared as the start of
// what follows the path, so the rest of the message may vary.
struct BadBundle {
  const char* name;
  void (*spoil)(const std::filesystem::path& bundle, const std::filesystem::path& otherKeyBundle);
  const char* error;  // after "The script bundle <path>"
};

void Truncate(const std::filesystem::path& bundle, const std::filesystem::path&) {
  std::filesystem::resize_file(bundle, std::filesystem::file_size(bundle) - 5);
}
// Changes 40 bytes from a third of the way in and keeps the length, so the size alone gives
// nothing away. The XOR value is not zero, so each of these bytes really changes. The bundle must
// have at least 60 bytes, or the loop would run past its end: 60 / 3 + 40 = 60.
void FlipMiddle(const std::filesystem::path& bundle, const std::filesystem::path&) {
  auto bytes = *engine::FileIo::ReadBytes(bundle);
  for (std::size_t i = bytes.size() / 3; i < bytes.size() / 3 + 40; ++i) bytes[i] ^= 0x5a;
  std::ofstream(bundle, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}
void OtherKey(const std::filesystem::path& bundle, const std::filesystem::path& other) {
  std::filesystem::copy_file(other, bundle, std::filesystem::copy_options::overwrite_existing);
}

TEST_F(LuaManagerTest, ADamagedOrWronglyKeyedBundleIsAnErrorNamingTheFileAndMainDoesNotRun) {
  const std::vector<BadBundle> cases = {
      {"truncated", &Truncate, " cannot be deciphered with the key of \"des\": "},
      {"damaged inside", &FlipMiddle, ""},
      {"another key", &OtherKey, ""},
  };
  Script("main.lua", "engine.Console.Message('main ran')\n");
  // Four hundred dashes are a single Lua comment, so these modules are valid and only add bulk to
  // the bundle.
  for (int i = 0; i < 20; ++i)
    Script("game/m" + std::to_string(i) + ".lua", std::string(400, '-') + "\n");
  const std::filesystem::path app = Pack();
  const std::filesystem::path otherKey = Dir().Path() / "otherkey";
  {
    // This second content brings its own "des" resource and a main that logs the same line, so a
    // bundle accepted under the wrong key would show up as "main ran".
    vesktest::ContentFolder other(Dir(), "othercontent");
    other.Write(
        "resources/des.data.json",
        R"({"KEY": [9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9], "IV": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]})");
    other.Write("lua/main.lua", "engine.Console.Message('main ran')\n");
    other.Write("bundles/shader.zpk/default.shader", "UI/Default\n");
    other.Pack(otherKey);
  }
  const std::filesystem::path good = Dir().Path() / "good.zpk";
  std::filesystem::copy_file(app / "lua.zpk", good);
  for (const BadBundle& bad : cases) {
    // Each case starts from the intact copy, so that one kind of damage does not add to the one
    // before.
    std::filesystem::copy_file(good, app / "lua.zpk",
                               std::filesystem::copy_options::overwrite_existing);
    bad.spoil(app / "lua.zpk", otherKey / "app" / "lua.zpk");
    // Without this, messages from the previous case would count for this one.
    Console().Clear();
    VeskLuaManager* lua = VeskLuaManager::Instance();
    lua->Init({});

    EXPECT_FALSE(lua->isReady()) << bad.name;
    EXPECT_THAT(Console().Texts(), testing::Not(testing::Contains("main ran"))) << bad.name;
    const std::string prefix = "The script bundle file://" + (app / "lua.zpk").string();
    ASSERT_FALSE(Errors().empty()) << bad.name;
    EXPECT_THAT(Errors().back(), testing::StartsWith(prefix + bad.error)) << bad.name;
    // Takes the manager down so that the next case gets a new one instead of the state this case
    // left behind; the flag is cleared so that Instance() can be used again.
    engine::Object::DestroyImmediate(VeskSingleton::SingletonSceneObject());
    VeskSingleton::SetIsDestroy(false);
  }
}

TEST_F(LuaManagerTest, AMissingKeyResourceIsAClearError) {
  Script("main.lua", "engine.Console.Message('main ran')\n");
  const std::filesystem::path app = Pack();
  // The scripts as packed, in an application without the built-in resources.
  std::filesystem::remove(app / "resources.zpk");
  VeskLuaManager& lua = StartPacked();

  // Without the key the manager does not become ready, whereas without a script bundle it does.
  EXPECT_FALSE(lua.isReady());
  EXPECT_THAT(Errors(), ElementsAre("The built-in resource \"des\" with the script key is missing "
                                    "from the application."));
}

TEST_F(LuaManagerTest, TheLoaderGivesTheCachedBytesOrNothing) {
  Script("main.lua",
         "loaded = vesk.VeskLuaManager.Loader('game.data', 'ignored')\n"
         "none = vesk.VeskLuaManager.Loader('game.none') == nil\n");
  Script("game/data.lua", "return 'data'\n");
  StartLua();

  // The loader hands out the source text itself, without running it; a module that was run would
  // give just data.
  EXPECT_EQ(Eval<std::string>("return loaded"), "return 'data'\n");
  EXPECT_TRUE(Eval<bool>("return none"));
  EXPECT_EQ(VeskLuaManager::Loader("game/data"), "return 'data'\n");
}

TEST_F(LuaManagerTest, ARunawayScriptIsStoppedWithAnErrorNamingWhatRan) {
  // Only the first frame loops forever. The second call returns normally and adds no warning, so
  // being stopped once neither removes the function nor uses up the allowance of later calls.
  Script("main.lua",
         "vesk.VeskLuaManager.Instance.updateFn = function()\n"
         "  frames = (frames or 0) + 1\n"
         "  if frames == 1 then while true do end end\n"
         "end\n");
  LuaManagerOptions options;
  options.instructionLimit = 1'000'000;
  VeskLuaManager::SetOptions(options);
  StartLua();
  Frames(2);

  EXPECT_EQ(Eval<int>("return frames"), 2);
  EXPECT_THAT(Warnings(),
              ElementsAre("main:3: updateFn ran past its limit of 1000000 instructions\n"
                          "Lua (at main:3)"));
}

TEST_F(LuaManagerTest, WithoutALimitNothingCountsInstructions) {
  Script("main.lua", "");
  LuaManagerOptions options;
  options.instructionLimit = 0;
  VeskLuaManager::SetOptions(options);
  EXPECT_EQ(lua_gethookmask(StartLua().lua()->Raw()), 0);
  VeskLuaManager::SetOptions({});
  // The hook belongs to the Lua state, so the default options are tried on a new manager rather
  // than on the one already running. With them a limit is in force, which shows as the count hook
  // in the mask.
  engine::Object::DestroyImmediate(VeskSingleton::SingletonSceneObject());
  VeskSingleton::SetIsDestroy(false);
  EXPECT_EQ(lua_gethookmask(StartPacked().lua()->Raw()), LUA_MASKCOUNT);
}

TEST_F(LuaManagerTest, ARunawayMainIsStoppedAndTheGameGoesOn) {
  Script("main.lua", "local n = 0\nwhile true do n = n + 1 end\n");
  LuaManagerOptions options;
  options.instructionLimit = 500'000;
  VeskLuaManager::SetOptions(options);
  VeskLuaManager& lua = StartLua();

  EXPECT_TRUE(lua.isReady());
  EXPECT_THAT(Errors(),
              ElementsAre("main:2: main of 'main' ran past its limit of 500000 instructions\n"
                          "Lua (at main:2)"));
}

}  // namespace
}  // namespace vesk
