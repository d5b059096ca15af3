/*
 * Enciphers and deciphers byte buffers in place as arrays of 32-bit words. Encrypt packs the bytes
 * with ToWords, adds the length as a last word, runs EncryptWords and unpacks with ToBytes.
 * Decrypt takes the same path backwards and uses the recovered length word both to check the
 * result and to cut off the padding. Mix is shared by both directions, so they stay inverse only
 * while its arguments match.
 */
#include "vesk/assets/Xxtea.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace vesk {
namespace {

// The standard XXTEA round increment. It is odd, which the loop in DecryptWords relies on.
constexpr std::uint32_t kDelta = 0x9E3779B9;
using Key = std::array<std::uint32_t, 4>;

std::uint32_t ReadWord(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void WriteWord(std::uint8_t* bytes, std::uint32_t word) {
  bytes[0] = static_cast<std::uint8_t>(word);
  bytes[1] = static_cast<std::uint8_t>(word >> 8);
  bytes[2] = static_cast<std::uint8_t>(word >> 16);
  bytes[3] = static_cast<std::uint8_t>(word >> 24);
}

Key MakeKey(std::string_view text) {
  std::array<std::uint8_t, 16> bytes{};
  std::memcpy(bytes.data(), text.data(), std::min<std::size_t>(text.size(), bytes.size()));
  return {ReadWord(&bytes[0]), ReadWord(&bytes[4]), ReadWord(&bytes[8]), ReadWord(&bytes[12])};
}

// Words from bytes, the last one zero-padded.
std::vector<std::uint32_t> ToWords(std::span<const std::uint8_t> bytes, std::size_t extra) {
  // Five bytes need two data words, and the extra word Encrypt asks for makes three.
  std::vector<std::uint32_t> words((bytes.size() + 3) / 4 + extra, 0);
  std::size_t whole = bytes.size() / 4;
  for (std::size_t i = 0; i < whole; ++i) words[i] = ReadWord(bytes.data() + 4 * i);
  for (std::size_t i = whole * 4; i < bytes.size(); ++i) {
    words[whole] |= static_cast<std::uint32_t>(bytes[i]) << (8 * (i % 4));
  }
  return words;
}

std::vector<std::uint8_t> ToBytes(const std::vector<std::uint32_t>& words, std::size_t length) {
  std::vector<std::uint8_t> bytes(words.size() * 4);
  for (std::size_t i = 0; i < words.size(); ++i) WriteWord(bytes.data() + 4 * i, words[i]);
  // Whole words are written first, so the buffer starts at full size and is then cut to length,
  // dropping the padding bytes.
  bytes.resize(length);
  return bytes;
}

inline std::uint32_t Mix(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::size_t p,
                         std::uint32_t e, const Key& key) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

void EncryptWords(std::vector<std::uint32_t>& v, const Key& key) {
  const std::size_t n = v.size();
  if (n < 2) return;
  // Short buffers get more rounds: 32 for two words, falling to 6 from 53 words up.
  std::uint32_t rounds = static_cast<std::uint32_t>(6 + 52 / n);
  std::uint32_t sum = 0;
  std::uint32_t z = v[n - 1];
  while (rounds-- > 0) {
    sum += kDelta;
    const std::uint32_t e = (sum >> 2) & 3;
    std::size_t p = 0;
    for (; p < n - 1; ++p) {
      const std::uint32_t y = v[p + 1];
      z = v[p] += Mix(sum, y, z, p, e, key);
    }
    // The loop leaves p at n - 1, and the last word's right neighbour wraps round to v[0], already
    // changed in this round.
    const std::uint32_t y = v[0];
    z = v[n - 1] += Mix(sum, y, z, p, e, key);
  }
}

void DecryptWords(std::vector<std::uint32_t>& v, const Key& key) {
  const std::size_t n = v.size();
  if (n < 2) return;
  const std::uint32_t rounds = static_cast<std::uint32_t>(6 + 52 / n);
  std::uint32_t sum = rounds * kDelta;
  std::uint32_t y = v[0];
  // Since kDelta is odd, sum reaches zero modulo 2^32 after exactly the chosen number of rounds
  // and not before.
  while (sum != 0) {
    const std::uint32_t e = (sum >> 2) & 3;
    std::size_t p = n - 1;
    // Words are undone from last to first, so each sees its neighbours as they were when it was
    // enciphered.
    for (; p > 0; --p) {
      const std::uint32_t z = v[p - 1];
      y = v[p] -= Mix(sum, y, z, p, e, key);
    }
    const std::uint32_t z = v[n - 1];
    y = v[0] -= Mix(sum, y, z, p, e, key);
    sum -= kDelta;
  }
}

}  // namespace

std::vector<std::uint8_t> Xxtea::Encrypt(std::span<const std::uint8_t> plain,
                                         std::string_view key) {
  if (plain.empty()) return {};
  if (plain.size() > 0xFFFFFFFFu) throw std::runtime_error("The data is too long to encipher.");
  std::vector<std::uint32_t> words = ToWords(plain, 1);
  // Set before EncryptWords, so the length is enciphered along with the data.
  words.back() = static_cast<std::uint32_t>(plain.size());
  EncryptWords(words, MakeKey(key));
  return ToBytes(words, words.size() * 4);
}

std::vector<std::uint8_t> Xxtea::Decrypt(std::span<const std::uint8_t> enciphered,
                                         std::string_view key) {
  if (enciphered.empty()) return {};
  if (enciphered.size() % 4 != 0) {
    throw std::runtime_error("The enciphered data is not a whole number of 32-bit words.");
  }
  std::vector<std::uint32_t> words = ToWords(enciphered, 0);
  DecryptWords(words, MakeKey(key));
  const std::size_t room = (words.size() - 1) * 4;
  const std::size_t length = words.back();
  // The length must fall within the last data word: with two data words room is 8, so 5 to 8 pass
  // while 4 and 9 are refused.
  if (length > room || length + 3 < room) {
    throw std::runtime_error("The data does not decipher with this key.");
  }
  words.pop_back();
  return ToBytes(words, length);
}

}  // namespace vesk
