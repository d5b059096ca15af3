/*
 * Checks which cookies a jar puts into the Cookie header for a URL, and which cookies it refuses
 * to store. Matches are joined with "; " in the order they were added.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "vesk/net/http/HttpCookieJar.h"

namespace {

using vesk::HttpCookieJar;

TEST(HttpCookieJarTest, SendsTheCookiesWhoseHostAndPathMatchInTheirOrder) {
  HttpCookieJar jar;
  // The fields are name, value, path and host; an empty path or host matches anything.
  jar.Add({"any", "1", "", ""});
  jar.Add({"api", "2", "/api", ""});
  jar.Add({"exact", "3", "", "game.example"});
  jar.Add({"dotted", "4", "", ".example"});
  jar.Add({"other", "5", "", "other.test"});
  struct Case {
    std::string url;
    std::string header;
  };
  std::vector<Case> cases = {
      {"http://game.example/api/login?x=1", "any=1; api=2; exact=3; dotted=4"},
      {"https://user@game.example:8443/", "any=1; exact=3; dotted=4"},
      {"http://www.game.example/api", "any=1; api=2; exact=3; dotted=4"},
      {"http://notgame.example/", "any=1; dotted=4"},
      {"http://other.test", "any=1; other=5"},
      {"http://127.0.0.1/apis", "any=1; api=2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(jar.HeaderFor(c.url), c.header) << c.url;
  }
  EXPECT_EQ(HttpCookieJar().HeaderFor("http://game.example/"), "");
}

TEST(HttpCookieJarTest, ACookieThatWouldEndTheHeaderIsRefused) {
  HttpCookieJar jar;
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"a", "1\r\nX-Injected: yes"}, {"a\nb", "1"}, {"a", std::string("1\0b", 3)}}) {
    EXPECT_THROW(jar.Add({name, value, "", ""}), std::invalid_argument);
  }
  // Spaces and semicolons pass unchanged; only line breaks and zero bytes are refused here.
  jar.Add({"a", "b c;d", "", ""});
  EXPECT_EQ(jar.HeaderFor("http://h/"), "a=b c;d");
}

}  // namespace
