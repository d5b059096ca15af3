/*
 * Starts Lua code through the vesk command line and checks the exit code, the error text and the
 * console lines that RunVesk hands back. One fixture builds a whole game folder and starts it with
 * "run", from content, from a packed application folder or with a separate folder of script
 * sources. The other writes loose Lua files and starts one with "script". The Lua code in the
 * tests reports through console messages that carry the frame number, which is how the tests see
 * what ran and when.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/VeskRun.h"
#include "engine/core/Console.h"
#include "support/ContentFolder.h"
#include "support/IoTestSandbox.h"
#include "support/TempDir.h"

namespace vesk::cli {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// A Lua game folder: its content folder holds a start scene with one script
// object, the key and the scripts a test writes.
class LuaGameTest : public testing::Test {
 protected:
  LuaGameTest() : content_(game_) {
    content_.Write("app/scene.json",
                   R"({"objects": [{"name": "Hero", "components": ["LuaBehaviour"]}]})");
    content_.Write(
        "resources/des.data.json",
        R"({"KEY": [3,1,4,1,5,9,2,6,5,3,5,8,9,7,9,3], "IV": [2,7,1,8,2,8,1,8,2,8,4,5,9,0,4,5]})");
    content_.Write("bundles/shader.zpk/default.shader", "UI/Default\\n");
    // The path '/Hero' must match the object's name in the scene above. 'game.Hero' is the file
    // lua/game/Hero.lua, which each test that gets as far as running scripts writes itself.
    content_.Write(
        "lua/main.lua",
        "engine.SceneObject.Find('/Hero'):GetComponent('LuaBehaviour'):DoFile('game.Hero')\n");
  }

  std::string Game() const { return game_.Str(); }
  const vesktest::ContentFolder& Content() const { return content_; }
  // Puts `extra` after the fixed arguments, expects exit code 0 and returns the console lines.
  // Tests that expect a failure call RunVesk themselves, since this would report their exit code
  // as an error.
  std::vector<std::string> Run(std::vector<std::string> extra, RunResult* result = nullptr) {
    std::vector<std::string> args = {"run", Game(), "--data", data_.Str()};
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult ran = RunVesk(args);
    if (result != nullptr) *result = ran;
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    return ran.console;
  }
  const vesktest::TempDir& Data() const { return data_; }

 private:
  // Must stay above content_: members are built in the order of their declaration, and content_
  // takes game_ in its constructor.
  vesktest::TempDir game_;
  vesktest::TempDir data_;
  vesktest::ContentFolder content_;
};

TEST_F(LuaGameTest, AGameWithContentIsPackedAndItsScriptsRun) {
  Content().Write("lua/game/Hero.lua", R"(
local hero = {}
function hero:Start() engine.Console.Message('hero bound to ' .. self.sceneObject.name) end
function hero:OnDestroyed() engine.Console.Message('hero gone after ' .. engine.Time.frameCount .. ' frames') end
return hero
)");
  const std::vector<std::string> console = Run({"--frames", "5"});

  // Other console lines may come between these, and their order is not checked. The count of 5 in
  // the second line shows that OnDestroyed runs after the last of the five frames, with no further
  // frame counted.
  EXPECT_THAT(console, testing::IsSupersetOf({"hero bound to Hero", "hero gone after 5 frames"}));
  // The test wrote plain Lua files, yet the scripts are read from lua.zpk, so the content was
  // packed before the run.
  EXPECT_THAT(console, testing::Contains(testing::MatchesRegex("luaPath:file:///.*/lua\\.zpk")));
}

TEST_F(LuaGameTest, APackedApplicationFolderRunsAsItIs) {
  Content().Write("lua/game/Hero.lua",
                  "return {Start = function() engine.Console.Message('packed') end}\n");
  vesktest::TempDir out;
  Content().Pack(out.Path() / "build");
  // Names the "app" folder inside the pack output, not the content folder, so the run starts from
  // files that are packed already.
  const RunResult result = RunVesk(
      {"run", (out.Path() / "build" / "app").string(), "--data", Data().Str(), "--frames", "1"});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.console, testing::Contains("packed"));
}

