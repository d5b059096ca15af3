/*
 * Runs Lua snippets against the bound debug console, logger and RSA helper, and checks results,
 * error texts and the log file they leave behind. The fixture registers the bindings in a fresh
 * Lua state, points the data path at a temporary folder and installs a fixed clock. Logger, clock
 * and data path are process-wide, so they are put back after each test. Log checks go through the
 * file on disk, whose name follows from the fixed date.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/platform/Application.h"
#include "luabind/BindEngine.h"
#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "support/TempDir.h"
#include "vesk/support/BindSupport.h"
#include "vesk/support/LocalTime.h"
#include "vesk/support/LoggerHelper.h"

namespace vesk {
namespace {

using luabindtest::ErrorOf;
using luabindtest::Eval;
using ::testing::ElementsAre;
using ::testing::EndsWith;

class BindSupportTest : public ::testing::Test {
 protected:
  BindSupportTest() {
    luabind::BindEngine::List().Run(lua);
    BindSupport::List().Run(lua);
    engine::Application::SetPersistentDataPath(dir.Str());
    // The fixed date, 5 March 2024, is what makes the log file's name predictable: LogLines opens
    // "log_20240305.txt".
    engine::Clock::Install(
        std::make_shared<engine::ManualClock>(vesktest::LocalTime(2024, 3, 5, 14, 7, 9, 42)));
    // Switches, level flags and the message index set by an earlier test would otherwise carry
    // over; one test expects the index to be exactly 1.
    LoggerHelper::ResetForTests();
  }
  ~BindSupportTest() override {
    // The body of the destructor runs before the members are destroyed, so the logger is reset
    // while its temporary folder still exists.
    LoggerHelper::ResetForTests();
    engine::Clock::Install(nullptr);
    engine::Application::Reset();
  }

  std::vector<std::string> LogLines() const {
    // The logger is released before the file is opened, so that the lines logged so far can be
    // read back.
    LoggerHelper::Release();
    std::ifstream in(dir.Path() / "log" / "log_20240305.txt", std::ios::binary);
    std::vector<std::string> lines;
    // A file that doesn't exist gives an empty list and no error, which is what the test of the
    // master switch relies on.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  vesktest::TempDir dir;
  luabind::LuaState lua;
};

TEST_F(BindSupportTest, EveryClassIsReachableByItsScriptName) {
  for (const char* name : {"vesk.VeskDebug", "vesk.VeskLib.Log.LoggerHelper",
                           "vesk.VeskLib.Log.LogLevel", "vesk.RSAHelper"}) {
    EXPECT_EQ(Eval<std::string>(lua, "return type(" + std::string(name) + ")"), "table") << name;
  }
  EXPECT_EQ(Eval<int>(lua, "return vesk.VeskLib.Log.LogLevel.CRITICAL"), 32);
}

TEST_F(BindSupportTest, TheDebugConsoleTakesAnythingAndKeepsNothing) {
  EXPECT_EQ(ErrorOf(lua,
                    "vesk.VeskDebug.CreateInstance()\n"
                    "vesk.VeskDebug.Log('text', 1, {}, nil, vesk.VeskDebug)\n"
                    "vesk.VeskDebug.Log()\n"
                    "vesk.VeskDebug.Clear()"),
            "<no error>");
  // Counting with select tells no result apart from a nil result, which would count as 1.
  EXPECT_EQ(Eval<int>(lua, "return select('#', vesk.VeskDebug.Log('x'))"), 0);
}

TEST_F(BindSupportTest, ScriptsLogThroughTheLevelFlags) {
  // Debug is called before the levels are narrowed, so its line is written; Info and Warning come
  // after and must leave no trace. The filter string is set last and can't affect any of these
  // calls.
  lua.DoString(R"(
    local L = vesk.VeskLib.Log
    L.LoggerHelper.Debug('first')
    L.LoggerHelper.CurrentLogLevels = L.LogLevel.ERROR | L.LogLevel.EXCEPT
    L.LoggerHelper.Info('hidden')
    L.LoggerHelper.Warning('hidden', true)
    L.LoggerHelper.Error('broken')
    L.LoggerHelper.Except('bad thing', 'while loading')
    L.LoggerHelper.DebugFilterStr = 'quiet'
  )");
  // The two flags are separate bits that combine to 24, and the property hands the same number
  // back to the script.
  EXPECT_EQ(Eval<int>(lua, "return vesk.VeskLib.Log.LoggerHelper.CurrentLogLevels"), 24);
  EXPECT_EQ(Eval<std::string>(lua, "return vesk.VeskLib.Log.LoggerHelper.DebugFilterStr"), "quiet");
  // Still 1 after the later calls: of the lines written, only the debug one carries an index.
  EXPECT_EQ(Eval<int>(lua, "return vesk.VeskLib.Log.LoggerHelper.index"), 1);
  // The Except call takes up three lines: an empty one, the tagged line with its second argument,
  // and then its first argument on a line of its own.
  EXPECT_THAT(LogLines(),
              ElementsAre(EndsWith(" [DEBUG]: first Index = 1"), EndsWith(" [ERROR]: broken"), "",
                          EndsWith(" [EXCEPT]: while loading"), "bad thing"));
}

// The call uses the critical level and leaves the level flags alone, so only the switch can be
// what silences it.
TEST_F(BindSupportTest, TheMasterSwitchSilencesTheLogger) {
  lua.DoString(
      "vesk.VeskLib.Log.LoggerHelper.logEnabled = false\n"
      "vesk.VeskLib.Log.LoggerHelper.Critical('lost')");
  EXPECT_FALSE(Eval<bool>(lua, "return vesk.VeskLib.Log.LoggerHelper.logEnabled"));
  EXPECT_TRUE(LogLines().empty());
}

// The second helper starts with a key pair of its own, which SetPublicKey replaces. Holding just
// the public half, it must answer Decrypt with an empty string and not raise an error. The last
// two lines of the script repeat the round trip through the static functions, with the keys passed
// as text.
TEST_F(BindSupportTest, RsaRoundTripsThroughScripts) {
  EXPECT_TRUE(Eval<bool>(lua, R"(
    local pair = vesk.RSAHelper.Create(1024)
    local secret = pair:Encrypt('pay 6 yuan', true)
    assert(pair:Decrypt(secret, true) == 'pay 6 yuan')
    local public = vesk.RSAHelper.Create(1024)
    public:SetPublicKey(pair:GetPublicKey())
    assert(public:Decrypt(secret, true) == '')
    local sealed = vesk.RSAHelper.EncryptToBase64(pair:GetPublicKey(), 'token', false)
    return vesk.RSAHelper.DecryptToBase64(pair:GetPrivateKey(), sealed, false) == 'token'
  )"));
}

TEST_F(BindSupportTest, ErrorsNameTheMethodAndKeepTheHostsText) {
  // Plain strings must match the whole message. The key error is matched by its prefix alone, so
  // the detail after the colon may vary.
  const std::vector<std::pair<std::string, ::testing::Matcher<std::string>>> cases = {
      {"vesk.RSAHelper.Create('big')",
       "bad argument #1 to 'vesk.RSAHelper.Create' (integer expected, got string)"},
      {"vesk.VeskLib.Log.LoggerHelper.Error('x', 'yes')",
       "bad argument #2 to 'vesk.VeskLib.Log.LoggerHelper.Error' (boolean expected, got string)"},
      {"vesk.RSAHelper.Create(1024):SetPublicKey('<RSAKeyValue>')",
       ::testing::StartsWith("Invalid RSA key XML: ")},
  };
  for (const auto& [code, message] : cases) {
    EXPECT_THAT(ErrorOf(lua, code), message) << code;
  }
}

}  // namespace
}  // namespace vesk
