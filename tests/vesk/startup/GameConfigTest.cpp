/*
 * Tests how the configuration gets its values: build defaults, then lines of key=value text, then
 * a fallback table for text properties that are empty. The tests also cover the warnings for
 * malformed numbers, the version keys that depend on the debug switch, and the remote version
 * record. Most tests build a new configuration for each row so that rows cannot affect one
 * another; the local and remote configurations are static and shared. A small record for asset
 * name, size and digest is checked at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/BuildSettings.h"
#include "engine/core/Console.h"
#include "support/IoTestSandbox.h"
#include "vesk/io/GameUtil.h"
#include "vesk/startup/AssetConfig.h"
#include "vesk/startup/GameConfig.h"

namespace vesk {
namespace {

using ::testing::ElementsAre;

// Adds nothing to the sandbox; the type only gives these tests a name of their own.
class GameConfigTest : public vesktest::IoTestSandbox {};

// Every property as text, in declaration order, to compare whole records.
std::vector<std::string> Snapshot(GameConfig& config) {
  // The getters need a configuration that is not const, because reading an empty text property may
  // store the value found in configs(). Booleans turn into "0" or "1" through std::to_string.
  return {config.subVersion(),
          config.resVersion(),
          config.assetDomain(),
          config.platform(),
          std::to_string(config.openLocalization()),
          std::to_string(config.isBaseUpdate()),
          config.assetDomainBk(),
          config.tracertDomain(),
          config.AuthURL(),
          config.Spid(),
          config.ChannelID(),
          config.AdCode(),
          config.PAY_CONFIG_TYPE(),
          config.USE_SDK(),
          config.tpuid(),
          config.resid(),
          config.LANGUAGE(),
          std::to_string(config.isPC()),
          std::to_string(config.MinServerId()),
          std::to_string(config.MaxServerId()),
          std::to_string(config.gameLoadID()),
          std::to_string(config.gameLogoID())};
}

// Starts from the defaults on each call, so a property the text does not mention or that is
// rejected keeps its default value.
GameConfig Applied(std::string_view text) {
  GameConfig config;
  config.ApplyDeveloperConfig(text);
  return config;
}

TEST_F(GameConfigTest, StartsWithTheBuildDefaults) {
  GameConfig config;
  // ElementsAre checks order and length, so a property added to Snapshot needs its default added
  // here at the same position.
  EXPECT_THAT(Snapshot(config),
              ElementsAre("", "", "", "taptap", "0", "0", "", "", "", "qov", "editor-channelid",
                          "editor", "A", "0", "1", "qov", "zh-CN", "0", "0", "0", "0", "0"));
}

TEST_F(GameConfigTest, LoginServerDefaultComesFromTheBuildSettings) {
  // Set before the object is built, so that the login server address is there when the
  // configuration takes its defaults.
  engine::BuildSettings::Set("login_server_url", "https://login.example.test/base");
  EXPECT_EQ(GameConfig().AuthURL(), "https://login.example.test/base");
}

TEST_F(GameConfigTest, LocalConfigIsOneInstance) {
  GameConfig::localConfig().setAdCode("shared");
  // The addresses are compared as well, since equal values alone would also hold for two copies.
  EXPECT_EQ(&GameConfig::localConfig(), &GameConfig::localConfig());
  EXPECT_EQ(GameConfig::localConfig().AdCode(), "shared");
}

TEST_F(GameConfigTest, CarriageReturnsAndSpacesAroundEqualsChangeNothing) {
  // The same settings are written twice: here with bare line feeds, below with spaces around the
  // equals signs and carriage returns before the line feeds.
  const std::string plain =
      "assetDomain=http://res.example.test/\nplatform=dorvel5\nopenMulti=1\n"
      "U8_AUTH_URL=http://login.example.test/auth/\nchannelID=ch01\ngameLogoID=3\nisPC=1\n";
  const std::string windows =
      "assetDomain = http://res.example.test/\r\nplatform = dorvel5\r\nopenMulti = 1\r\n"
      "U8_AUTH_URL = http://login.example.test/auth/\r\nchannelID = ch01\r\ngameLogoID = 3\r\n"
      "isPC = 1\r\n";
  engine::ConsoleCapture console;
  GameConfig fromPlain = Applied(plain);
  GameConfig fromWindows = Applied(windows);
  GameConfig defaults;
  EXPECT_EQ(Snapshot(fromWindows), Snapshot(fromPlain));
  // Guards against a false pass: if both texts were ignored, the two snapshots would be equal but
  // would still match the defaults.
  EXPECT_NE(Snapshot(fromPlain), Snapshot(defaults));
  // The trailing slash is gone because the login address is cut at its last slash.
  EXPECT_EQ(fromWindows.AuthURL(), "http://login.example.test/auth");
}

// One row of the table: text is the whole configuration input, read picks the property to look at,
// and expected is its value as text.
struct EntryCase {
  std::string name;
  std::string text;
  std::function<std::string(GameConfig&)> read;
  std::string expected;
};

TEST_F(GameConfigTest, AppliesEachLineByItsKey) {
  // Readers used by several rows are named here; the others are written in their rows.
  const auto channel = [](GameConfig& c) { return c.ChannelID(); };
  const auto adCode = [](GameConfig& c) { return c.AdCode(); };
  const auto localisation = [](GameConfig& c) { return std::to_string(c.openLocalization()); };
  const auto isPC = [](GameConfig& c) { return std::to_string(c.isPC()); };
  const auto logo = [](GameConfig& c) { return std::to_string(c.gameLogoID()); };
  // A line counts only if it has exactly one equals sign, so "adCode=a=b" and "adCode" leave the
  // default "editor", while "adCode=" stores an empty text. Spaces are removed even inside a
  // value, but tabs stay. Switches are on for values above 0: of -1, 0 and 2, only 2 turns
  // openMulti on. Lines apply from top to bottom, so a later one replaces an earlier one.
  const std::vector<EntryCase> cases = {
      {"spaces inside a value vanish", "channelID=two words", channel, "twowords"},
      {"three spaces vanish too", "channelID=a   b", channel, "ab"},
      {"tabs stay", "channelID=a\tb", channel, "a\tb"},
      {"openMulti 0 is off", "openMulti=1\nopenMulti=0", localisation, "0"},
      {"openMulti -1 is off", "openMulti=-1", localisation, "0"},
      {"openMulti 2 is on", "openMulti=2", localisation, "1"},
      {"isPC 1 is on", "isPC=1", isPC, "1"},
      {"two equals signs are ignored", "adCode=a=b", adCode, "editor"},
      {"no equals sign is ignored", "adCode", adCode, "editor"},
      {"an empty value is a value", "adCode=", adCode, ""},
      {"the later line wins", "adCode=first\nadCode=second", adCode, "second"},
      {"keys are case sensitive", "adcode=lower", adCode, "editor"},
      {"unknown keys are ignored", "colour=blue\nadCode=kept", adCode, "kept"},
      {"negative logo number", "gameLogoID=-4", logo, "-4"},
      {"logo number with a plus sign", "gameLogoID=+7", logo, "7"},
      {"spid", "newgame_spid=sp9", [](GameConfig& c) { return c.Spid(); }, "sp9"},
      {"backup domain", "assetDomainBK=http://bk/", [](GameConfig& c) { return c.assetDomainBk(); },
       "http://bk/"},
      {"trace domain", "tracertDomain=10.0.0.1", [](GameConfig& c) { return c.tracertDomain(); },
       "10.0.0.1"},
      {"resource id", "resid=r2", [](GameConfig& c) { return c.resid(); }, "r2"},
      {"sdk switch", "USE_SDK=1", [](GameConfig& c) { return c.USE_SDK(); }, "1"},
      {"payment type", "PAY_CONFIG_TYPE=B", [](GameConfig& c) { return c.PAY_CONFIG_TYPE(); }, "B"},
      {"user-id kind", "tpuid=2", [](GameConfig& c) { return c.tpuid(); }, "2"},
      {"language", "LANGUAGE=vi-VN", [](GameConfig& c) { return c.LANGUAGE(); }, "vi-VN"},
      {"loading picture", "gameLoadID=12",
       [](GameConfig& c) { return std::to_string(c.gameLoadID()); }, "12"},
  };
  for (const auto& test : cases) {
    GameConfig config = Applied(test.text);
    EXPECT_EQ(test.read(config), test.expected) << test.name;
  }
}

TEST_F(GameConfigTest, AuthUrlIsCutAtItsLastSlashAndLogged) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://login.example.test/auth/", "http://login.example.test/auth"},
      {"http://login.example.test/auth", "http://login.example.test"},
      {"http://login.example.test", "http:/"},
      {"/auth", "/auth"},
      {"plainhost", "plainhost"},
      {"a/", "a"},
  };
  for (const auto& [value, stored] : cases) {
    // A new capture for each row, made before the text is applied, so that exactly one message is
    // expected and earlier rows do not add theirs.
    engine::ConsoleCapture console;
    GameConfig config = Applied("U8_AUTH_URL=" + value);
    EXPECT_EQ(config.AuthURL(), stored) << value;
    // The logged address is the shortened one, not the text from the input.
    EXPECT_THAT(console.Texts(engine::LogSeverity::Message), ElementsAre("AuthURL " + stored));
  }
}

TEST_F(GameConfigTest, MalformedNumbersKeepThePreviousValueAndWarn) {
  struct Case {
    std::string text;
    std::function<std::string(GameConfig&)> read;
    std::string expected;
    std::string warning;
  };
  // Where a row has two lines, the first sets a value and the second is malformed, which shows
  // that the earlier value is kept rather than reset. "12abc" is rejected as a whole and not read
  // as 12, 99999999999 is too large for a 32-bit number, and "+-3" has two signs. An empty value
  // is malformed for a number, although it is accepted for a text property.
  const std::vector<Case> cases = {
      {"openMulti=1\nopenMulti=yes",
       [](GameConfig& c) { return std::to_string(c.openLocalization()); }, "1",
       "developer_config.properties: openMulti is not a whole number, keeping 1"},
      {"gameLogoID=5\ngameLogoID=12abc",
       [](GameConfig& c) { return std::to_string(c.gameLogoID()); }, "5",
       "developer_config.properties: gameLogoID is not a whole number, keeping 5"},
      {"gameLoadID=99999999999", [](GameConfig& c) { return std::to_string(c.gameLoadID()); }, "0",
       "developer_config.properties: gameLoadID is not a whole number, keeping 0"},
      {"isPC=", [](GameConfig& c) { return std::to_string(c.isPC()); }, "0",
       "developer_config.properties: isPC is not a whole number, keeping 0"},
      {"gameLogoID=+-3", [](GameConfig& c) { return std::to_string(c.gameLogoID()); }, "0",
       "developer_config.properties: gameLogoID is not a whole number, keeping 0"},
  };
  for (const auto& test : cases) {
    engine::ConsoleCapture console;
    GameConfig config = Applied(test.text);
    EXPECT_EQ(test.read(config), test.expected) << test.text;
    // Exactly one warning is expected, and it names the key and the value that stays in force.
    EXPECT_THAT(console.Texts(engine::LogSeverity::Warning), ElementsAre(test.warning))
        << test.text;
  }
}

TEST_F(GameConfigTest, EmptyTextPropertiesFallBackToConfigsOnceAndKeepTheResult) {
  struct Case {
    std::string key;
    std::function<const std::string&(GameConfig&)> read;
    std::function<void(GameConfig&, std::string_view)> write;
  };
  // The keys are those of the configs() table, which can differ from the keys in the developer
  // text: here it is assetDomainBk, there assetDomainBK. Taking the address of a getter or setter
  // this way works only while that name is not overloaded.
  const std::vector<Case> cases = {
      {"subVersion", &GameConfig::subVersion, &GameConfig::setSubVersion},
      {"resVersion", &GameConfig::resVersion, &GameConfig::setResVersion},
      {"assetDomain", &GameConfig::assetDomain, &GameConfig::setAssetDomain},
      {"assetDomainBk", &GameConfig::assetDomainBk, &GameConfig::setAssetDomainBk},
      {"tracertDomain", &GameConfig::tracertDomain, &GameConfig::setTracertDomain},
      {"resid", &GameConfig::resid, &GameConfig::setResid},
      {"PAY_CONFIG_TYPE", &GameConfig::PAY_CONFIG_TYPE, &GameConfig::setPAY_CONFIG_TYPE},
      {"tpuid", &GameConfig::tpuid, &GameConfig::setTpuid},
      {"LANGUAGE", &GameConfig::LANGUAGE, &GameConfig::setLANGUAGE},
  };
  for (const auto& test : cases) {
    GameConfig config;
    // Some properties start with a default, such as "A" for PAY_CONFIG_TYPE, and the fallback
    // applies only to an empty one, so each is emptied first.
    test.write(config, "");
    // Nothing is in the table yet. This empty result must not be remembered, or the next read
    // would not find the new entry.
    EXPECT_EQ(test.read(config), "") << test.key;
    config.configs()[test.key] = "from-table";
    EXPECT_EQ(test.read(config), "from-table") << test.key;
    // Removing the entry shows that the previous read stored the value in the property itself.
    config.configs().erase(test.key);
    EXPECT_EQ(test.read(config), "from-table") << test.key << " keeps what it read";
    test.write(config, "own");
    // A property with its own value does not look at the table, so this entry has no effect.
    config.configs()[test.key] = "ignored";
    EXPECT_EQ(test.read(config), "own") << test.key;
  }
}

TEST_F(GameConfigTest, GetConfigGivesEmptyTextForMissingKeys) {
  GameConfig config;
  config.configs()["present"] = "value";
  EXPECT_EQ(config.GetConfig("present"), "value");
  // A missing key gives an empty text and not an error, so callers cannot tell it from a key with
  // an empty value.
  EXPECT_EQ(config.GetConfig("absent"), "");
}

TEST_F(GameConfigTest, VersionKeysFollowTheDebugSwitch) {
  EXPECT_EQ(GameConfig::LocalSubVersionKey(), "Android1001_subVersion");
  EXPECT_EQ(GameConfig::LocalResVersionKey(), "Android1001_resVersion");
  // Both keys are built when asked for, so the switch changes their prefix at once.
  GameUtil::setIsDebug(true);
  EXPECT_EQ(GameConfig::LocalSubVersionKey(), "debug/Android1001_subVersion");
  EXPECT_EQ(GameConfig::LocalResVersionKey(), "debug/Android1001_resVersion");
}

TEST_F(GameConfigTest, RemoteVersionsStoreZeroForEmptyTexts) {
  struct Case {
    std::string sub, res, base;
    RemoteGameConfig expected;
  };
  const std::vector<Case> cases = {
      {"", "", "", {"0", "0", "0"}},
      {"12", "", "3", {"12", "0", "3"}},
      {"", "7", "", {"0", "7", "0"}},
      {"4", "5", "6", {"4", "5", "6"}},
  };
  for (const auto& test : cases) {
    // Placeholder values in all three fields make a setter that skips its field visible, since x,
    // y or z would remain.
    GameConfig::remoteConfig() = RemoteGameConfig{"x", "y", "z"};
    // The first call fills the sub and resource versions, the second only the base version, so
    // both are needed to replace all three fields.
    GameConfig::SetRemoteConfig(test.sub, test.res);
    GameConfig::SetRemoteConfig(test.base);
    EXPECT_EQ(GameConfig::remoteConfig(), test.expected) << test.sub << "/" << test.res;
  }
}

TEST_F(GameConfigTest, ResetConfigKeepsTheBaseVersion) {
  // The remote record is static, so this first checks that it starts clean and holds nothing from
  // another test.
  EXPECT_EQ(GameConfig::remoteConfig(), (RemoteGameConfig{"0", "0", "0"}));
  GameConfig::SetRemoteConfig("21", "34");
  GameConfig::SetRemoteConfig("55");
  // Resets the sub and resource versions to "0" but leaves the base version, here 55, as it was.
  GameConfig::ResetConfig();
  EXPECT_EQ(GameConfig::remoteConfig(), (RemoteGameConfig{"0", "0", "55"}));
}

TEST(AssetConfigTest, CarriesNameSizeAndDigest) {
  // The digest is an optional third argument and stays empty when it is left out.
  const AssetConfig withoutDigest("Android/ui.zpk", 2048);
  EXPECT_EQ(withoutDigest.AssetName, "Android/ui.zpk");
  EXPECT_EQ(withoutDigest.AssetSize, 2048);
  EXPECT_EQ(withoutDigest.AssetMd5, "");
  const AssetConfig withDigest("lua.zpk", 1, "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(withDigest.AssetMd5, "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace vesk