TEST_F(LuaGameTest, SourcesServeTheScriptsAndErrorsNameTheFileAndLine) {
  // The game's own Hero.lua does nothing, so an error from Update can only come from the copy in
  // the sources folder.
  Content().Write("lua/game/Hero.lua", "return {}\n");
  vesktest::TempDir sources;
  sources.Write(
      "main.lua",
      "engine.SceneObject.Find('/Hero'):GetComponent('LuaBehaviour'):DoFile('game.Hero')\n");
  sources.Write(
      "game/Hero.lua",
      "local hero = {}\nfunction hero:Update()\n  error('from the sources')\nend\nreturn hero\n");
  const std::vector<std::string> console = Run({"--frames", "1", "--scripts", sources.Str()});

  const std::string file = (sources.Path() / "game" / "Hero.lua").string();
  EXPECT_THAT(console, testing::Contains("luaPath:" + sources.Str()));
  // The error call is on the third line of the sources' Hero.lua, after the table and the function
  // header, hence ":3" both in the message and in the traceback line.
  EXPECT_THAT(console, testing::Contains(file + ":3: from the sources\nLua (at " + file + ":3)"));
}

TEST_F(LuaGameTest, ADamagedScriptBundleStopsTheRunWithTheFileNamed) {
  Content().Write("lua/game/Hero.lua", "return {}\n");
  vesktest::TempDir out;
  Content().Pack(out.Path() / "build");
  const std::filesystem::path app = out.Path() / "build" / "app";
  // Cutting the bundle to 7 bytes leaves the file in place but unreadable, so the run fails on its
  // content and not on a missing file.
  std::filesystem::resize_file(app / "lua.zpk", 7);
  const RunResult result = RunVesk({"run", app.string(), "--data", Data().Str(), "--frames", "3"});

  EXPECT_EQ(result.exitCode, 1);
  // The error stream has only this short line, which points back to the console, where the bundle
  // is named with its full path.
  EXPECT_EQ(result.err, "vesk run: the scripts did not start (see the errors above)\n");
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.console, testing::Contains(testing::StartsWith("The script bundle file://" +
                                                                    (app / "lua.zpk").string() +
                                                                    " cannot be deciphered")));
}

TEST_F(LuaGameTest, BadContentIsAClearError) {
  // One file without the .lua ending under lua/ is enough to refuse the content. The error gives
  // its path relative to the content folder.
  Content().Write("lua/notes.txt", "not a script");
  RunResult result = RunVesk({"run", Game(), "--data", Data().Str()});

  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, HasSubstr("lua/notes.txt"));
  EXPECT_THAT(result.err, HasSubstr("only .lua scripts belong here"));
}

class ScriptCommandTest : public testing::Test {
 protected:
  // Writes a file into the one shared folder and returns its full path, ready for the command
  // line.
  std::string File(const std::string& name, const std::string& source) {
    return dir_.Write(name, source).string();
  }
  const vesktest::TempDir& Dir() const { return dir_; }

 private:
  vesktest::TempDir dir_;
};

TEST_F(ScriptCommandTest, RunsTheFileThenTheFramesThenTheQuit) {
  // No argument names this file or its folder: require('util') finds it because it lies next to
  // check.lua.
  File("util.lua", "return {greet = function(n) return 'hi ' .. n end}\n");
  const std::string file = File("check.lua", R"(
local util = require('util')
engine.Console.Message(util.greet('script') .. ' at frame ' .. engine.Time.frameCount)
vesk.VeskLuaManager.Instance.updateFn = function()
  engine.Console.Message('frame ' .. engine.Time.frameCount)
end
)");
  const RunResult result = RunVesk({"script", file, "--frames", "2"});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // The body of the file runs first, while frameCount is still 0. Then updateFn runs in each
  // frame, so --frames 2 gives "frame 1" and "frame 2", and the check below makes sure that it
  // stops there.
  EXPECT_THAT(result.console,
              testing::IsSupersetOf({"hi script at frame 0", "frame 1", "frame 2"}));
  EXPECT_THAT(result.console, testing::Not(testing::Contains("frame 3")));
}

