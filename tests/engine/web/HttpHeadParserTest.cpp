/*
 * Feeds header lines one at a time to the HTTP head parser and checks the head it builds up. A
 * status line begins a new head, field lines add to it and an empty line ends it. The last test
 * covers looking up fields on the finished head.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/web/HttpHeadParser.h"

namespace {

using engine::HttpHeadParser;
using Fields = std::vector<std::pair<std::string, std::string>>;

HttpHeadParser Parse(const std::vector<std::string>& lines) {
  HttpHeadParser parser;
  for (const auto& line : lines) {
    parser.Line(line);
  }
  return parser;
}

TEST(HttpHeadParserTest, ReadsStatusLengthAndEveryFieldInOrder) {
  // Names are lowercased, values trimmed and repeated fields kept apart in order. The line without
  // a colon is dropped and does not end the head.
  auto parser =
      Parse({"HTTP/1.1 206 Partial Content\r\n", "Content-Length: 42\r\n", "Set-Cookie: a=1\r\n",
             "ETag:  \"v1\" \r\n", "set-cookie: b=2\r\n", "not a field\r\n", "\r\n"});
  const auto& head = parser.Head();
  EXPECT_TRUE(parser.Ended());
  EXPECT_EQ(head.status, 206);
  EXPECT_EQ(head.statusLine, "HTTP/1.1 206 Partial Content");
  EXPECT_EQ(head.contentLength, 42);
  EXPECT_EQ(head.headers, (Fields{{"content-length", "42"},
                                  {"set-cookie", "a=1"},
                                  {"etag", "\"v1\""},
                                  {"set-cookie", "b=2"}}));
}

TEST(HttpHeadParserTest, ALaterStatusLineStartsTheHeadOver) {
  // A redirect and an interim 100 answer come before the real one. Nothing of them may remain, so
  // the length 5 from the first head gives way to -1, meaning unknown.
  auto parser = Parse({"HTTP/1.1 302 Found", "Location: /b", "Content-Length: 5", "",
                       "HTTP/1.1 100 Continue", "", "HTTP/2 200", "ETag: \"b\""});
  const auto& head = parser.Head();
  EXPECT_FALSE(parser.Ended());
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.statusLine, "HTTP/2 200");
  EXPECT_EQ(head.contentLength, -1);
  EXPECT_EQ(head.headers, (Fields{{"etag", "\"b\""}}));
  parser.Line("\r\n");
  EXPECT_TRUE(parser.Ended());
}

TEST(HttpHeadParserTest, OnlyAWholeNumberIsALength) {
  struct Case {
    std::string value;
    std::int64_t length;
  };
  // The twenty nines do not fit in 64 bits and must come out as unknown, not as a wrapped or
  // clipped number.
  std::vector<Case> cases = {
      {"0", 0}, {"1234", 1234}, {"12ab", -1}, {"-5", -1}, {"", -1}, {"99999999999999999999", -1},
  };
  for (const auto& c : cases) {
    auto parser = Parse({"HTTP/1.1 200 OK", "Content-Length: " + c.value});
    EXPECT_EQ(parser.Head().contentLength, c.length) << c.value;
  }
}

TEST(HttpResponseHeadTest, HeaderFindsAnyCaseAndJoinsRepeatedFields) {
  // auto takes a copy of the head, which therefore outlives the temporary parser.
  auto head = Parse({"HTTP/1.1 200 OK", "Vary: Accept", "X-One: 1", "vary: Origin"}).Head();
  EXPECT_EQ(head.Header("vary"), "Accept, Origin");
  EXPECT_EQ(head.Header("X-ONE"), "1");
  EXPECT_EQ(head.Header("absent"), "");
}

}  // namespace
