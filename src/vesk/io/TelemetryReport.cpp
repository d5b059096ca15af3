/*
 * Collects the parameters of three kinds of report and turns a report into a signed request
 * address. The report functions gather values through Add; Address writes them in the order added
 * and appends the result of Signature, which works on a copy sorted by name. The endpoint and the
 * key are read from the build settings at each call. Without either of them Address gives an empty
 * text.
 */
#include "vesk/io/TelemetryReport.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/Clock.h"
#include "engine/core/TextTools.h"
#include "engine/platform/BuildSettings.h"
#include "engine/platform/SystemInfo.h"
#include "engine/storage/StoredSettings.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/MobileUtil.h"
#include "vesk/io/NativeManager.h"
#include "vesk/startup/CurrentBundleVersion.h"
#include "vesk/startup/GameConfig.h"

namespace vesk {
namespace {

constexpr std::size_t kSignKeyLength = 32;

std::string SignKey() {
  std::string key = engine::BuildSettings::Get(TelemetryReport::kSignKeySetting, "");
  // A key of another length or with a character that is not a hex digit counts as no key, so
  // IsConfigured turns false and nothing is signed.
  const bool wellFormed =
      key.size() == kSignKeyLength &&
      std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
  return wellFormed ? key : std::string();
}

std::string Escape(std::string_view value) {
  return engine::TextTools::PercentEncode(value, engine::TextTools::PercentStyle::Unreserved);
}

// A stored version part as two characters: "" is "00", "7" is "07".
std::string VersionPart(std::string text) {
  if (text.empty()) {
    text = "00";
  } else if (text.size() == 1) {
    text = "0" + text;
  }
  // A longer part keeps its first two characters, "123" giving "12", so each part takes up exactly
  // two places.
  return text.substr(0, 2);
}

// Whole seconds from 1970-01-01 00:00 to the local date and time, rounded.
std::string LocalSeconds() {
  const auto now = engine::Clock::Current().Now();
  const std::time_t utc = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&utc, &local);
  const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
  // The offset is in seconds east of UTC, daylight saving included. At UTC+8, 1000.6 seconds round
  // to 1001 and give 29801.
  return std::to_string(std::llround(seconds) + local.tm_gmtoff);
}

std::string Network() { return GameUtil::isWifi() ? "wifi" : "mobile_data"; }

std::string Uuid() { return NativeManager::Instance()->GetUniqueIdentifier(); }

// The model is encoded here and again with the other values in Address, so the signature covers
// the text encoded once.
std::string Device() { return Escape(engine::SystemInfo::DeviceModel()); }

}  // namespace

std::string TelemetryReport::GameVersion() {
  using engine::StoredSettings;
  // The two parts follow each other without a dot: version "1.2" with no sub-version and resource
  // version "7" gives "1.2.0007".
  return std::string(CurrentBundleVersion::version) + "." +
         VersionPart(StoredSettings::GetString(GameConfig::LocalSubVersionKey())) +
         VersionPart(StoredSettings::GetString(GameConfig::LocalResVersionKey()));
}

TelemetryReport TelemetryReport::PointReport(std::int32_t point) {
  TelemetryReport report;
  report.Add("uuid", Uuid())
      .Add("flag", GameUtil::gamePlatform())
      .Add("point", std::to_string(point))
      .Add("network", Network())
      .Add("cur_ver", GameVersion())
      .Add("v", "2")
      .Add("t", LocalSeconds());
  // Points 100 and 130 carry extra parameters; any other point sends just the common ones above.
  if (point == 100) {
    report.Add("device", Device())
        .Add("os", "2")
        .Add("os_ver", engine::SystemInfo::OperatingSystem());
  } else if (point == 130) {
    report.Add("update_ver", GameVersion());
  }
  return report;
}

TelemetryReport TelemetryReport::DownloadReport(std::string_view fileUrl, std::int64_t fileSize,
                                                std::int64_t downSize) {
  TelemetryReport report;
  report.Add("uuid", Uuid())
      .Add("flag", GameUtil::gamePlatform())
      .Add("file", std::string(fileUrl))
      .Add("network", Network())
      .Add("cur_ver", GameVersion())
      .Add("update_ver", GameVersion())
      .Add("file_size", std::to_string(fileSize))
      .Add("download_size", std::to_string(downSize))
      .Add("t", LocalSeconds())
      .Add("v", "3");
  return report;
}

TelemetryReport TelemetryReport::TraceReport(std::string_view tracertInfo) {
  TelemetryReport report;
  report.Add("cur_ver", GameVersion())
      .Add("device", Device())
      .Add("flag", GameUtil::gamePlatform())
      .Add("network", Network())
      .Add("os", "2")
      .Add("t", LocalSeconds())
      .Add("tracert", GameUtil::Base64Encode(tracertInfo))
      .Add("uuid", Uuid())
      .Add("v", "4");
  return report;
}

bool TelemetryReport::IsConfigured() {
  return !engine::BuildSettings::Get(kEndpointSetting, "").empty() && !SignKey().empty();
}

// Returns the report itself so that calls can be chained. Address writes names unescaped, so a
// name must consist of characters that are plain in a query.
TelemetryReport& TelemetryReport::Add(std::string name, std::string value) {
  parameters_.emplace_back(std::move(name), std::move(value));
  return *this;
}

std::string TelemetryReport::Signature() const {
  const std::string key = SignKey();
  if (key.empty()) {
    return {};
  }
  // A copy is sorted because Address still needs the order in which the parameters were added.
  auto sorted = parameters_;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text;
  for (const auto& [name, value] : sorted) {
    // Only the values are joined, unescaped and without separators, and the key follows. With b=2
    // added before a=1, the signed text is "12" and then the key. Changing a value's form here
    // changes the signature.
    text += value;
  }
  text += key;
  return MobileUtil::GenMD5(MobileUtil::StringToBytes(text));
}

std::string TelemetryReport::Address() const {
  const std::string endpoint = engine::BuildSettings::Get(kEndpointSetting, "");
  const std::string signature = Signature();
  if (endpoint.empty() || signature.empty()) {
    return {};
  }
  std::string address = endpoint + std::string(kPath) + "?";
  for (const auto& [name, value] : parameters_) {
    address += name + "=" + Escape(value) + "&";
  }
  // Each parameter ended in "&", so the signature can follow directly; it is not part of the text
  // it signs.
  return address + "s=" + signature;
}

}  // namespace vesk
