/*
 * Runs Lua modules directly from a folder of source files and checks the values, errors and
 * warnings that result; one test uses packed scripts instead, to follow a module name from an
 * object template to a running behaviour. The tests write their files first and then start the
 * manager, which runs main.lua during the start, so its results can be read without stepping a
 * frame. The last two tests need no manager: they check how an exception becomes report text and
 * how a listener receives it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetTypes.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/scene/SceneObject.h"
#include "luabind/LuaError.h"
#include "support/ExpectError.h"
#include "vesk/scripting/LuaBehaviour.h"
#include "vesk/scripting/ScriptErrors.h"
#include "vesk/scripting/ScriptFolder.h"
#include "vesk/scripting/ScriptingTestSupport.h"

namespace vesk {
namespace {

using testing::ElementsAre;

// Keeps two places for scripts apart: the inherited Script() writes into the content that Pack()
// packs, while Source() writes under "scripts", which is read unpacked once StartFromSources() has
// named it.
class ScriptSourcesTest : public vesktest::ScriptingTest {
 protected:
  // The scripts as sources in their own folder, as a developer has them.
  std::filesystem::path SourceFolder() const { return Dir().Path() / "scripts"; }
  void Source(const std::string& relative, const std::string& text) const {
    Dir().Write("scripts/" + relative, text);
  }
  // The folder has to be set before StartPacked(), which calls Init(). Pack() is not called, so
  // the modules can come only from the sources. The options are static and outlive the test; the
  // base fixture resets them.
  VeskLuaManager& StartFromSources() {
    LuaManagerOptions options;
    options.scriptFolder = SourceFolder();
    VeskLuaManager::SetOptions(options);
    return StartPacked();
  }
};

TEST_F(ScriptSourcesTest, ObjectTemplatesNameTheModuleTheirBehaviourRuns) {
  Script("main.lua", "");
  Script("game/Hero.lua", "return {Start = function(self) started = self.sceneObject.name end}\n");
  Content().Write("bundles/heroes.zpk/hero.template.json",
                  R"({"components": [{"type": "LuaBehaviour", "m_LuaClassName": "game.Hero"}]})");
  // Pack() and StartPacked() are called separately instead of StartLua(), because the returned
  // application folder is needed to find heroes.zpk.
  const std::filesystem::path app = Pack();
  StartPacked();
  engine::Ref<engine::AssetBundle> bundle =
      engine::AssetBundle::LoadFromFile((app / "heroes.zpk").string());
  ASSERT_TRUE(bundle);
  auto hero = bundle->LoadAsset<engine::ObjectTemplate>("hero", engine::AssetTypes::kSceneObject);
  ASSERT_TRUE(hero);
  // No frame is stepped between this call and the checks, so the module must be bound and its
  // Start must run inside Instantiate. Start also sees the copy's name already set, since it
  // stores "hero".
  engine::SceneObject* copy = hero->Instantiate();

  EXPECT_EQ(copy->GetComponent<LuaBehaviour>()->LuaClassName(), "game.Hero");
  EXPECT_EQ(Eval<std::string>("return started"), "hero") << "bound as the copy is made";
  EXPECT_FALSE(copy->GetComponent<LuaBehaviour>()->GetLuaTable().IsNil());
  bundle->Unload(true);
}

TEST_F(ScriptSourcesTest, DevelopmentServesSourcesAndErrorsNameTheFileAndLine) {
  Source("main.lua", "local helper = require('game.helper')\nanswer = helper.value\n");
  Source("game/helper.lua", "return {value = 41 + 1}\n");
  Source(
      "game/Faulty.lua",
      "local faulty = {}\nfunction faulty:Update()\n  error('faulty frame')\nend\nreturn faulty\n");
  VeskLuaManager& lua = StartFromSources();

  ASSERT_TRUE(lua.isReady());
  EXPECT_EQ(Eval<int>("return answer"), 42);
  EXPECT_TRUE(VeskLuaManager::luacache().empty()) << "nothing comes from a script bundle";
  EXPECT_THAT(Console().Texts(), testing::Contains("luaPath:" + SourceFolder().string()));

  // DoFile binds the module to the component, and the frame then calls its Update. Update raises
  // on every call, so exactly one frame is stepped to get exactly one warning.
  engine::SceneObject::Create("Faulty")->AddComponent<LuaBehaviour>()->DoFile("game.Faulty");
  Frames(1);
  const std::string file = (SourceFolder() / "game" / "Faulty.lua").string();
  // The position appears twice: Lua's error() puts "file:3: " before the message, and the report
  // adds the source again on its own line without the trailing colon and space.
  EXPECT_THAT(Warnings(), ElementsAre(file + ":3: faulty frame\nLua (at " + file + ":3)"));
}

TEST_F(ScriptSourcesTest, DevelopmentErrorsForSyntaxAndMissingModules) {
  Source("main.lua", "require('game.broken')\n");
  Source("game/broken.lua", "local x = = 1\n");
  Source("game/other.lua", "return 1\n");
  VeskLuaManager& lua = StartFromSources();

  // A failure in main.lua is logged and does not escape from the start, so the manager can still
  // be used below. Direct DoFile calls throw to their caller instead.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_THAT(Errors()[0], testing::HasSubstr("broken.lua:1: unexpected symbol near '='"));
  vesktest::ExpectError<luabind::LuaError>([&] { lua.DoFile("game.nowhere"); },
                                           "module 'game.nowhere' not found");
  try {
    // The slash form names the same module as 'game.broken' in main.lua. That first load has
    // already failed, and a second attempt must give the syntax error again.
    lua.DoFile("game/broken");
    ADD_FAILURE() << "a syntax error loads";
  } catch (const luabind::LuaError& e) {
    EXPECT_THAT(e.Message(), testing::EndsWith("broken.lua:1: unexpected symbol near '='"));
    EXPECT_THAT(e.Source(), testing::EndsWith("broken.lua:1: "));
  }
  // Folder separators become underscores in a module key, so game/other.lua is also found as
  // "game_other".
  EXPECT_EQ(lua.DoFile("game_other").As<int>(), 1) << "the same keys as in the script bundle";
}

TEST_F(ScriptSourcesTest, AModuleKeyThatTwoFilesHaveIsRefused) {
  Source("main.lua", "require('game.hero')\n");
  Source("game/hero.lua", "return 1\n");
  // This file and game/hero.lua both come down to the key game_hero, whereas game/other.lua has
  // game_other to itself and stays loadable.
  Source("game_hero.lua", "return 2\n");
  Source("game/other.lua", "return 3\n");
  VeskLuaManager& lua = StartFromSources();

  ASSERT_EQ(Errors().size(), 1u);
  // The message is compared as a whole, so the order of the two paths matters: the file in the
  // subfolder comes first.
  const std::string clash = "The scripts " + (SourceFolder() / "game" / "hero.lua").string() +
                            " and " + (SourceFolder() / "game_hero.lua").string() +
                            " have one module key, game_hero.";
  EXPECT_THAT(Errors()[0], testing::HasSubstr(clash));
  EXPECT_EQ(lua.DoFile("game.other").As<int>(), 3) << "the other modules load";
  // A missing folder is reported by the constructor itself, before any module is asked for.
  EXPECT_THAT([] { ScriptFolder folder("/nowhere/at/all"); },
              testing::ThrowsMessage<std::runtime_error>(
                  "The script folder /nowhere/at/all is not a folder."));
}

// One row of the table below: message and source make up a LuaError, and text is the report
// expected for it.
struct Report {
  const char* message;
  const char* source;
  const char* text;
};

TEST(ScriptErrorsTest, TheReportNamesWhereInTheScriptsTheErrorHappened) {
  // The report is the message, a line break and the source in brackets. A closing ": " is cut from
  // the source, so "main:3: " gives "main:3", while "x" has none and stays as it is. An empty
  // source shows as <no source>, and an empty message still keeps its line.
  const std::vector<Report> cases = {
      {"main:3: boom", "main:3: ", "main:3: boom\nLua (at main:3)"},
      {"host text", "", "host text\nLua (at <no source>)"},
      {"odd", "x", "odd\nLua (at x)"},
      {"", "a:1: ", "\nLua (at a:1)"},
  };
  for (const Report& report : cases) {
    EXPECT_EQ(ScriptErrors::FormatException(luabind::LuaError(report.message, report.source, "")),
              report.text)
        << report.message;
  }
  EXPECT_EQ(ScriptErrors::FormatException(std::runtime_error("plain")),
            "plain\nLua (at <no source>)");
}

TEST(ScriptErrorsTest, AListenerHearsEveryReport) {
  engine::ConsoleCapture console;
  std::vector<std::string> heard;
  ScriptErrors::SetListener([&](const std::exception& e) { heard.push_back(e.what()); });
  ScriptErrors::Report(engine::LogSeverity::Warning, std::runtime_error("one"));
  ScriptErrors::Report(engine::LogSeverity::Error, luabind::LuaError("two", "m:1: ", ""));
  // The listener is held statically and refers to the local vector, so it has to be removed before
  // the vector goes out of scope.
  ScriptErrors::SetListener({});

  // The listener is given the exception itself, so what() is the bare message; only the console
  // line carries the source.
  EXPECT_THAT(heard, ElementsAre("one", "two"));
  EXPECT_THAT(
      console.Lines(),
      ElementsAre(engine::ConsoleLine{engine::LogSeverity::Warning, "one\nLua (at <no source>)"},
                  engine::ConsoleLine{engine::LogSeverity::Error, "two\nLua (at m:1)"}));
}

}  // namespace
}  // namespace vesk
