/*
 * Checks MD5 hex digests against known values, hashing each text once in a single call and once in
 * 7-byte pieces through one hasher reused across the cases.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vesk/support/Md5.h"

namespace vesk {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Md5Test, KnownDigestsWholeAndPieceByPiece) {
  struct Case {
    std::string text, digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {std::string(1000, '\0'), "ede3d3b685b4e137ba4cb2521329a75e"},
  };
  Md5 pieces;
  for (const Case& c : cases) {
    EXPECT_EQ(Md5::Of(Bytes(c.text)), c.digest) << c.text.size();
    // The 43-byte sentence goes in as six pieces of 7 bytes and one of 1; the empty text makes no
    // Add call at all.
    for (std::size_t at = 0; at < c.text.size(); at += 7) pieces.Add(c.text.substr(at, 7));
    // Finish starts the next digest afresh.
    EXPECT_EQ(pieces.Finish(), c.digest) << c.text.size();
  }
}

}  // namespace
}  // namespace vesk
