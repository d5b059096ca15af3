/*
 * Takes a telemetry address apart the way a receiver would, so tests can look at its parameters
 * and check its signature. The constructor splits the query into name and value pairs and throws
 * on malformed input; the accessors then read the stored pairs. Configure puts the endpoint and
 * key into the build settings, which are shared by the process, and SignatureHolds checks against
 * that same key.
 */
#pragma once

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/TextTools.h"
#include "engine/platform/BuildSettings.h"
#include "vesk/io/TelemetryReport.h"

namespace vesktest {

// A telemetry endpoint's view of one report: the query's parameters in
// order, each value decoded once, and the signature recomputed from them.
class TelemetryQuery {
 public:
  // The signing constant and endpoint the telemetry tests set.
  static constexpr const char* kSignKey = "0123456789abcdef0123456789ABCDEF";

  static void Configure(const std::string& endpoint) {
    engine::BuildSettings::Set(vesk::TelemetryReport::kEndpointSetting, endpoint);
    engine::BuildSettings::Set(vesk::TelemetryReport::kSignKeySetting, kSignKey);
  }

  // From a whole address or a request target ("/path?query").
  explicit TelemetryQuery(const std::string& address) {
    const auto question = address.find('?');
    if (question == std::string::npos) throw std::invalid_argument("no query: " + address);
    path_ = address.substr(0, question);
    std::string rest = address.substr(question + 1);
    while (!rest.empty()) {
      const auto amp = rest.find('&');
      const std::string pair = rest.substr(0, amp);
      rest = amp == std::string::npos ? "" : rest.substr(amp + 1);
      const auto equals = pair.find('=');
      if (equals == std::string::npos) throw std::invalid_argument("bad pair: " + pair);
      // Decoding comes after the splits at & and =, so an escaped %26 or %3D inside a value cannot
      // break a pair apart. Names are kept as sent.
      const auto value = engine::TextTools::PercentDecode(pair.substr(equals + 1));
      if (!value) throw std::invalid_argument("bad escape: " + pair);
      params_.emplace_back(pair.substr(0, equals), *value);
    }
  }

  const std::string& Path() const { return path_; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [name, value] : params_) names.push_back(name);
    return names;
  }
  std::string Value(const std::string& name) const {
    for (const auto& [key, value] : params_) {
      // If a name occurs twice, the first value is returned.
      if (key == name) return value;
    }
    throw std::out_of_range("no parameter " + name);
  }

  // MD5 of the values other than "s", sorted by name, and the constant.
  std::string ExpectedSignature(const std::string& key = kSignKey) const {
    // Sorts a copy, because Names must keep the order of arrival. For b=2&a=1&s=x the hashed text
    // is "12" followed by the key: no names and no separators.
    auto sorted = params_;
    std::erase_if(sorted, [](const auto& p) { return p.first == "s"; });
    std::sort(sorted.begin(), sorted.end());
    std::string text;
    for (const auto& [name, value] : sorted) text += value;
    text += key;
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_md5(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
      // Two hex digits and the closing NUL; the 16 bytes of an MD5 give 32 lower-case digits.
      std::array<char, 3> two{};
      std::snprintf(two.data(), two.size(), "%02x", digest[i]);
      hex += two.data();
    }
    return hex;
  }

  // Throws std::out_of_range when the query has no "s", rather than returning false.
  bool SignatureHolds() const { return Value("s") == ExpectedSignature(); }

 private:
  std::string path_;
  std::vector<std::pair<std::string, std::string>> params_;
};

}  // namespace vesktest
