/*
 * Holds the process-wide configuration and the remote content versions, each in a function-local
 * static. Developer text enters through ApplyDeveloperConfig, which splits it into lines and
 * key-value pairs, and ApplyEntry writes the matching fields. Getters built on Lazy fill an empty
 * field from the configs map. The keys for local versions depend on the debug switch and on the
 * installed version code.
 */
#include "vesk/startup/GameConfig.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "engine/core/Console.h"
#include "engine/core/Formatter.h"
#include "engine/core/TextTools.h"
#include "engine/platform/BuildSettings.h"
#include "vesk/startup/CurrentBundleVersion.h"
#include "vesk/startup/DebugMode.h"

namespace vesk {
namespace {

// A whole decimal number with an optional sign, white space around it allowed.
std::optional<std::int32_t> ParseDecimal(std::string_view text) {
  text = engine::TextTools::Trim(text);
  // from_chars takes a leading minus but no plus, so the plus is removed here. "+7" gives 7; "+-7"
  // must be refused now, since the rest would parse as -7.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') {
      return std::nullopt;
    }
  }
  std::int32_t value = 0;
  const auto* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, value);
  // A number out of range, such as "3000000000", sets error, and trailing text, as in "12a",
  // leaves rest short of end; both give none.
  if (text.empty() || error != std::errc{} || rest != end) {
    return std::nullopt;
  }
  return value;
}

std::string WithoutSpacesAndCarriageReturns(std::string_view text) {
  std::string result(text);
  std::erase_if(result, [](char c) { return c == '\r' || c == ' '; });
  return result;
}

// Keeps empty parts: "a==b" gives "a", "" and "b", and an empty text gives one empty part. The
// views point into the caller's text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (auto at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// With version code 1001 the suffix "_subVersion" gives "Android1001_subVersion", or
// "debug/Android1001_subVersion" in debug mode, so the two modes do not share a key.
std::string VersionKey(std::string_view suffix) {
  return DebugMode::PlatformFolder() + std::to_string(CurrentBundleVersion::versionCode) +
         std::string(suffix);
}

void StoreOrZero(std::string& field, std::string_view value) {
  field = value.empty() ? std::string("0") : std::string(value);
}

}  // namespace

GameConfig::GameConfig() : authUrl_(engine::BuildSettings::Get(kAuthUrlSetting, "")) {}

GameConfig& GameConfig::localConfig() {
  static GameConfig instance;
  return instance;
}

RemoteGameConfig& GameConfig::remoteConfig() {
  static RemoteGameConfig remote;
  return remote;
}

std::string GameConfig::LocalSubVersionKey() { return VersionKey("_subVersion"); }

std::string GameConfig::LocalResVersionKey() { return VersionKey("_resVersion"); }

void GameConfig::ResetConfig() {
  remoteConfig().subVersion = "0";
  remoteConfig().resVersion = "0";
}

void GameConfig::SetRemoteConfig(std::string_view subVersion, std::string_view resVersion) {
  StoreOrZero(remoteConfig().subVersion, subVersion);
  StoreOrZero(remoteConfig().resVersion, resVersion);
}

void GameConfig::SetRemoteConfig(std::string_view baseVersion) {
  StoreOrZero(remoteConfig().baseVersion, baseVersion);
}

void GameConfig::ApplyDeveloperConfig(std::string_view text) {
  // Spaces inside values go too. The copy is a named local because the views below point into it.
  const std::string compact = WithoutSpacesAndCarriageReturns(text);
  for (const auto line : Split(compact, '\n')) {
    const auto parts = Split(line, '=');
    // Exactly one "=" is required: blank lines, and lines whose value itself contains "=", are
    // skipped without a message. "key=" still gives two parts, the second empty.
    if (parts.size() == 2) {
      ApplyEntry(parts[0], parts[1]);
    }
  }
}

