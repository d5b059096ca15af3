/*
 * Drives AbLanguageManager from Lua through its binding and compares what scripts get back with
 * the C++ side. In scripts LocalLanguage is a plain field: reading it gives the narrowed language
 * and assigning to it stores a number, while the folder lookups are called as functions. Arguments
 * and assigned values that are not integers raise errors that carry the full Lua name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/storage/StoredSettings.h"
#include "luabind/BindEngine.h"
#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "support/IoTestSandbox.h"
#include "vesk/ui/language/AbLanguageManager.h"
#include "vesk/ui/language/BindLanguage.h"

namespace vesk {
namespace {

using luabindtest::ErrorOf;
using luabindtest::Eval;

class BindLanguageTest : public vesktest::IoTestSandbox {
 protected:
  BindLanguageTest() {
    luabind::BindEngine::List().Run(lua);
    BindLanguage::List().Run(lua);
  }

  // Filled by the constructor, so each test starts with a Lua state that no earlier script has
  // changed.
  luabind::LuaState lua;
};

TEST_F(BindLanguageTest, ScriptsChooseTheLanguageAndItsFolders) {
  engine::Application::SetSystemLanguage(40);
  struct Case {
    std::string code;
    std::string result;
  };
  // The rows share one state and one set of settings, so those that assign LocalLanguage come
  // last; earlier they would override system language 40, which gives 6.
  const std::vector<Case> cases = {
      {"return type(vesk.AbLanguageManager)", "table"},
      {"return tostring(vesk.AbLanguageManager.LocalLanguage)", "6"},
      {"return vesk.AbLanguageManager.GetCurLanguageDir()", "/zh/"},
      {"return vesk.AbLanguageManager.GetLanguageDir(14)", "/fr/"},
      {"return vesk.AbLanguageManager.GetLanguageDir(42)", "/en/"},
      {"return table.concat(vesk.AbLanguageManager.OpenLang, ',')", "6,10,39"},
      {"return vesk.AbLanguageManager.LocalKey .. vesk.AbLanguageManager.DefaultLang",
       "Language_Key/en/"},
      {"vesk.AbLanguageManager.LocalLanguage = 39\n"
       "return vesk.AbLanguageManager.GetCurLanguageDir()",
       "/vi/"},
      {"vesk.AbLanguageManager.LocalLanguage = 22\n"
       "return tostring(vesk.AbLanguageManager.LocalLanguage)",
       "10"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval<std::string>(lua, c.code), c.result) << c.code;
  }
  // The last row stored 22; only reading turns it into 10.
  EXPECT_EQ(engine::StoredSettings::GetInt("Language_Key"), 22);
}

TEST_F(BindLanguageTest, BadArgumentsNameTheFunction) {
  EXPECT_EQ(ErrorOf(lua, "vesk.AbLanguageManager.GetLanguageDir('fr')"),
            "bad argument #1 to 'vesk.AbLanguageManager.GetLanguageDir' (integer expected, got "
            "string)");
  EXPECT_EQ(ErrorOf(lua, "vesk.AbLanguageManager.LocalLanguage = 6.5"),
            "bad value for 'vesk.AbLanguageManager.LocalLanguage' (number has no integer "
            "representation)");
}

}  // namespace
}  // namespace vesk