TEST_F(ScriptCommandTest, TheFirstScriptErrorEndsTheRunWithItsTraceback) {
  const std::string file = File("fails.lua",
                                "local function inner()\n"
                                "  error('broken on purpose')\n"
                                "end\n"
                                "vesk.VeskLuaManager.Instance.updateFn = function()\n"
                                "  if engine.Time.frameCount == 2 then inner() end\n"
                                "end\n");
  const RunResult result = RunVesk({"script", file, "--frames", "10"});

  // Ten frames were asked for, but an error inside updateFn ends the run with exit code 1 and puts
  // the message on the error stream.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, testing::StartsWith(file + ":2: broken on purpose\nLua (at " + file +
                                              ":2)\nstack traceback:\n"));
  EXPECT_THAT(result.err, HasSubstr(file + ":5: in"));
  EXPECT_THAT(result.console, testing::Not(testing::Contains(testing::HasSubstr("frame 3"))));
}

TEST_F(ScriptCommandTest, TheApplicationFolderIsTheOneGiven) {
  vesktest::TempDir game;
  vesktest::ContentFolder content(game);
  content.Write("app/build_settings.properties", "asset_bundle_key=abc123\n");
  content.Write("app/notes.txt", "app file\n");
  content.Write("bundles/shader.zpk/default.shader", "UI/Default\n");
  // The script looks for notes.txt in streamingAssetsPath, which has to be the "app" folder of the
  // game given with --app. If the file cannot be opened it prints 'no notes' instead of failing,
  // so the check below shows the wrong folder clearly.
  const std::string file = File("app.lua", R"(
local notes = io.open(engine.Application.streamingAssetsPath .. '/notes.txt')
engine.Console.Message(notes and notes:read('l') or 'no notes')
)");
  const RunResult result = RunVesk({"script", file, "--app", game.Str()});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.console, testing::Contains("app file"));
}

TEST_F(ScriptCommandTest, BadArgumentsAreClearErrors) {
  const std::string file = File("ok.lua", "");
  struct Bad {
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  // A command line that cannot be understood gives exit code 2 and the usage line. One that is
  // well formed but names a missing file or folder gives 1 and only the reason.
  const std::vector<Bad> cases = {
      {{"script"},
       2,
       "vesk script: no Lua file given\nusage: vesk script FILE.lua [--frames N] [--app DIR] (see "
       "vesk script --help)\n"},
      {{"script", file, "--frames", "x"},
       2,
       "vesk script: --frames takes a whole number of frames, not 'x'\nusage: vesk script FILE.lua "
       "[--frames N] [--app DIR] (see vesk script --help)\n"},
      {{"script", (Dir().Path() / "none.lua").string()},
       1,
       "vesk script: no Lua file at " + (Dir().Path() / "none.lua").string() + "\n"},
      {{"script", file, "--app", (Dir().Path() / "noapp").string()},
       1,
       "vesk script: no application folder at " + (Dir().Path() / "noapp").string() + "\n"},
  };
  for (const Bad& bad : cases) {
    const RunResult result = RunVesk(bad.args);
    EXPECT_EQ(result.exitCode, bad.exitCode) << bad.err;
    EXPECT_EQ(result.err, bad.err);
  }
}

TEST_F(ScriptCommandTest, HelpShowsAnExampleThatRuns) {
  const RunResult help = RunVesk({"script", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_THAT(
      help.out,
      HasSubstr(
          "example:\n  vesk script examples/hello/check.lua --frames 30 --app examples/hello\n"));
  EXPECT_THAT(RunVesk({"--help"}).out, HasSubstr("script FILE.lua [--frames N] [--app DIR]"));

  // Runs the command that the help prints, with paths into the source tree so that it works from
  // any working folder. If the example is moved or broken, this fails.
  const RunResult example = RunVesk({"script", VESK_SOURCE_DIR "/examples/hello/check.lua",
                                     "--frames", "30", "--app", VESK_SOURCE_DIR "/examples/hello"});
  EXPECT_EQ(example.exitCode, 0) << example.err;
}

}  // namespace
}  // namespace vesk::cli
