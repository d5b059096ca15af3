/*
 * Keeps cookies in a list and builds the Cookie header value for an address. HeaderFor splits the
 * address into host and path, then joins the cookies that Matches accepts. The list is guarded by
 * the mutex; parsing and validation happen outside it.
 */
#include "vesk/net/http/HttpCookieJar.h"

#include <stdexcept>
#include <utility>

#include "engine/web/HttpHeaderField.h"

namespace vesk {

namespace {

// Host and path of an http(s) address.
std::pair<std::string, std::string> HostAndPath(std::string_view url) {
  auto scheme = url.find("://");
  auto rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
  auto slash = rest.find_first_of("/?#");
  auto authority = rest.substr(0, slash);
  // Without an '@', rfind gives npos and npos + 1 wraps to 0, so the whole authority is kept.
  auto host = authority.substr(authority.rfind('@') + 1);
  host = host.substr(0, host.find(':'));
  std::string path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  return {std::string(host), path.substr(0, path.find_first_of("?#"))};
}

}  // namespace

void HttpCookieJar::Add(HttpCookie cookie) {
  if (!engine::HttpHeaderField::IsValidValue(cookie.name) ||
      !engine::HttpHeaderField::IsValidValue(cookie.value)) {
    throw std::invalid_argument("Invalid cookie: its name or value holds CR, LF or NUL");
  }
  std::lock_guard lock(mutex_);
  // Cookies are not merged by name: adding one twice sends it twice.
  cookies_.push_back(std::move(cookie));
}

std::string HttpCookieJar::HeaderFor(std::string_view url) const {
  auto [host, path] = HostAndPath(url);
  std::lock_guard lock(mutex_);
  std::string header;
  for (const auto& cookie : cookies_) {
    if (Matches(cookie, host, path)) {
      header += (header.empty() ? "" : "; ") + cookie.name + "=" + cookie.value;
    }
  }
  return header;
}

bool HttpCookieJar::Matches(const HttpCookie& cookie, const std::string& host,
                            const std::string& path) {
  const auto& domain = cookie.domain;
  // Domain "example.com" accepts "a.example.com", where index 13 - 11 - 1 = 1 holds the dot, but
  // not "badexample.com". Equality is tested first, so the host is longer than the domain here and
  // the index cannot underflow.
  bool hostMatches = domain.empty() || host == domain ||
                     (host.ends_with(domain) &&
                      (domain.front() == '.' || host[host.size() - domain.size() - 1] == '.'));
  return hostMatches && (cookie.path.empty() || path.starts_with(cookie.path));
}

}  // namespace vesk
