/*
 * Checks the addresses and records with which the game reports its progress, downloads and network
 * traces. Each address is put together from device facts, stored versions, the clock and the build
 * settings, and ends with a signature named "s". The tests take the address apart again and
 * compare names, values and signature. Points already reported are kept as a JSON object in the
 * stored settings: one call only builds the next record, while another stores it. The script test
 * repeats the calls through Lua.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "engine/platform/BuildSettings.h"
#include "engine/platform/SystemInfo.h"
#include "engine/storage/StoredSettings.h"
#include "luabind/BindEngine.h"
#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "support/IoTestSandbox.h"
#include "support/ManualClockScope.h"
#include "support/TelemetryQuery.h"
#include "vesk/io/BindIo.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/SavePointRecord.h"
#include "vesk/io/TelemetryReport.h"
#include "vesk/startup/GameConfig.h"

namespace vesk {
namespace {

using vesktest::TelemetryQuery;

// Puts the local time zone at three hours east of UTC for its lifetime.
class FixedTimeZone {
 public:
  FixedTimeZone() {
    // The text is copied at once, since the setenv below may invalidate the pointer from getenv.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    // POSIX counts zones westward, so the minus sign means three hours east of UTC.
    setenv("TZ", "UTC-3", 1);
    // Makes the C library read the changed variable.
    tzset();
  }
  ~FixedTimeZone() {
    if (saved_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", saved_.c_str(), 1);
    }
    tzset();
  }

 private:
  std::string saved_;
};

class TelemetryReportTest : public vesktest::IoTestSandbox {
 protected:
  TelemetryReportTest() {
    TelemetryQuery::Configure("http://127.0.0.1:9");
    engine::SystemInfo::SetDeviceUniqueIdentifier("device-42");
    // The space and the slash make every layer of escaping visible in the addresses.
    engine::SystemInfo::SetDeviceModel("Pixel 7/Pro");
    engine::SystemInfo::SetOperatingSystem("Android OS 13 / API-33");
    engine::Application::SetInternetReachability(
        engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  }
  ~TelemetryReportTest() override { engine::SystemInfo::Reset(); }

  // Stores both version parts the way the game keeps them; they form the last four digits of the
  // version.
  static void StoreVersions(const std::string& sub, const std::string& res) {
    engine::StoredSettings::SetString(GameConfig::LocalSubVersionKey(), sub);
    engine::StoredSettings::SetString(GameConfig::LocalResVersionKey(), res);
  }
};

TEST_F(TelemetryReportTest, GameVersionTakesTwoCharactersOfEachStoredPart) {
  EXPECT_EQ(GameUtil::getGameVersion(), "1.0.1.0000") << "nothing stored";
  struct Case {
    std::string sub, res, version;
  };
  // Each part is cut to its first two characters and padded with zeros on the left: "123" and
  // "4567" give "12" and "45", while "7" gives "07" and an empty part "00".
  const std::vector<Case> cases = {
      {"7", "12", "1.0.1.0712"},
      {"", "", "1.0.1.0000"},
      {"123", "4567", "1.0.1.1245"},
      {"0", "9", "1.0.1.0009"},
  };
  for (const Case& c : cases) {
    StoreVersions(c.sub, c.res);
    EXPECT_EQ(GameUtil::getGameVersion(), c.version) << c.sub << "/" << c.res;
  }
}

TEST_F(TelemetryReportTest, PointRecordAddsEachPointOnce) {
  const std::string first = GameUtil::setSavePointData(100);
  // Compared as parsed JSON, so the order of the keys does not matter.
  EXPECT_EQ(nlohmann::json::parse(first), nlohmann::json::parse(R"({"uuid":"device-42","100":1})"));
  EXPECT_EQ(engine::StoredSettings::GetString("server_point_data"), "")
      << "building the record stores nothing";
  // The caller has to store the record; until then the point counts as new.
  engine::StoredSettings::SetString("server_point_data", first);
  // An empty text tells the caller that there is nothing to send.
  EXPECT_EQ(GameUtil::setSavePointData(100), "") << "a recorded point is not sent again";
  const std::string second = GameUtil::setSavePointData(110);
  EXPECT_EQ(nlohmann::json::parse(second),
            nlohmann::json::parse(R"({"uuid":"device-42","100":1,"110":1})"));
}

// Unlike setSavePointData, Record stores the result itself. It merges with what is there, so
// answers may arrive late, out of order or twice.
TEST_F(TelemetryReportTest, RecordKeepsPointsAnsweredInAnyOrder) {
  SavePointRecord::Record(110);
  SavePointRecord::Record(100);
  SavePointRecord::Record(100);
  EXPECT_EQ(nlohmann::json::parse(engine::StoredSettings::GetString("server_point_data")),
            nlohmann::json::parse(R"({"uuid":"device-42","110":1,"100":1})"));
}

TEST_F(TelemetryReportTest, DamagedRecordStartsAnewWithAWarningAndStaysUntilReplaced) {
  // The first text is no JSON at all; the other two parse well but are not objects and so cannot
  // hold points.
  for (const std::string damaged : {"{not json", "[1,2]", "\"text\""}) {
    engine::StoredSettings::SetString("server_point_data", damaged);
    // A new capture for each round keeps the count at one warning per damaged record.
    engine::ConsoleCapture console;
    EXPECT_EQ(nlohmann::json::parse(GameUtil::setSavePointData(100)),
              nlohmann::json::parse(R"({"uuid":"device-42","100":1})"))
        << damaged;
    EXPECT_EQ(console.Texts(engine::LogSeverity::Warning).size(), 1u) << damaged;
    // Building a record only reads the damaged text and leaves it in place.
    EXPECT_EQ(engine::StoredSettings::GetString("server_point_data"), damaged);
  }
}

TEST_F(TelemetryReportTest, PointAddressesKeepTheirOrderAndSignature) {
  StoreVersions("7", "12");
  struct Case {
    int point;
    std::vector<std::string> names;
  };
  // Point 100 adds the device fields, 130 the update version, and 170 nothing. The order of the
  // names is part of the check, and the signature comes last.
  const std::vector<Case> cases = {
      {100,
       {"uuid", "flag", "point", "network", "cur_ver", "v", "t", "device", "os", "os_ver", "s"}},
      {130, {"uuid", "flag", "point", "network", "cur_ver", "v", "t", "update_ver", "s"}},
      {170, {"uuid", "flag", "point", "network", "cur_ver", "v", "t", "s"}},
  };
  for (const Case& c : cases) {
    const std::string address = GameUtil::getSavePointKey(c.point, true);
    ASSERT_TRUE(address.starts_with("http://127.0.0.1:9/info_collect/tp?uuid=device-42&"))
        << address;
    const TelemetryQuery query(address);
    EXPECT_EQ(query.Names(), c.names) << c.point;
    EXPECT_TRUE(query.SignatureHolds()) << address;
    EXPECT_EQ(query.Value("point"), std::to_string(c.point));
    EXPECT_EQ(query.Value("flag"), "taptap");
    EXPECT_EQ(query.Value("network"), "mobile_data");
    EXPECT_EQ(query.Value("cur_ver"), "1.0.1.0712");
    EXPECT_EQ(query.Value("v"), "2");
    // With false the call returns just the signature that the full address carries.
    EXPECT_EQ(GameUtil::getSavePointKey(c.point, false), query.Value("s"));
  }
  const std::string address = GameUtil::getSavePointKey(100, true);
  EXPECT_NE(address.find("&device=Pixel%25207%252FPro&"), std::string::npos)
      << "the once-escaped model escaped again: " << address;
  const TelemetryQuery query(address);
  // Taking the address apart removes one layer of escaping. The model had two, so one is left:
  // "Pixel 7/Pro" still reads "Pixel%207%2FPro".
  EXPECT_EQ(query.Value("device"), "Pixel%207%2FPro") << "signed in its once-escaped form";
  EXPECT_EQ(query.Value("os"), "2");
  // This value was escaped only once and comes back as plain text.
  EXPECT_EQ(query.Value("os_ver"), "Android OS 13 / API-33");
  EXPECT_EQ(TelemetryQuery(GameUtil::getSavePointKey(130, true)).Value("update_ver"), "1.0.1.0712");
}

TEST_F(TelemetryReportTest, EditionAndWifiComeFromTheDevice) {
  // A stored platform name replaces the default flag seen in the test above.
  engine::StoredSettings::SetString("vesk_local_platform", "dorvel6");
  engine::Application::SetInternetReachability(
      engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  const TelemetryQuery query(GameUtil::getSavePointKey(110, true));
  EXPECT_EQ(query.Value("flag"), "dorvel6");
  EXPECT_EQ(query.Value("network"), "wifi");
  EXPECT_TRUE(query.SignatureHolds());
}

TEST_F(TelemetryReportTest, TimeIsLocalSecondsRounded) {
  FixedTimeZone zone;
  vesktest::ManualClockScope clock;
  // The cast is unchecked and relies on the scope above having installed a manual clock.
  auto& manual = static_cast<engine::ManualClock&>(*engine::Clock::CurrentShared());
  // 1700000000.6 seconds round up to 1700000001. The zone then adds 3 * 3600 = 10800, so "t" is
  // 1700010801, local time and not UTC.
  manual.SetNow(std::chrono::system_clock::time_point(std::chrono::milliseconds(1700000000600)));
  EXPECT_EQ(TelemetryQuery(GameUtil::getSavePointKey(110, true)).Value("t"),
            std::to_string(1700000001 + 3 * 3600));
}

TEST_F(TelemetryReportTest, DownloadAddressCarriesSizesBeyond32Bits) {
  StoreVersions("3", "");
  // The space, "?", "&" and "=" must be escaped, or the rest of this address would be read as
  // further parameters of the report.
  const std::string fileUrl = "http://cdn.example.test/Android/res 1.zip?x=1&y=2";
  // Both sizes need 64 bits: cut to 32, 4294967296 would become 0 and 5000000000 would become
  // 705032704.
  const std::string address = GameUtil::getUpadatePointUrl(fileUrl, 5000000000LL, 4294967296LL);
  const TelemetryQuery query(address);
  EXPECT_EQ(query.Names(),
            (std::vector<std::string>{"uuid", "flag", "file", "network", "cur_ver", "update_ver",
                                      "file_size", "download_size", "t", "v", "s"}));
  EXPECT_EQ(query.Value("file"), fileUrl);
  EXPECT_EQ(query.Value("file_size"), "5000000000");
  EXPECT_EQ(query.Value("download_size"), "4294967296");
  // The sub version "3" gives "03" and the empty resource version "00".
  EXPECT_EQ(query.Value("cur_ver"), "1.0.1.0300");
  EXPECT_EQ(query.Value("update_ver"), "1.0.1.0300");
  EXPECT_EQ(query.Value("v"), "3");
  EXPECT_TRUE(query.SignatureHolds());
}

TEST_F(TelemetryReportTest, TraceAddressCarriesTheTextInBase64) {
  // Line breaks, tabs and a character of three UTF-8 bytes must all survive the trip through
  // Base64 and the address.
  const std::string trace =
      "URL: http://cdn.test \nTracing route to 127.0.0.1 : \n1:\t0 ms\t"
      "127.0.0.1 \ntracert complete.\xE2\x9C\x93";
  const TelemetryQuery query(GameUtil::getTracertInfoUrl(trace));
  // Here the names are in alphabetical order, with only the signature after them.
  EXPECT_EQ(query.Names(), (std::vector<std::string>{"cur_ver", "device", "flag", "network", "os",
                                                     "t", "tracert", "uuid", "v", "s"}));
  EXPECT_EQ(GameUtil::Base64Decode(query.Value("tracert")), trace);
  EXPECT_EQ(query.Value("device"), "Pixel%207%2FPro");
  EXPECT_EQ(query.Value("v"), "4");
  EXPECT_TRUE(query.SignatureHolds());
}

TEST_F(TelemetryReportTest, NothingIsBuiltWithoutEndpointOrWellFormedConstant) {
  struct Case {
    std::string endpoint, key;
    bool signs;
  };
  // The key must be 32 hexadecimal digits. The third case has only 31, and the fourth has the
  // right length but ends in "g".
  const std::vector<Case> cases = {
      {"", TelemetryQuery::kSignKey, true},
      {"http://127.0.0.1:9", "", false},
      {"http://127.0.0.1:9", "0123456789abcdef0123456789abcde", false},
      {"http://127.0.0.1:9", "0123456789abcdef0123456789abcdeg", false},
  };
  for (const Case& c : cases) {
    engine::BuildSettings::Set(TelemetryReport::kEndpointSetting, c.endpoint);
    engine::BuildSettings::Set(TelemetryReport::kSignKeySetting, c.key);
    EXPECT_EQ(GameUtil::getSavePointKey(100, true), "") << c.endpoint << " " << c.key;
    EXPECT_EQ(GameUtil::getUpadatePointUrl("u", 1, 0), "");
    EXPECT_EQ(GameUtil::getTracertInfoUrl("t"), "");
    // The signature alone needs no endpoint, so the first case still yields its 32 characters.
    // Without a well-formed key it is empty.
    EXPECT_EQ(GameUtil::getSavePointKey(100, false).size(), c.signs ? 32u : 0u);
  }
}

TEST_F(TelemetryReportTest, ScriptsBuildTheSameReports) {
  StoreVersions("7", "12");
  luabind::LuaState lua;
  luabind::BindEngine::List().Run(lua);
  BindIo::List().Run(lua);
  // A global, so that the later snippets in the same Lua state can use the short name.
  lua.DoString("G = vesk.GameUtil");
  using luabindtest::Eval;
  EXPECT_EQ(Eval<std::string>(lua, "return G.getGameVersion()"), "1.0.1.0712");
  EXPECT_EQ(Eval<std::string>(lua, "return G.getSavePointKey(110, false)"),
            GameUtil::getSavePointKey(110, false));
  EXPECT_TRUE(TelemetryQuery(Eval<std::string>(lua, "return G.getSavePointKey(110, true)"))
                  .SignatureHolds());
  EXPECT_EQ(
      TelemetryQuery(Eval<std::string>(lua, "return G.getUpadatePointUrl('http://a/b.zip', 7, 3)"))
          .Value("download_size"),
      "3");
  // Decoding "tracert" gives back the very text the script passed in.
  EXPECT_EQ(GameUtil::Base64Decode(
                TelemetryQuery(Eval<std::string>(lua, "return G.getTracertInfoUrl('hop')"))
                    .Value("tracert")),
            "hop");
  // Building the addresses above recorded nothing, otherwise point 110 would give an empty text
  // here.
  const std::string record = Eval<std::string>(lua, "return G.setSavePointData(110)");
  EXPECT_EQ(nlohmann::json::parse(record),
            nlohmann::json::parse(R"({"uuid":"device-42","110":1})"));
}

}  // namespace
}  // namespace vesk
