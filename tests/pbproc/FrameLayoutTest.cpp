/*
 * Checks the bytes the codec writes for a message and that decoding gives the message back. Fixed
 * cases compare whole frames: 1C, a 16-bit length, id, index, a flag byte, an optional magic code
 * and the body. The parameterised test sends eight bodies through Encode and Decode under each
 * group of settings. The setters act on the calls that follow them, so each test makes its
 * settings before it encodes.
 */
#include <gtest/gtest.h>

#include <random>

#include "pbproc/CodecFixture.h"

namespace vesktest {
namespace {

class FrameLayoutTest : public CodecFixture {};

// The worked examples of docs/FRAME_FORMAT.md, byte for byte.
TEST_F(FrameLayoutTest, PlainLittleEndianFrame) {
  EXPECT_EQ(Encode(BytesOf("hi"), 1001, 1), FromHex("1C 02 00 E9 03 01 00 00 68 69"));
}

// The id 1001 is E9 03 in the plain frame and 03 E9 here, while the length stays low byte first:
// 06 00, for 4 bytes of magic code and 2 of body.
TEST_F(FrameLayoutTest, BigEndianFrameWithFlagAndMagicCode) {
  pbproc_set_little_endian(0);
  pbproc_set_expected_flag(3);
  pbproc_set_magic_code(0x12345678);
  EXPECT_EQ(Encode(BytesOf("hi"), 1001, 2), FromHex("1C 06 00 03 E9 00 02 03 12 34 56 78 68 69"));
}

TEST_F(FrameLayoutTest, CompressedFrame) {
  pbproc_set_encode_compress(1);
  // Flag byte 80 is the compression bit over a flag of 0. The length 0B counts the 11 packed
  // bytes, not the 32 that went in.
  EXPECT_EQ(Encode(Bytes(32, 'a'), 7, 1),
            FromHex("1C 0B 00 07 00 01 00 80 78 9C 4B 4C C4 0F 00 C8 30 0C 21"));
}

TEST_F(FrameLayoutTest, EmptyBodyIsAnEightByteFrame) {
  auto frame = Encode({}, 0xFFFF, 0xFFFF);
  EXPECT_EQ(frame, FromHex("1C 00 00 FF FF FF FF 00"));
  auto decoded = Decode(*frame);
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(decoded->body.empty());
  EXPECT_EQ(decoded->id, 0xFFFF);
}

TEST_F(FrameLayoutTest, OnlyTheLowSevenBitsOfTheFlagTravel) {
  pbproc_set_expected_flag(0x1FF);
  auto frame = Encode(BytesOf("x"), 1, 1);
  ASSERT_TRUE(frame);
  // 0x1FF & 0x7F is 0x7F; the top bit stays clear because it marks a compressed body.
  EXPECT_EQ((*frame)[7], 0x7F);
  EXPECT_TRUE(Decode(*frame));
}

struct RoundTripCase {
  const char* name;
  bool littleEndian;
  bool compress;
  std::uint32_t flag;
  std::uint32_t magic;
};

class RoundTripTest : public CodecFixture, public ::testing::WithParamInterface<RoundTripCase> {};

Bytes Compressible(std::size_t size) {
  Bytes body(size);
  for (std::size_t i = 0; i < size; ++i) {
    // The text has 13 characters, so the index never reaches its closing NUL.
    body[i] = static_cast<unsigned char>("game message "[i % 13]);
  }
  return body;
}

Bytes Random(std::size_t size, unsigned seed) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(seed);
  Bytes body(size);
  for (auto& byte : body) {
    byte = static_cast<unsigned char>(random());
  }
  return body;
}

TEST_P(RoundTripTest, BodyIdAndIndexComeBack) {
  const auto& c = GetParam();
  pbproc_set_little_endian(c.littleEndian ? 1 : 0);
  pbproc_set_encode_compress(c.compress ? 1 : 0);
  pbproc_set_expected_flag(c.flag);
  pbproc_set_magic_code(c.magic);
  // The 16-bit length also counts the 4 bytes of a magic code, so the largest body is 65535 bytes
  // without one and 65531 with one.
  const std::size_t largest = 0xFFFF - (c.magic == 0 ? 0 : 4);
  const std::vector<Bytes> bodies = {{},
                                     {0x1C},
                                     Compressible(64),
                                     Random(64, 1),
                                     Compressible(4096),
                                     Random(4096, 2),
                                     Random(largest, 3),
                                     Compressible(largest)};
  std::uint16_t id = 0xABCD;
  for (const auto& body : bodies) {
    auto frame = Encode(body, id, static_cast<std::uint16_t>(body.size()));
    ASSERT_TRUE(frame) << body.size();
    ASSERT_GE(frame->size(), 8u);
    EXPECT_EQ((*frame)[0], 0x1C);
    // Read low byte first in the big-endian cases too.
    EXPECT_EQ((*frame)[1] | ((*frame)[2] << 8), frame->size() - 8) << body.size();
    auto decoded = Decode(*frame);
    ASSERT_TRUE(decoded) << body.size();
    EXPECT_EQ(decoded->body, body);
    EXPECT_EQ(decoded->id, id);
    EXPECT_EQ(decoded->index, static_cast<std::uint16_t>(body.size()));
    // Changes both bytes of the id, 0xABCD to 0xACCE, so each body travels under a different one.
    id = static_cast<std::uint16_t>(id + 0x0101);
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, RoundTripTest,
                         ::testing::Values(RoundTripCase{"Defaults", true, false, 0, 0},
                                           RoundTripCase{"BigEndian", false, false, 0, 0},
                                           RoundTripCase{"Compressed", true, true, 0, 0},
                                           RoundTripCase{"FlagAndMagic", true, false, 42,
                                                         0xCAFEBABE},
                                           RoundTripCase{"Everything", false, true, 127, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameLayoutTest, CompressionIsUsedOnlyWhenItShrinksTheBody) {
  pbproc_set_encode_compress(1);
  auto packed = Encode(Compressible(4096), 1, 1);
  ASSERT_TRUE(packed);
  EXPECT_LT(packed->size(), 1000u);
  EXPECT_EQ((*packed)[7] & 0x80, 0x80);
  auto random = Encode(Random(4096, 4), 1, 1);
  ASSERT_TRUE(random);
  // Random bytes do not shrink, so the body goes out as it is, behind the 8-byte head and with the
  // compression bit clear.
  EXPECT_EQ(random->size(), 8u + 4096u);
  EXPECT_EQ((*random)[7] & 0x80, 0);
}

TEST_F(FrameLayoutTest, CompressedFramesDecodeWhateverTheEncodeSetting) {
  pbproc_set_encode_compress(1);
  auto packed = Encode(Compressible(500), 9, 9);
  // Switched off before decoding, so only the frame's own compression bit can tell Decode to
  // unpack.
  pbproc_set_encode_compress(0);
  ASSERT_TRUE(packed);
  auto decoded = Decode(*packed);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->body, Compressible(500));
}

}  // namespace
}  // namespace vesktest
