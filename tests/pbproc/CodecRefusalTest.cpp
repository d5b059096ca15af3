/*
 * Checks what pbproc refuses: bodies too large to frame, missing arguments and damaged frames.
 * Frames are built by hand here, because the encoder would not produce broken ones. The layout is
 * a marker byte, a two-byte length, a two-byte id, a two-byte index and a flag byte, followed by
 * the stored body. The settings are process-wide, so a test sets the magic code or compression
 * before the call that depends on it.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include "pbproc/CodecFixture.h"

namespace vesktest {
namespace {

class CodecRefusalTest : public CodecFixture {};

Bytes Deflate(const Bytes& data) {
  // compressBound gives the worst case for the buffer; compress2 then overwrites `size` with the
  // real length, and the vector is cut to it.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 6), Z_OK);
  out.resize(size);
  return out;
}

// A frame with the given flag byte around an already stored body.
Bytes FrameAround(const Bytes& stored, unsigned char flags) {
  // The length is that of the stored body, low byte first, so a compressed body is measured after
  // compression. Id and index are both 1.
  Bytes frame = {0x1C,
                 static_cast<unsigned char>(stored.size() & 0xFF),
                 static_cast<unsigned char>(stored.size() >> 8),
                 1,
                 0,
                 1,
                 0,
                 flags};
  std::copy(stored.begin(), stored.end(), std::back_inserter(frame));
  return frame;
}

TEST_F(CodecRefusalTest, BodiesThatDoNotFitAreRefusedNotTruncated) {
  // The length field has two bytes, so 0xFFFF is the largest body.
  EXPECT_TRUE(Encode(Bytes(0xFFFF, 1), 1, 1));
  EXPECT_FALSE(Encode(Bytes(0x10000, 1), 1, 1));
  pbproc_set_magic_code(7);
  // The magic code takes four bytes of the same length: 0xFFFB + 4 is 0xFFFF and fits, while
  // 0xFFFC + 4 is 0x10000 and does not.
  EXPECT_TRUE(Encode(Bytes(0xFFFB, 1), 1, 1));
  EXPECT_FALSE(Encode(Bytes(0xFFFC, 1), 1, 1));
  // Compression would shrink it, but the payload itself is larger than a
  // receiver may inflate.
  pbproc_set_magic_code(0);
  pbproc_set_encode_compress(1);
  EXPECT_FALSE(Encode(Bytes(0x10000, 0), 1, 1));
}

TEST_F(CodecRefusalTest, MissingArgumentsGiveNull) {
  std::int32_t length = 0;
  std::uint16_t id = 0;
  std::uint16_t index = 0;
  const unsigned char byte = 0;
  EXPECT_EQ(pbproc_encode(nullptr, 4, &length, 1, 1), nullptr);
  EXPECT_EQ(pbproc_encode(&byte, 1, nullptr, 1, 1), nullptr);
  // Eight header bytes and three of body make the 11 passed to decode below. Each of those calls
  // leaves out a single pointer, so a refusal can be traced to it.
  const Bytes frame = *Encode(BytesOf("abc"), 1, 1);
  EXPECT_EQ(pbproc_decode(nullptr, 11, &length, &id, &index), nullptr);
  EXPECT_EQ(pbproc_decode(frame.data(), 11, nullptr, &id, &index), nullptr);
  EXPECT_EQ(pbproc_decode(frame.data(), 11, &length, nullptr, &index), nullptr);
  EXPECT_EQ(pbproc_decode(frame.data(), 11, &length, &id, nullptr), nullptr);
  // An empty body from a null pointer is still a body.
  unsigned char* empty = pbproc_encode(nullptr, 0, &length, 1, 1);
  ASSERT_NE(empty, nullptr);
  // Just the header, with no body after it.
  EXPECT_EQ(length, 8);
  pbproc_delete_array(empty);
  pbproc_delete_array(nullptr);
}

// One damaged frame. `name` becomes part of the test name, so it must be unique and hold only
// letters and digits. `make` builds the frame while the test runs, and `magic` is the code set for
// decoding, 0 for none.
struct BadFrame {
  const char* name;
  std::function<Bytes()> make;
  std::uint32_t magic = 0;
};

class BadFrameTest : public CodecFixture, public ::testing::WithParamInterface<BadFrame> {};

TEST_P(BadFrameTest, DecodeRefusesIt) {
  pbproc_set_magic_code(GetParam().magic);
  EXPECT_FALSE(Decode(GetParam().make()));
}

// An intact frame to damage: length 2, id 0x03E9 (1001), index 1, flags 0 and the body "hi".
Bytes Good() { return FromHex("1C 02 00 E9 03 01 00 00 68 69"); }

// Each frame is meant to be wrong in one way, with the rest consistent, so that a single check has
// to catch it. Code 0x01020304 is stored as 04 03 02 01; WrongMagicCode differs in the last of
// those bytes, and ShorterThanTheMagicCode ends after two. The last case inflates to 65536 bytes,
// one more than a body may have.
INSTANTIATE_TEST_SUITE_P(
    Frames, BadFrameTest,
    ::testing::Values(
        BadFrame{"Empty", [] { return Bytes{}; }},
        BadFrame{"ShorterThanAHeader", [] { return FromHex("1C 00 00 01 00 01 00"); }},
        BadFrame{"WrongMarker",
                 [] {
                   auto f = Good();
                   f[0] = 0x1D;
                   return f;
                 }},
        BadFrame{"BodyShorterThanItsLength",
                 [] {
                   auto f = Good();
                   f.pop_back();
                   return f;
                 }},
        BadFrame{"BytesAfterTheBody",
                 [] {
                   auto f = Good();
                   f.push_back(0);
                   return f;
                 }},
        BadFrame{"OtherFlag",
                 [] {
                   auto f = Good();
                   // Byte 7 holds the flags; 0x05 is neither the expected 0 nor the 0x80 that
                   // marks a compressed body.
                   f[7] = 0x05;
                   return f;
                 }},
        BadFrame{"WrongMagicCode", [] { return FrameAround(FromHex("04 03 02 02 68 69"), 0); },
                 0x01020304},
        BadFrame{"ShorterThanTheMagicCode", [] { return FrameAround(FromHex("04 03"), 0); },
                 0x01020304},
        BadFrame{"CompressedGarbage", [] { return FrameAround(BytesOf("not zlib"), 0x80); }},
        BadFrame{"CompressedButEmpty", [] { return FrameAround({}, 0x80); }},
        BadFrame{"TruncatedStream",
                 [] {
                   auto stored = Deflate(BytesOf("a body that loses its end"));
                   // A zlib stream ends with a four-byte checksum, so losing three bytes leaves it
                   // unfinished. The header is built afterwards and matches the shortened body.
                   stored.erase(stored.end() - 3, stored.end());
                   return FrameAround(stored, 0x80);
                 }},
        BadFrame{"BytesAfterTheStream",
                 [] {
                   auto stored = Deflate(BytesOf("a body"));
                   // The extra byte is counted in the frame's length, so only the end of the zlib
                   // stream reveals it.
                   stored.push_back(0);
                   return FrameAround(stored, 0x80);
                 }},
        BadFrame{"InflatesBeyondTheLargestBody",
                 [] { return FrameAround(Deflate(Bytes(0x10000, 0)), 0x80); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodecRefusalTest, TheMagicCodeIsCheckedBeforeTheBodyIsUsed) {
  pbproc_set_magic_code(0x01020304);
  auto frame = *Encode(BytesOf("hi"), 1, 1);
  EXPECT_TRUE(Decode(frame));
  // Only the lowest bit differs from the code used for encoding.
  pbproc_set_magic_code(0x01020305);
  EXPECT_FALSE(Decode(frame));
  pbproc_set_magic_code(0);
  auto plain = Decode(frame);
  ASSERT_TRUE(plain);  // without a magic code the four bytes are just body
  EXPECT_EQ(plain->body.size(), 6u);
}

// The id 0x0102 is written as 02 01 and read back the other way round as 0x0201. The length does
// not follow the setting: read in the other order, 2 would become 512 and the frame would be
// refused instead of decoded.
TEST_F(CodecRefusalTest, ByteOrderMustMatch) {
  auto frame = *Encode(BytesOf("hi"), 0x0102, 0x0304);
  pbproc_set_little_endian(0);
  auto swapped = Decode(frame);
  ASSERT_TRUE(swapped);
  EXPECT_EQ(swapped->id, 0x0201);
  EXPECT_EQ(swapped->index, 0x0403);
}

}  // namespace
}  // namespace vesktest
