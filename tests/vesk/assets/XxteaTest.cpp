#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ExpectError.h"
#include "vesk/assets/Xxtea.h"
#include "vesk/support/Base64.h"

namespace vesk {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The published example of the corrected block TEA with the length word:
// key "1234567890" (zero-padded to 16 bytes), UTF-8 text.
TEST(XxteaTest, MatchesThePublishedExample) {
  const auto plain = Bytes("Hello World! 你好，中国！");
  const auto enciphered = Xxtea::Encrypt(plain, "1234567890");
  EXPECT_EQ(Base64::Encode(enciphered), "QncB1C0rHQoZ1eRiPM4dsZtRi9pNrp7sqvX76cFXvrrIHXL6");
  EXPECT_EQ(Xxtea::Decrypt(enciphered, "1234567890"), plain);
}

TEST(XxteaTest, RoundTripsEveryLengthAndTheKeyRule) {
  for (std::size_t length = 0; length < 70; ++length) {
    std::vector<std::uint8_t> plain(length);
    for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const auto enciphered = Xxtea::Encrypt(plain, "vk7q2m");
    EXPECT_EQ(enciphered.size(), length == 0 ? 0 : ((length + 3) / 4 + 1) * 4);
    EXPECT_EQ(Xxtea::Decrypt(enciphered, "vk7q2m"), plain) << length;
    // A key of 16 bytes and more: only the first 16 count.
    EXPECT_EQ(Xxtea::Encrypt(plain, "0123456789abcdefIGNORED"),
              Xxtea::Encrypt(plain, "0123456789abcdef"));
    // Zero-padding: a short key equals itself padded with zero bytes.
    EXPECT_EQ(Xxtea::Encrypt(plain, std::string("vk7q2m\0\0", 8)), enciphered);
  }
}

TEST(XxteaTest, RefusesDataThatIsNotEncipheredWithTheKey) {
  const auto enciphered = Xxtea::Encrypt(Bytes("the start-up archive"), "vk7q2m");
  vesktest::ExpectError<std::runtime_error>([&] { Xxtea::Decrypt(enciphered, "other1"); },
                                            "The data does not decipher with this key.");
  vesktest::ExpectError<std::runtime_error>(
      [&] { Xxtea::Decrypt(Bytes("12345"), "vk7q2m"); },
      "The enciphered data is not a whole number of 32-bit words.");
  EXPECT_TRUE(Xxtea::Decrypt({}, "vk7q2m").empty());
}

}  // namespace
}  // namespace vesk
