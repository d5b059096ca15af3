#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "vesk/support/CryptographHelper.h"

namespace vesk {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Hex(std::string_view hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(
        static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

Bytes Pattern(std::size_t size, std::uint8_t seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>(seed + i * 31);
  }
  return bytes;
}

const Bytes kIv = Hex("000102030405060708090a0b0c0d0e0f");

void ExpectRuntimeError(const std::function<void()>& call, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "no error, expected: " << message;
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), message);
  }
}

// The CBC example vectors of NIST SP 800-38A, one per key size; the helper
// adds a full padding block after the four blocks.
struct NistCase {
  std::string key;
  std::string firstCipherBlocks;
};

TEST(CryptographHelperTest, MatchesTheNistCbcVectors) {
  const Bytes plain =
      Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
          "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const std::vector<NistCase> cases = {
      {"2b7e151628aed2a6abf7158809cf4f3c",
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
       "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
      {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
       "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
       "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
      {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
       "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
       "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
  };
  for (const NistCase& c : cases) {
    Bytes encrypted = CryptographHelper::Encrypt(plain, Hex(c.key), kIv);
    ASSERT_EQ(encrypted.size(), plain.size() + 16);
    EXPECT_EQ(Bytes(encrypted.begin(), encrypted.begin() + 64), Hex(c.firstCipherBlocks));
    EXPECT_EQ(CryptographHelper::Decrypt(encrypted, Hex(c.key), kIv), plain);
  }
}

TEST(CryptographHelperTest, RoundTripsEveryKeySizeAndLength) {
  for (std::size_t keyLength : {16u, 24u, 32u}) {
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 1023u, 1024u, 1025u, 5000u}) {
      Bytes key = Pattern(keyLength, 7);
      Bytes plain = Pattern(length, 3);
      Bytes encrypted = CryptographHelper::Encrypt(plain, key, kIv);
      EXPECT_EQ(encrypted.size(), (length / 16 + 1) * 16);
      EXPECT_EQ(CryptographHelper::Decrypt(encrypted, key, kIv), plain)
          << keyLength << " " << length;
    }
  }
}

TEST(CryptographHelperTest, EmptyInputGivesOnePaddingBlock) {
  Bytes encrypted = CryptographHelper::Encrypt({}, Pattern(16, 1), kIv);
  EXPECT_EQ(encrypted.size(), 16u);
  EXPECT_TRUE(CryptographHelper::Decrypt(encrypted, Pattern(16, 1), kIv).empty());
}

TEST(CryptographHelperTest, RejectsBadKeysIvsAndData) {
  const Bytes key = Pattern(16, 9);
  // Sixteen zero bytes encrypt to two blocks; the first alone decrypts to a
  // block ending in 0x00, which is no valid padding.
  Bytes zeros = CryptographHelper::Encrypt(Bytes(16, 0), key, kIv);
  Bytes badPadding(zeros.begin(), zeros.begin() + 16);

  ExpectRuntimeError([&] { CryptographHelper::Encrypt(Bytes(4), Pattern(15, 0), kIv); },
                     "Specified key is not a valid size for this algorithm.");
  ExpectRuntimeError([&] { CryptographHelper::Decrypt(zeros, Pattern(33, 0), kIv); },
                     "Specified key is not a valid size for this algorithm.");
  ExpectRuntimeError([&] { CryptographHelper::Decrypt(zeros, {}, kIv); },
                     "Specified key is not a valid size for this algorithm.");
  ExpectRuntimeError([&] { CryptographHelper::Encrypt(Bytes(4), key, Pattern(8, 0)); },
                     "Specified initialization vector (IV) does not match the block size for "
                     "this algorithm.");
  ExpectRuntimeError([&] { CryptographHelper::Decrypt(badPadding, key, kIv); },
                     "Padding is invalid and cannot be removed.");
  ExpectRuntimeError(
      [&] { CryptographHelper::Decrypt(Bytes(zeros.begin(), zeros.end() - 1), key, kIv); },
      "The input data is not a complete block.");
  ExpectRuntimeError([&] { CryptographHelper::Decrypt({}, key, kIv); },
                     "Padding is invalid and cannot be removed.");
}

TEST(CryptographHelperTest, CryptStringStripsPaddingAndReplacesSlashes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a", "YQ"},               // "YQ=="
      {"ab", "YWI"},             // "YWI="
      {"abc", "YWJj"},           // no padding
      {"???", "Pz8-"},           // "Pz8/"
      {"\xc3\xbf\xff", "w7--"},  // "w7//"
      {"\xe4\xbd\xa0\xe5\xa5\xbd", "5L2g5aW9"},
      {"", ""},
  };
  for (const auto& [source, expected] : cases) {
    EXPECT_EQ(CryptographHelper::CryptString(source), expected) << source;
  }
}

}  // namespace
}  // namespace vesk
