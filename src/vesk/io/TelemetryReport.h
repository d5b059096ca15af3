#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vesk {

// One signed report to the telemetry endpoint: parameters in the order they
// stand in the query, and the signature "s" over their values sorted by name
// followed by the signing constant. The endpoint and the constant are build
// settings; without both (the constant as 32 hexadecimal digits) nothing is
// built, so no report is sent. Neither value is ever logged.
class TelemetryReport {
 public:
  static constexpr std::string_view kEndpointSetting = "telemetry_url";
  static constexpr std::string_view kSignKeySetting = "telemetry_sign_key";
  static constexpr std::string_view kPath = "/info_collect/tp";

  // Both settings are there and the constant has the right form.
  static bool IsConfigured();

  // CurrentBundleVersion + "." + the installed sub-version and resource
  // version, two digits each ("1.0.1.0712").
  static std::string GameVersion();
  // The reports, with their common values taken now.
  static TelemetryReport PointReport(std::int32_t point);
  static TelemetryReport DownloadReport(std::string_view fileUrl, std::int64_t fileSize,
                                        std::int64_t downSize);
  static TelemetryReport TraceReport(std::string_view tracertInfo);

  // `value` as it enters the signature; the query escapes it once more.
  TelemetryReport& Add(std::string name, std::string value);

  // "" when the signing constant is missing or malformed.
  std::string Signature() const;
  // endpoint + path + "?" + query + "&s=" + signature; "" when not
  // configured.
  std::string Address() const;

 private:
  std::vector<std::pair<std::string, std::string>> parameters_;
};

}  // namespace vesk