void GameConfig::ApplyEntry(std::string_view key, std::string_view value) {
  // A key that matches no branch is dropped. Nothing here writes to configs_, so GetConfig does
  // not see developer entries.
  if (key == "assetDomain") {
    assetDomain_ = value;
  } else if (key == "assetDomainBK") {
    assetDomainBk_ = value;
  } else if (key == "tracertDomain") {
    tracertDomain_ = value;
  } else if (key == "openMulti") {
    // Starts from the current flag so that a text ApplyNumber refuses leaves it as it was: with
    // the flag on, "x" keeps 1, while "0" or "-1" turns it off.
    std::int32_t number = openLocalization_ ? 1 : 0;
    ApplyNumber(key, value, number);
    openLocalization_ = number > 0;
  } else if (key == "platform") {
    platform_ = value;
  } else if (key == "U8_AUTH_URL") {
    ApplyAuthUrl(value);
  } else if (key == "newgame_spid") {
    spid_ = value;
  } else if (key == "channelID") {
    channelId_ = value;
  } else if (key == "adCode") {
    adCode_ = value;
  } else if (key == "resid") {
    resid_ = value;
  } else if (key == "USE_SDK") {
    useSdk_ = value;
  } else if (key == "PAY_CONFIG_TYPE") {
    payConfigType_ = value;
  } else if (key == "tpuid") {
    tpuid_ = value;
  } else if (key == "LANGUAGE") {
    language_ = value;
  } else if (key == "gameLogoID") {
    ApplyNumber(key, value, gameLogoId_);
  } else if (key == "gameLoadID") {
    ApplyNumber(key, value, gameLoadId_);
  } else if (key == "isPC") {
    std::int32_t number = isPc_ ? 1 : 0;
    ApplyNumber(key, value, number);
    isPc_ = number > 0;
  }
}

// The build always writes integers here; anything else keeps the previous
// value rather than silently turning into 0.
void GameConfig::ApplyNumber(std::string_view key, std::string_view value, std::int32_t& field) {
  if (const auto number = ParseDecimal(value)) {
    field = *number;
    return;
  }
  engine::Console::Warning(engine::Formatter::Format(
      "developer_config.properties: {0} is not a whole number, keeping {1}", {key, field}));
}

void GameConfig::ApplyAuthUrl(std::string_view value) {
  const auto lastSlash = value.rfind('/');
  // Drops the last path segment: "host/api/login" becomes "host/api". A text without a slash, or
  // with its only slash in front, is kept whole.
  authUrl_ =
      lastSlash != std::string_view::npos && lastSlash >= 1 ? value.substr(0, lastSlash) : value;
  engine::Console::Message(engine::Formatter::Format("AuthURL {0}", {authUrl_}));
}

std::string GameConfig::GetConfig(std::string_view key) const {
  const auto found = configs_.find(key);
  return found == configs_.end() ? std::string() : found->second;
}

const std::string& GameConfig::Lazy(std::string& field, std::string_view key) {
  // A field with a non-empty default, such as language_, does not reach the map unless it is set
  // to empty. A missing key leaves the field empty, so the next read looks again.
  if (field.empty()) {
    field = GetConfig(key);
  }
  return field;
}

const std::string& GameConfig::subVersion() { return Lazy(subVersion_, "subVersion"); }
const std::string& GameConfig::resVersion() { return Lazy(resVersion_, "resVersion"); }
const std::string& GameConfig::assetDomain() { return Lazy(assetDomain_, "assetDomain"); }
const std::string& GameConfig::assetDomainBk() { return Lazy(assetDomainBk_, "assetDomainBk"); }
const std::string& GameConfig::tracertDomain() { return Lazy(tracertDomain_, "tracertDomain"); }
const std::string& GameConfig::resid() { return Lazy(resid_, "resid"); }
const std::string& GameConfig::PAY_CONFIG_TYPE() { return Lazy(payConfigType_, "PAY_CONFIG_TYPE"); }
const std::string& GameConfig::tpuid() { return Lazy(tpuid_, "tpuid"); }
const std::string& GameConfig::LANGUAGE() { return Lazy(language_, "LANGUAGE"); }

}  // namespace vesk
