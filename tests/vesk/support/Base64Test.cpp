/*
 * Checks Base64 in both directions on known pairs, then the decoder alone on white space and
 * malformed input.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "vesk/support/Base64.h"

namespace vesk {
namespace {

// Takes the text byte by byte, so "\xff" becomes 255 and embedded zeros survive.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xff\xfe", "//4="},
      {"???", "Pz8/"},
      {std::string("\0\0\0", 3), "AAAA"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64::Encode(Bytes(plain)), encoded);
    EXPECT_EQ(Base64::Decode(encoded), Bytes(plain)) << encoded;
  }
}

TEST(Base64Test, DecodeSkipsWhiteSpace) {
  EXPECT_EQ(Base64::Decode(" Zm9v\r\nYmFy\t"), Bytes("foobar"));
}

TEST(Base64Test, RejectsMalformedText) {
  // Covers missing, misplaced and excess padding, characters outside the alphabet, the URL-style
  // "-", and text that goes on after its padding.
  for (std::string_view bad : {"Zm9", "Zm9v!", "Z===", "Zg=a", "=Zg=", "Zm-v", "Zg==Zg=="}) {
    EXPECT_THROW(Base64::Decode(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace vesk
