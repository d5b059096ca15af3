/*
 * Pins down the byte format that FileHelper and the four header records share, and how it behaves
 * at its limits. Integers are four bytes, low byte first; strings, byte arrays and floats carry
 * such an integer as a byte count in front. Nothing in the stream marks types or fields, so values
 * must be read in the order they were written. Data that ends early is read leniently as -1, true,
 * or whatever bytes arrived. A missing stream makes writes return false and reads throw, while a
 * stream that fails makes both throw.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "support/ExpectError.h"
#include "vesk/assets/AssetHeader.h"
#include "vesk/assets/DepHeader.h"
#include "vesk/assets/FileHeader.h"
#include "vesk/assets/FileHelper.h"
#include "vesk/assets/TypeHeader.h"

namespace vesk {
namespace {

using vesktest::ExpectError;
using Bytes = std::vector<std::uint8_t>;

// Conversion to an unsigned byte wraps modulo 256, so characters of 0x80 and above keep their bits
// even where char is signed.
Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string TextOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Takes nothing: every write fails, as on a full disk.
class RefusingBuffer : public std::streambuf {
 protected:
  // No put area is set, so each character written ends up here, and the eof result makes the
  // stream count the write as failed.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

// Every read fails with an I/O error, which is not the end of the data.
class BrokenBuffer : public std::streambuf {
 protected:
  // The read functions of std::istream catch this and set badbit, whereas the plain end of data
  // sets eofbit. That difference is what lets a reader tell the two apart.
  int_type underflow() override { throw std::ios_base::failure("device gone"); }
};

TEST(FileHelperTest, WritesEachPrimitiveAsItsBytes) {
  struct Case {
    const char* what;
    std::function<bool(std::ostream*)> write;
    // The whole output, including the byte count in front where there is one.
    Bytes expected;
  };
  // Low byte first, -2 is 0xFFFFFFFE and becomes FE FF FF FF. A float is stored like a byte array
  // of length 4 holding its IEEE 754 bits: 1.0f is 0x3F800000, giving 04 00 00 00 and then 00 00
  // 80 3F. A string without data is written like an empty one, as a count of 0.
  const std::vector<Case> cases = {
      {"int -2", [](auto* s) { return FileHelper::WriteInt(s, -2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"int 0x12345678",
       [](auto* s) { return FileHelper::WriteInt(s, 0x12345678); },
       {0x78, 0x56, 0x34, 0x12}},
      {"int min",
       [](auto* s) { return FileHelper::WriteInt(s, std::numeric_limits<std::int32_t>::min()); },
       {0x00, 0x00, 0x00, 0x80}},
      {"empty string", [](auto* s) { return FileHelper::WriteString(s, ""); }, {0, 0, 0, 0}},
      {"missing string",
       [](auto* s) { return FileHelper::WriteString(s, std::string_view()); },
       {0, 0, 0, 0}},
      {"abc",
       [](auto* s) { return FileHelper::WriteString(s, "abc"); },
       {0x03, 0, 0, 0, 0x61, 0x62, 0x63}},
      {"counts bytes, not letters",
       [](auto* s) { return FileHelper::WriteString(s, "\xE5\x9B\xBE"); },
       {0x03, 0, 0, 0, 0xE5, 0x9B, 0xBE}},
      {"no bytes", [](auto* s) { return FileHelper::WriteBytes(s, Bytes{}); }, {0, 0, 0, 0}},
      {"two bytes",
       [](auto* s) {
         return FileHelper::WriteBytes(s, Bytes{0x01, 0xFF});
       },
       {0x02, 0, 0, 0, 0x01, 0xFF}},
      {"float 1",
       [](auto* s) { return FileHelper::WriteFloat(s, 1.0f); },
       {0x04, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F}},
      {"float -2.5",
       [](auto* s) { return FileHelper::WriteFloat(s, -2.5f); },
       {0x04, 0, 0, 0, 0x00, 0x00, 0x20, 0xC0}},
      {"true", [](auto* s) { return FileHelper::WriteBool(s, true); }, {0x01}},
      {"false", [](auto* s) { return FileHelper::WriteBool(s, false); }, {0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new stream for each case, so the output holds that one value and nothing before it.
    std::ostringstream out;
    EXPECT_TRUE(c.write(&out));
    EXPECT_EQ(BytesOf(out.str()), c.expected);
  }
}

TEST(FileHelperTest, WritesWithoutAStreamAreFalse) {
  EXPECT_FALSE(FileHelper::WriteInt(nullptr, 1));
  EXPECT_FALSE(FileHelper::WriteString(nullptr, "abc"));
  // Even an empty string has a count to write, so without a stream it is false too.
  EXPECT_FALSE(FileHelper::WriteString(nullptr, ""));
  EXPECT_FALSE(FileHelper::WriteBytes(nullptr, Bytes{1}));
  EXPECT_FALSE(FileHelper::WriteFloat(nullptr, 1.0f));
  EXPECT_FALSE(FileHelper::WriteBool(nullptr, true));
}

// Unlike the writes, which return false, the reads throw. Their return values could not show the
// fault, since -1, an empty string and true are also what the end of the data gives.
TEST(FileHelperTest, ReadsWithoutAStreamAreAnError) {
  const std::vector<std::function<void()>> reads = {
      [] { FileHelper::ReadInt(nullptr); }, [] { FileHelper::ReadString(nullptr); },
      [] { FileHelper::ReadBytes(nullptr); }, [] { FileHelper::ReadBool(nullptr); }};
  for (const auto& read : reads) {
    ExpectError<std::invalid_argument>(read, "No stream to read from");
  }
}

TEST(FileHelperTest, ReadsIntegersAndMissingBytesReadAsMinusOne) {
  struct Case {
    Bytes bytes;
    std::int32_t expected;
  };
  // A missing byte counts as -1, whose bits are all ones. With no bytes the result is therefore
  // -1, the same as a stored -1. With only 01 02 present the upper half is filled with ones, which
  // gives 0xFFFF0201, or -65023.
  const std::vector<Case> cases = {
      {{0xFE, 0xFF, 0xFF, 0xFF}, -2},
      {{0x78, 0x56, 0x34, 0x12}, 0x12345678},
      {{0x00, 0x00, 0x00, 0x80}, std::numeric_limits<std::int32_t>::min()},
      {{}, -1},
      // b0 | b1 << 8 | (-1) << 16 | (-1) << 24
      {{0x01, 0x02}, static_cast<std::int32_t>(0xFFFF0201u)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    std::istringstream in(TextOf(c.bytes));
    EXPECT_EQ(FileHelper::ReadInt(&in), c.expected);
  }
}

TEST(FileHelperTest, ReadsStringsUpToTheBytesThere) {
  struct Case {
    Bytes bytes;
    std::string expected;
  };
  // The count is an upper limit, not a promise: a count of 10 with four bytes behind it gives
  // those four. Counts of -1 and -2 give an empty string although an 'a' follows, and so does a
  // stream with no bytes.
  const std::vector<Case> cases = {
      {{0x03, 0, 0, 0, 'a', 'b', 'c'}, "abc"},
      {{0x03, 0, 0, 0, 0xE5, 0x9B, 0xBE}, "\xE5\x9B\xBE"},
      {{0, 0, 0, 0}, ""},
      {{0xFF, 0xFF, 0xFF, 0xFF, 'a'}, ""},
      {{0xFE, 0xFF, 0xFF, 0xFF, 'a'}, ""},
      {{0x0A, 0, 0, 0, 'a', 'b', 'c', 'd'}, "abcd"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    std::istringstream in(TextOf(c.bytes));
    EXPECT_EQ(FileHelper::ReadString(&in), c.expected);
  }
}

TEST(FileHelperTest, ReadsByteArraysUpToTheBytesThere) {
  struct Case {
    Bytes bytes;
    // No value stands for a count of zero or below, as well as for a stream with no count at all.
    std::optional<Bytes> expected;
  };
  // An empty array written by WriteBytes is a count of 0, so it reads back as no value rather than
  // as an empty array. In the second case the count of 2 ends the array before the byte 7.
  const std::vector<Case> cases = {
      {{0x0A, 0, 0, 0, 1, 2, 3, 4}, Bytes{1, 2, 3, 4}},
      {{0x02, 0, 0, 0, 9, 8, 7}, Bytes{9, 8}},
      {{0, 0, 0, 0}, std::nullopt},
      {{0xFE, 0xFF, 0xFF, 0xFF, 1}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    std::istringstream in(TextOf(c.bytes));
    EXPECT_EQ(FileHelper::ReadBytes(&in), c.expected);
  }
}

TEST(FileHelperTest, ReadsBooleansAndTheEndReadsAsTrue) {
  struct Case {
    Bytes bytes;
    bool expected;
  };
  // Not just 1 but also 7 reads as true. So does the end of the data, which means a flag cut off
  // the end cannot be told from one written as true.
  const std::vector<Case> cases = {{{0x00}, false}, {{0x01}, true}, {{0x07}, true}, {{}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    std::istringstream in(TextOf(c.bytes));
    EXPECT_EQ(FileHelper::ReadBool(&in), c.expected);
  }
}

TEST(FileHelperTest, ALyingCountAllocatesOnlyWhatArrives) {
  // The count reads as 0x7FFFFFFF, or 2147483647, while only three bytes follow it.
  const std::string lying = std::string("\xFF\xFF\xFF\x7F", 4) + "xyz";
  std::istringstream text(lying);
  auto str = FileHelper::ReadString(&text);
  EXPECT_EQ(str, "xyz");
  // Staying below 1 MiB (1 << 20 bytes) shows that the buffer grew with the data and was not sized
  // from the count.
  EXPECT_LT(str.capacity(), 1u << 20);

  std::istringstream bytes(lying);
  auto array = FileHelper::ReadBytes(&bytes);
  // Must stop the test on failure, because the lines below dereference the optional.
  ASSERT_TRUE(array.has_value());
  EXPECT_EQ(*array, BytesOf("xyz"));
  EXPECT_LT(array->capacity(), 1u << 20);
}

TEST(FileHelperTest, LongValuesReadBackWhole) {
  std::string longText(300'000, 'q');
  // One differing letter in the middle makes a lost, repeated or misplaced piece visible, which a
  // run of equal letters would hide.
  longText[150'000] = 'm';
  Bytes longBytes(200'001, 0xAB);
  std::ostringstream out;
  FileHelper::WriteString(&out, longText);
  FileHelper::WriteBytes(&out, longBytes);
  std::istringstream in(out.str());
  EXPECT_EQ(FileHelper::ReadString(&in), longText);
  // This also proves that the string read ended exactly after its 300,000 bytes, since the array's
  // count comes right behind them.
  EXPECT_EQ(FileHelper::ReadBytes(&in), longBytes);
}

TEST(FileHelperTest, ValuesReadBackInTheOrderWritten) {
  std::ostringstream out;
  FileHelper::WriteInt(&out, -7);
  FileHelper::WriteBool(&out, false);
  // The accented letter takes two bytes, so the count written is 6 for five letters.
  FileHelper::WriteString(&out, "na\xC3\xAFve");
  FileHelper::WriteFloat(&out, 0.5f);
  FileHelper::WriteBool(&out, true);
  FileHelper::WriteBytes(&out, Bytes{0, 255});
  std::istringstream in(out.str());
  EXPECT_EQ(FileHelper::ReadInt(&in), -7);
  EXPECT_FALSE(FileHelper::ReadBool(&in));
  EXPECT_EQ(FileHelper::ReadString(&in), "na\xC3\xAFve");
  // The float is read back as a byte array: its count of 4 is consumed and the bits of 0.5f,
  // 0x3F000000, come out low byte first.
  EXPECT_EQ(FileHelper::ReadBytes(&in), (Bytes{0x00, 0x00, 0x00, 0x3F}));
  EXPECT_TRUE(FileHelper::ReadBool(&in));
  EXPECT_EQ(FileHelper::ReadBytes(&in), (Bytes{0, 255}));
  // Nothing is left over, so each read took exactly the bytes its write had put there.
  EXPECT_EQ(in.peek(), std::istringstream::traits_type::eof());
}

TEST(FileHelperTest, AStreamThatFailsAWriteIsAnError) {
  RefusingBuffer refusing;
  const std::vector<std::function<void(std::ostream*)>> writes = {
      [](auto* s) { FileHelper::WriteInt(s, 1); },
      [](auto* s) { FileHelper::WriteString(s, "abc"); },
      [](auto* s) { FileHelper::WriteBytes(s, Bytes{1}); },
      [](auto* s) { FileHelper::WriteFloat(s, 1.0f); },
      [](auto* s) { FileHelper::WriteBool(s, true); }};
  for (const auto& write : writes) {
    // A new stream for each write, because the error state of a failed stream stays set and would
    // make the next case fail for the wrong reason. The buffer holds no state and can be shared.
    std::ostream out(&refusing);
    ExpectError<std::runtime_error>([&] { write(&out); }, "Cannot write to the stream");
  }
}

TEST(FileHelperTest, AStreamThatFailsAReadIsAnErrorNotTheEnd) {
  BrokenBuffer broken;
  const std::vector<std::function<void(std::istream*)>> reads = {
      [](auto* s) { FileHelper::ReadInt(s); }, [](auto* s) { FileHelper::ReadString(s); },
      [](auto* s) { FileHelper::ReadBytes(s); }, [](auto* s) { FileHelper::ReadBool(s); }};
  for (const auto& read : reads) {
    // As with the writes, a new stream keeps one case's error state out of the next.
    std::istream in(&broken);
    ExpectError<std::runtime_error>([&] { read(&in); }, "Cannot read from the stream");
  }
}

TEST(FileHelperTest, RecordsWriteTheirFieldsInOrder) {
  std::ostringstream out;
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_TRUE((FileHeader{"AB", 5, 2}).Save(&out));
  EXPECT_TRUE((TypeHeader{"T", -1, 3}).Save(&out));
  EXPECT_TRUE((AssetHeader{"f", "o", 7, 9, "m", 1}).Save(&out));
  EXPECT_TRUE((DepHeader{"g", "", 4, "d"}).Save(&out));
  // The records follow each other without padding or separators: 14, 13, 27 and 18 bytes, 72 in
  // all. The empty second string of the dependency header still takes the four bytes of its count.
  const Bytes expected = {
      2, 0, 0, 0, 'A', 'B',  5,    0,    0,    0,   2, 0, 0, 0,                 // file header
      1, 0, 0, 0, 'T', 0xFF, 0xFF, 0xFF, 0xFF, 3,   0, 0, 0,                    // type header
      1, 0, 0, 0, 'f', 1,    0,    0,    0,    'o', 7, 0, 0, 0, 9, 0, 0, 0,     // asset header
      1, 0, 0, 0, 'm', 1,    0,    0,    0,                                     //
      1, 0, 0, 0, 'g', 0,    0,    0,    0,    4,   0, 0, 0, 1, 0, 0, 0, 'd'};  // dependency header
  EXPECT_EQ(BytesOf(out.str()), expected);
}

TEST(FileHelperTest, RecordsReadBackWhatTheyWrote) {
  // The values cover what a careless format would lose: empty strings, a zero, a negative number
  // and text of several bytes per letter.
  const FileHeader file{"AssetBundles", 123456, 4};
  const TypeHeader type{"\xE7\xBA\xB9\xE7\x90\x86", 0, 17};
  const AssetHeader asset{"ui/main.zpk", "Button", -3, 2048, "0123456789abcdef0123456789abcdef", 2};
  const DepHeader dep{"", "atlas", 64, ""};
  std::ostringstream out;
  file.Save(&out);
  type.Save(&out);
  asset.Save(&out);
  dep.Save(&out);
  std::istringstream in(out.str());
  FileHeader fileBack;
  TypeHeader typeBack;
  AssetHeader assetBack;
  DepHeader depBack;
  // The loads must follow the order of the saves, since no record says which kind it is.
  fileBack.Load(&in);
  typeBack.Load(&in);
  assetBack.Load(&in);
  depBack.Load(&in);
  EXPECT_EQ(fileBack, file);
  EXPECT_EQ(typeBack, type);
  EXPECT_EQ(assetBack, asset);
  EXPECT_EQ(depBack, dep);
}

TEST(FileHelperTest, RecordsWithoutAStreamSaveNothing) {
  EXPECT_FALSE(FileHeader{}.Save(nullptr));
  EXPECT_FALSE(TypeHeader{}.Save(nullptr));
  EXPECT_FALSE(AssetHeader{}.Save(nullptr));
  EXPECT_FALSE(DepHeader{}.Save(nullptr));
}

TEST(FileHelperTest, ARecordAtTheEndReadsEmptyStringsAndMinusOne) {
  std::istringstream in;
  // Filled with other values first, so the result shows that Load overwrites each field and does
  // not leave old content behind when the data is missing.
  AssetHeader asset{"f", "o", 1, 2, "m", 3};
  asset.Load(&in);
  EXPECT_EQ(asset, (AssetHeader{"", "", -1, -1, "", -1}));
}

}  // namespace
}  // namespace vesk
