/*
 * Checks how the site description, an XML text, is parsed into optional values and then applied to
 * the game configuration. One test feeds the parser what the release packer writes, which ties the
 * two formats together; the others cover nesting, malformed text and values that must not replace
 * the configured ones.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "cli/pack/ReleaseTexts.h"
#include "engine/core/Console.h"
#include "vesk/startup/GameConfig.h"
#include "vesk/startup/flow/WebRootSite.h"

namespace vesk {
namespace {

TEST(WebRootSiteTest, ReadsThePackersSiteDescription) {
  // The text comes from the packer's own code, so a renamed element on either side breaks this
  // test.
  const std::string xml = pack::ReleaseTexts::SiteDescription(
      {"1.0.1", "1.0.0.6", "0123456789abcdef0123456789abcdef", "http://127.0.0.1:8000", "3", "9"});
  const auto site = WebRootSite::Parse(xml);
  ASSERT_TRUE(site);
  EXPECT_EQ(site->assetRoot, "http://127.0.0.1:8000");
  EXPECT_EQ(site->assetVersion, "1.0.0.6");
  EXPECT_EQ(site->assetChecksum, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(site->apkVersion, "1.0.1");
  EXPECT_EQ(site->minServerId, "3");
  EXPECT_EQ(site->maxServerId, "9");
}

TEST(WebRootSiteTest, OnlyValuesTwoLevelsDownCountAndTheLaterWins) {
  const auto site = WebRootSite::Parse(R"(<?xml version="1.0"?>
<site>
  <assetVersion>1.0.0.1</assetVersion>
  <a><assetVersion>1.0.0.2</assetVersion><AssetRoot>http://first</AssetRoot></a>
  <b><deeper><assetVersion>1.0.0.3</assetVersion></deeper></b>
  <c><AssetRoot>http://second</AssetRoot><apkVersion><![CDATA[1.]]>0<i>.</i>2</apkVersion></c>
  <d><assetChecksum></assetChecksum></d>
</site>)");
  ASSERT_TRUE(site);
  EXPECT_EQ(site->assetVersion, "1.0.0.2");
  EXPECT_EQ(site->assetRoot, "http://second");
  // The value is joined from all the text inside the element: "1." from the CDATA section, "0",
  // "." from the nested element and "2" give "1.0.2".
  EXPECT_EQ(site->apkVersion, "1.0.2");
  // An element that is present but empty gives an empty string, while an absent one gives no value
  // at all, as the server ids below show.
  EXPECT_EQ(site->assetChecksum, "");
  EXPECT_EQ(site->minServerId, std::nullopt);
  EXPECT_EQ(site->maxServerId, std::nullopt);
}

TEST(WebRootSiteTest, TextThatIsNotXmlIsRefusedWithTheReason) {
  // These cover an empty text, unclosed elements, plain text such as a proxy's error page, and
  // mismatched tags.
  for (const char* bad : {"", "<site><resource>", "502 Bad Gateway", "<a></b>"}) {
    std::string error;
    EXPECT_EQ(WebRootSite::Parse(bad, &error), std::nullopt) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(WebRootSiteTest, AppliesTheAddressAndWholeNumberServerIdsToTheConfiguration) {
  engine::ConsoleCapture console;
  GameConfig config;
  config.setAssetDomain("http://developer-file");
  config.setMinServerId(4);
  config.setMaxServerId(8);
  WebRootSite site;
  site.assetRoot = "http://res.example";
  site.minServerId = "12";
  // A number followed by other text is refused as a whole and not read as 2, so the 8 set above
  // stays and a warning is logged.
  site.maxServerId = "2x";
  site.ApplyTo(config);
  EXPECT_EQ(config.assetDomain(), "http://res.example");
  EXPECT_EQ(config.MinServerId(), 12);
  EXPECT_EQ(config.MaxServerId(), 8);
  EXPECT_THAT(
      console.Texts(engine::LogSeverity::Warning),
      testing::ElementsAre("site description: max_serverid is not a whole number, keeping 8"));

  // A site without any values must leave the configuration as the first site left it.
  WebRootSite empty;
  empty.ApplyTo(config);
  EXPECT_EQ(config.assetDomain(), "http://res.example");
  EXPECT_EQ(config.MinServerId(), 12);
}

}  // namespace
}  // namespace vesk
