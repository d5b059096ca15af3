/*
 * Turns RSA keys into RSAKeyValue XML and back, and runs text through the held key with Base64
 * ciphertext. One table of element names drives both directions, so writing and reading agree on
 * names, order and on which entries are public. Encrypting, decrypting and exporting use the key
 * without testing that there is one, so an object made by the private constructor must load its
 * XML first, and a moved-from object needs a new key.
 */
#include "vesk/support/RSAHelper.h"

#include <algorithm>
#include <array>
#include <pugixml.hpp>
#include <stdexcept>
#include <vector>

#include "vesk/support/Base64.h"
#include "vesk/support/openssl/RsaKey.h"

namespace vesk {

namespace {

// One XML element per key parameter, in parameter order. Private parameters
// are written zero-padded to the width other RSAKeyValue readers expect.
enum class Width { Natural, Modulus, HalfModulus };
struct KeyElement {
  const char* name;
  Width width;
};
// KeyXml casts an index into this table to RsaKey::Parameter, and SetKeyXml passes values on in
// the same order, so entries must not be reordered here alone. The first kPublicParameters entries
// are the public ones.
constexpr std::array<KeyElement, RsaKey::kParameters> kKeyElements{{
    {"Modulus", Width::Natural},
    {"Exponent", Width::Natural},
    {"P", Width::HalfModulus},
    {"Q", Width::HalfModulus},
    {"DP", Width::HalfModulus},
    {"DQ", Width::HalfModulus},
    {"InverseQ", Width::HalfModulus},
    {"D", Width::Modulus},
}};

// SHA-1 OAEP spends 2 * 20 + 2 bytes of every block, PKCS#1 v1.5 11.
constexpr int kOaepOverhead = 42;
constexpr int kPkcs1Overhead = 11;

[[noreturn]] void InvalidXml(const std::string& reason) {
  throw std::runtime_error("Invalid RSA key XML: " + reason);
}

std::string ValueText(std::vector<std::uint8_t> bytes, Width width, int modulusBytes) {
  std::size_t length = bytes.size();
  if (width == Width::Modulus) {
    length = std::max(length, static_cast<std::size_t>(modulusBytes));
  } else if (width == Width::HalfModulus) {
    length = std::max(length, static_cast<std::size_t>((modulusBytes + 1) / 2));
  }
  // The values are big-endian, so zeros in front do not change the number. With a 256-byte
  // modulus, a 255-byte D gets one zero and P is filled up to 128 bytes. The maximum above keeps
  // this count from going below zero, and a longer value stays uncut.
  bytes.insert(bytes.begin(), length - bytes.size(), 0);
  return Base64::Encode(bytes);
}

std::vector<std::uint8_t> ReadValue(const pugi::xml_node& root, const char* element) {
  pugi::xml_node node = root.child(element);
  if (!node) {
    InvalidXml(std::string("missing ") + element);
  }
  std::vector<std::uint8_t> bytes;
  // The decoder's exception is replaced by one that names the element at fault.
  try {
    bytes = Base64::Decode(node.child_value());
  } catch (const std::invalid_argument&) {
    InvalidXml(std::string(element) + " is not valid Base64");
  }
  if (bytes.empty()) {
    InvalidXml(std::string(element) + " is empty");
  }
  return bytes;
}

// Public-key XML carries none of the private elements; a text with some of
// them must carry them all.
bool HasPrivateElements(const pugi::xml_node& root) {
  return std::any_of(kKeyElements.begin() + RsaKey::kPublicParameters, kKeyElements.end(),
                     [&](const KeyElement& element) { return root.child(element.name); });
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

RSAHelper::RSAHelper() = default;

RSAHelper::RSAHelper(RsaKey key) : provider_(std::make_unique<RsaKey>(std::move(key))) {}

// The destructor and moves are defaulted here, where RsaKey is complete, because unique_ptr must
// be able to delete it.
RSAHelper::~RSAHelper() = default;
RSAHelper::RSAHelper(RSAHelper&& other) noexcept = default;
RSAHelper& RSAHelper::operator=(RSAHelper&& other) noexcept = default;

RSAHelper RSAHelper::Create() { return RSAHelper(RsaKey::Generate()); }

RSAHelper RSAHelper::Create(int keysize) { return RSAHelper(RsaKey::Generate(keysize)); }

std::string RSAHelper::GetPrivateKey() const {
  if (!HasPrivateKey()) {
    throw std::runtime_error("The RSA key has no private part.");
  }
  return KeyXml(true);
}

std::string RSAHelper::GetPublicKey() const { return KeyXml(false); }

void RSAHelper::SetPrivateKey(std::string_view xml) { SetKeyXml(xml, true); }

void RSAHelper::SetPublicKey(std::string_view xml) { SetKeyXml(xml, false); }

std::string RSAHelper::Encrypt(std::string_view raw, bool fOAEP) const {
  // A 2048-bit key has 256-byte blocks, which leaves 214 bytes of text with OAEP and 245 with
  // PKCS#1 v1.5. The floor of 0 matters for tiny keys: a negative limit would become a huge number
  // in the unsigned comparison below.
  int limit = std::max(provider_->Bytes() - (fOAEP ? kOaepOverhead : kPkcs1Overhead), 0);
  if (raw.size() > static_cast<std::size_t>(limit)) {
    throw std::runtime_error("The text is too long for the RSA key: at most " +
                             std::to_string(limit) + " bytes.");
  }
  return Base64::Encode(provider_->Encrypt(Bytes(raw), fOAEP));
}

std::string RSAHelper::Decrypt(std::string_view raw, bool fOAEP) const {
  // This test comes before the Base64 decoding, so a public-only key gives the empty text even for
  // malformed input.
  if (!HasPrivateKey()) {
    return {};
  }
  std::vector<std::uint8_t> plain = provider_->Decrypt(Base64::Decode(raw), fOAEP);
  return std::string(plain.begin(), plain.end());
}

std::string RSAHelper::EncryptToBase64(std::string_view public_key_xml, std::string_view raw,
                                       bool fOAEP) {
  RSAHelper helper;
  helper.SetPublicKey(public_key_xml);
  return helper.Encrypt(raw, fOAEP);
}

// Here raw is the Base64 ciphertext and the result is the plain text. XML without private elements
// is accepted and gives the empty text.
std::string RSAHelper::DecryptToBase64(std::string_view private_key_xml, std::string_view raw,
                                       bool fOAEP) {
  RSAHelper helper;
  helper.SetPrivateKey(private_key_xml);
  return helper.Decrypt(raw, fOAEP);
}

bool RSAHelper::HasPrivateKey() const { return provider_->HasPrivate(); }

int RSAHelper::KeySize() const { return provider_->Bits(); }

std::string RSAHelper::KeyXml(bool includePrivate) const {
  const int count = includePrivate ? RsaKey::kParameters : RsaKey::kPublicParameters;
  std::string xml = "<RSAKeyValue>";
  for (int i = 0; i < count; ++i) {
    const KeyElement& element = kKeyElements[i];
    auto value = provider_->Value(static_cast<RsaKey::Parameter>(i));
    if (!value) {
      throw std::runtime_error(std::string("The RSA key has no ") + element.name + " value.");
    }
    xml += std::string("<") + element.name + ">" +
           ValueText(std::move(*value), element.width, provider_->Bytes()) + "</" + element.name +
           ">";
  }
  return xml + "</RSAKeyValue>";
}

void RSAHelper::SetKeyXml(std::string_view xml, bool acceptPrivate) {
  pugi::xml_document document;
  pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
  if (!parsed) {
    InvalidXml(parsed.description());
  }
  pugi::xml_node root = document.child("RSAKeyValue");
  if (!root) {
    InvalidXml("no RSAKeyValue element");
  }
  // SetPublicKey ignores private elements even if they are present. For SetPrivateKey a single one
  // is enough to require the full set, and ReadValue throws at the first that is missing.
  const bool includePrivate = acceptPrivate && HasPrivateElements(root);
  const int count = includePrivate ? RsaKey::kParameters : RsaKey::kPublicParameters;
  std::vector<std::vector<std::uint8_t>> values;
  for (int i = 0; i < count; ++i) {
    values.push_back(ReadValue(root, kKeyElements[i].name));
  }
  try {
    // The held key is replaced only after the new one has been built, so any earlier throw leaves
    // the object with its previous key.
    provider_ = std::make_unique<RsaKey>(RsaKey::FromParameters(values));
  } catch (const std::invalid_argument& error) {
    InvalidXml(error.what());
  }
}

}  // namespace vesk
