#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

struct HttpCookie {
  std::string name;
  std::string value;
  std::string path;    // empty: every path
  std::string domain;  // empty: every host
};

// The loader's cookies, and which of them go with a request to an address.
// Thread-safe.
class HttpCookieJar {
 public:
  // Throws std::invalid_argument when the name or the value holds CR, LF or
  // NUL: it would end the Cookie header and start one of its own.
  void Add(HttpCookie cookie);
  // "name=value; ..." of the cookies whose host and path match, in the
  // order they were added; "" when none does.
  std::string HeaderFor(std::string_view url) const;

 private:
  static bool Matches(const HttpCookie& cookie, const std::string& host, const std::string& path);

  mutable std::mutex mutex_;
  std::vector<HttpCookie> cookies_;
};

}  // namespace vesk
