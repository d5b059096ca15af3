/*
 * Tests the C++ wrapper around the pbproc codec library: where it looks for the library, what it
 * reports when loading fails, and how frames and refusals come back to the caller. The library
 * path and codec options are static state shared by the whole process, so the fixture resets them
 * before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ExpectError.h"
#include "vesk/net/game/PbprocLibrary.h"
#include "vesk/net/game/api.h"

namespace vesktest {
namespace {

using Bytes = std::vector<std::uint8_t>;
using vesk::pbproc::api;
using vesk::pbproc::PbprocLibrary;

class ApiTest : public ::testing::Test {
 protected:
  ApiTest() { Defaults(); }
  ~ApiTest() override { Defaults(); }

  // The path goes first because the setters below call into the library and would throw if a test
  // had left a missing one configured.
  static void Defaults() {
    api::SetLibraryPath(VESK_PBPROC_LIBRARY);
    api::pbproc_set_little_endian(1);
    api::pbproc_set_expected_flag(0);
    api::pbproc_set_encode_compress(0);
    api::pbproc_set_magic_code(0);
  }
};

TEST_F(ApiTest, SearchOrderIsTheSettingAloneOrBesideTheProgramThenTheLoader) {
  // Resolves to the running test binary, so the expected folder is right wherever the build put
  // it.
  const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  EXPECT_EQ(PbprocLibrary::SearchOrder("/opt/codec/libpbproc.so"),
            std::vector<std::string>{"/opt/codec/libpbproc.so"});
  EXPECT_EQ(PbprocLibrary::SearchOrder(""),
            (std::vector<std::string>{(program / "libpbproc.so").string(), "libpbproc.so"}));
}

TEST_F(ApiTest, LoadsFromTheSetting) {
  EXPECT_EQ(api::LoadedFrom(), VESK_PBPROC_LIBRARY);
  EXPECT_EQ(api::LibraryPath(), VESK_PBPROC_LIBRARY);
}

TEST_F(ApiTest, MissingLibraryIsAnErrorNamingThePlaceTried) {
  api::SetLibraryPath("/nonexistent/libpbproc.so");
  ExpectError<std::runtime_error>(
      [] { api::encode(Bytes{1}, 1, 1); },
      "libpbproc not found: /nonexistent/libpbproc.so: cannot open shared object file: No such "
      "file or directory");
  // Every call, not only the first.
  ExpectError<std::runtime_error>([] { api::pbproc_set_magic_code(1); },
                                  ::testing::StartsWith("libpbproc not found: "));
  // A failed load is not final: setting a usable path makes the next call work.
  api::SetLibraryPath(VESK_PBPROC_LIBRARY);
  EXPECT_TRUE(api::encode(Bytes{1}, 1, 1));
}

TEST_F(ApiTest, LibraryWithoutTheFunctionsIsAnErrorNamingThem) {
  // This library loads but has none of the codec's functions, and the error lists all seven
  // although only one was called.
  api::SetLibraryPath("libc.so.6");
  ExpectError<std::runtime_error>(
      [] { api::pbproc_delete_array(nullptr); },
      "libc.so.6 lacks pbproc_encode, pbproc_decode, pbproc_set_little_endian, "
      "pbproc_set_expected_flag, pbproc_set_encode_compress, pbproc_set_magic_code, "
      "pbproc_delete_array");
}

TEST_F(ApiTest, EncodeAndDecodeCopyTheCodecsBytes) {
  const Bytes body = {'h', 'i'};
  const auto frame = api::encode(body, 1001, 1);
  ASSERT_TRUE(frame);
  // After the 0x1C byte come the body length 2 (02 00), id 1001 = 0x03E9 (E9 03), index 1 (01 00),
  // a zero flag byte and the body.
  EXPECT_EQ(*frame, (Bytes{0x1C, 0x02, 0x00, 0xE9, 0x03, 0x01, 0x00, 0x00, 'h', 'i'}));
  std::uint16_t id = 0;
  std::uint16_t index = 0;
  EXPECT_EQ(api::decode(*frame, id, index), body);
  EXPECT_EQ(id, 1001);
  EXPECT_EQ(index, 1);
}

TEST_F(ApiTest, RefusalsAreNothingAndAnEmptyBodyIsEmpty) {
  EXPECT_FALSE(api::encode(Bytes(65536, 0), 1, 1));
  std::uint16_t id = 0;
  std::uint16_t index = 0;
  // The header announces five body bytes and none follow, so decode returns nothing.
  EXPECT_FALSE(api::decode(Bytes{0x1C, 0x05, 0x00, 1, 0, 1, 0, 0}, id, index));
  const auto empty = api::decode(*api::encode({}, 4, 5), id, index);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_EQ(id, 4);
  EXPECT_EQ(index, 5);
}

TEST_F(ApiTest, SettersReachTheLibrary) {
  api::pbproc_set_little_endian(0);
  api::pbproc_set_expected_flag(2);
  api::pbproc_set_magic_code(0xA1B2C3D4);
  const auto frame = api::encode(Bytes{'x'}, 0x0102, 0x0304);
  api::pbproc_set_little_endian(1);
  api::pbproc_set_expected_flag(0);
  api::pbproc_set_magic_code(0);
  ASSERT_TRUE(frame);
  // Id and index are now high byte first, while the length stays low byte first. It is 5 because
  // the four magic code bytes count along with the one body byte.
  EXPECT_EQ(*frame,
            (Bytes{0x1C, 0x05, 0x00, 0x01, 0x02, 0x03, 0x04, 0x02, 0xA1, 0xB2, 0xC3, 0xD4, 'x'}));
}

}  // namespace
}  // namespace vesktest
