/*
 * Checks that a response body collects pieces up to a byte limit and fails for good once a piece
 * goes past it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/web/ResponseBody.h"

namespace {

using engine::ResponseBody;

TEST(ResponseBodyTest, KeepsPiecesUpToTheLimit) {
  ResponseBody body(10);
  EXPECT_TRUE(body.Append("01234"));
  EXPECT_TRUE(body.Append(""));
  EXPECT_TRUE(body.Append("56789"));
  EXPECT_FALSE(body.Exceeded());
  EXPECT_EQ(body.Take(), "0123456789");
}

TEST(ResponseBodyTest, APieceBeyondTheLimitFailsTheBodyAndDropsIt) {
  ResponseBody body(10);
  EXPECT_TRUE(body.Append("0123456"));
  // Seven bytes and four more make 11, one over the limit. The single byte tried next would have
  // fitted, but a failed body takes nothing more.
  EXPECT_FALSE(body.Append("7890"));
  EXPECT_TRUE(body.Exceeded());
  EXPECT_FALSE(body.Append("x"));
  EXPECT_EQ(body.Take(), "");
  EXPECT_EQ(body.LimitError(), "The response body is larger than 10 bytes");
}

TEST(ResponseBodyTest, TheDefaultLimitIs64Megabytes) {
  EXPECT_EQ(ResponseBody::kDefaultLimit, 64u * 1024 * 1024);
  ResponseBody body;
  EXPECT_EQ(body.LimitError(), "The response body is larger than 67108864 bytes");
}

}  // namespace
