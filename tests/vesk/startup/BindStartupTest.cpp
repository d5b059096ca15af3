/*
 * Checks the start-up configuration as Lua sees it: reading and writing properties, remote version
 * records and the errors for bad values. The fixture registers the engine bindings and then the
 * start-up bindings in one Lua state. Several tests write from a script and read back through the
 * C++ classes, which shows that both sides work on the same static configuration.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "luabind/BindEngine.h"
#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "support/IoTestSandbox.h"
#include "vesk/io/GameUtil.h"
#include "vesk/startup/BindStartup.h"
#include "vesk/startup/GameConfig.h"

namespace vesk {
namespace {

using luabindtest::ErrorOf;
using luabindtest::Eval;

class BindStartupTest : public vesktest::IoTestSandbox {
 protected:
  BindStartupTest() {
    luabind::BindEngine::List().Run(lua);
    BindStartup::List().Run(lua);
  }

  luabind::LuaState lua;
};

TEST_F(BindStartupTest, EveryClassIsReachableByItsScriptName) {
  // If a name were not registered, type() would give "nil" or the lookup would raise an error.
  for (const char* name :
       {"vesk.GameConfig", "vesk.RemoteGameConfig", "vesk.CurrentBundleVersion"}) {
    EXPECT_EQ(Eval<std::string>(lua, "return type(" + std::string(name) + ")"), "table") << name;
  }
}

TEST_F(BindStartupTest, ScriptsReadAndWriteTheOneConfiguration) {
  struct Case {
    std::string code;
    std::string result;
  };
  // The rows share the one local configuration, so a value written by one row is still there for
  // the C++ checks after the loop. The rawequal row requires that reading localConfig twice gives
  // the same Lua object, so scripts can compare it or use it as a table key.
  const std::vector<Case> cases = {
      {"return vesk.GameConfig.localConfig.platform", "taptap"},
      {"return vesk.GameConfig.localConfig.ChannelID", "editor-channelid"},
      {"return tostring(rawequal(vesk.GameConfig.localConfig, vesk.GameConfig.localConfig))",
       "true"},
      {"vesk.GameConfig.localConfig.assetDomain = 'http://res.test'\n"
       "return vesk.GameConfig.localConfig.assetDomain",
       "http://res.test"},
      {"vesk.GameConfig.localConfig.MaxServerId = 42\n"
       "return tostring(vesk.GameConfig.localConfig.MaxServerId)",
       "42"},
      {"return vesk.GameConfig.LocalSubVersionKey", "Android1001_subVersion"},
      {"return vesk.GameConfig.localConfig:GetConfig('anything')", ""},
      {"return vesk.CurrentBundleVersion.version .. '/' .. vesk.CurrentBundleVersion.versionCode",
       "1.0.1/1001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval<std::string>(lua, c.code), c.result) << c.code;
  }
  // Read from C++ to show that the script changed the real configuration and not a copy held by
  // Lua.
  EXPECT_EQ(GameConfig::localConfig().assetDomain(), "http://res.test");
  EXPECT_EQ(GameConfig::localConfig().MaxServerId(), 42);
  // The key is worked out on each read, so turning the switch on after the script has run still
  // adds the debug/ prefix.
  GameUtil::setIsDebug(true);
  EXPECT_EQ(Eval<std::string>(lua, "return vesk.GameConfig.LocalResVersionKey"),
            "debug/Android1001_resVersion");
}

TEST_F(BindStartupTest, RemoteVersionsFromScripts) {
  // An empty string and nil both end up stored as "0".
  lua.DoString("vesk.GameConfig.SetRemoteConfig('', nil)");
  EXPECT_EQ(GameConfig::remoteConfig(), (RemoteGameConfig{"0", "0", "0"}));
  // The number of arguments picks the overload: two set subVersion and resVersion, one sets the
  // base version. The calls leave each other's fields alone, giving 12, 34 and 56.
  lua.DoString(
      "vesk.GameConfig.SetRemoteConfig('12', '34')\n"
      "vesk.GameConfig.SetRemoteConfig('56')");
  EXPECT_EQ(GameConfig::remoteConfig(), (RemoteGameConfig{"12", "34", "56"}));
  // Writing a field through remoteConfig has to reach the static record itself.
  lua.DoString("vesk.GameConfig.remoteConfig.resVersion = '35'");
  EXPECT_EQ(GameConfig::remoteConfig().resVersion, "35");
  // Assigning a whole record copies it: the later change of r to '8' does not show, and the stored
  // value stays '7'. A record made by a script starts with "0" in its fields, which replace the
  // old 35 and 56.
  lua.DoString(
      "local r = vesk.RemoteGameConfig()\n"
      "r.subVersion = '7'\n"
      "vesk.GameConfig.remoteConfig = r\n"
      "r.subVersion = '8'");
  EXPECT_EQ(GameConfig::remoteConfig(), (RemoteGameConfig{"7", "0", "0"}));
  lua.DoString("vesk.GameConfig.ResetConfig()");
  EXPECT_EQ(GameConfig::remoteConfig(), (RemoteGameConfig{"0", "0", "0"}));
}

TEST_F(BindStartupTest, AConfigurationMadeByAScriptIsItsOwn) {
  // Calling the class makes a separate configuration with the build defaults, so changing its
  // platform leaves the shared one at taptap.
  EXPECT_EQ(
      Eval<std::string>(lua,
                        "local mine = vesk.GameConfig()\n"
                        "mine.platform = 'pakso'\n"
                        "return mine.platform .. ' ' .. vesk.GameConfig.localConfig.platform"),
      "pakso taptap");
}

TEST_F(BindStartupTest, BadValuesAreClearErrors) {
  // A failed property write names the property, while a failed call names the argument. For a
  // method called with a colon, self is not counted, so the text is argument #1.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"vesk.GameConfig.localConfig.MinServerId = 'many'",
       "bad value for 'vesk.GameConfig.MinServerId' (integer expected, got string)"},
      {"vesk.GameConfig.localConfig.isPC = 1",
       "bad value for 'vesk.GameConfig.isPC' (boolean expected, got number)"},
      {"vesk.CurrentBundleVersion.versionCode = 2",
       "property 'vesk.CurrentBundleVersion.versionCode' is read-only"},
      {"vesk.GameConfig.localConfig:GetConfig({})",
       "bad argument #1 to 'vesk.GameConfig:GetConfig' (string expected, got table)"},
  };
  for (const auto& [code, message] : cases) {
    EXPECT_EQ(ErrorOf(lua, code), message) << code;
  }
}

}  // namespace
}  // namespace vesk
