/*
 * Exercises an RSA helper from key generation through XML export and import to encryption and
 * decryption with OAEP and PKCS#1 v1.5 padding. The fixture's two shared key pairs act as known
 * parties, while tests that load or replace a key do so on a helper of their own. Failures are
 * checked by exception type or exact message. Decrypting without a private part is the exception,
 * as it gives empty text instead of an error. The last tests wrap raw OpenSSL keys and cover the
 * default and refused key sizes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <functional>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "vesk/support/Base64.h"
#include "vesk/support/RSAHelper.h"
#include "vesk/support/openssl/RsaKey.h"

namespace vesk {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Tests must not load another key into keyA_ or keyB_: both are static and live for the whole
// suite, so a change would carry over into later tests.
class RSAHelperTest : public ::testing::Test {
 protected:
  // Key generation is slow; one 1024-bit pair and a second one serve every test.
  static void SetUpTestSuite() {
    keyA_ = new RSAHelper(RSAHelper::Create(1024));
    keyB_ = new RSAHelper(RSAHelper::Create(1024));
  }
  static void TearDownTestSuite() {
    delete keyA_;
    delete keyB_;
  }

  static RSAHelper* keyA_;
  static RSAHelper* keyB_;
};
RSAHelper* RSAHelperTest::keyA_ = nullptr;
RSAHelper* RSAHelperTest::keyB_ = nullptr;

// Turns an exception into its message so that tests can compare text. A call that does not throw
// yields "no error", which then shows up in the failed comparison.
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "no error";
}

// Measures the decoded bytes, because the Base64 text itself also counts padding and expands three
// bytes to four characters.
std::size_t DecodedLength(const pugi::xml_node& root, const char* element) {
  return Base64::Decode(root.child_value(element)).size();
}

TEST_F(RSAHelperTest, RoundTripsWithBothPaddings) {
  for (bool oaep : {true, false}) {
    for (std::string text : {"", "hello", "\xe4\xbd\xa0\xe5\xa5\xbd, world"}) {
      std::string encrypted = keyA_->Encrypt(text, oaep);
      // RSA output is as wide as the modulus whatever the text length, so even the empty text
      // gives 1024 / 8 = 128 bytes.
      EXPECT_EQ(Base64::Decode(encrypted).size(), 128u);
      EXPECT_EQ(keyA_->Decrypt(encrypted, oaep), text) << oaep;
    }
  }
}

// Both paddings mix in fresh random bytes, so equal texts must not give equal output under the
// same key.
TEST_F(RSAHelperTest, EncryptionIsRandomised) {
  EXPECT_NE(keyA_->Encrypt("same", true), keyA_->Encrypt("same", true));
  EXPECT_NE(keyA_->Encrypt("same", false), keyA_->Encrypt("same", false));
}

TEST_F(RSAHelperTest, PrivateKeyXmlHasEveryPartAtItsWidth) {
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(keyA_->GetPrivateKey().c_str()));
  pugi::xml_node root = document.child("RSAKeyValue");
  std::vector<std::string> names;
  for (pugi::xml_node child : root.children()) {
    names.push_back(child.name());
  }
  // Comparing whole vectors fixes the order of the elements as well as their presence; D comes
  // last.
  EXPECT_EQ(names, (std::vector<std::string>{"Modulus", "Exponent", "P", "Q", "DP", "DQ",
                                             "InverseQ", "D"}));
  EXPECT_EQ(DecodedLength(root, "Modulus"), 128u);
  EXPECT_EQ(root.child_value("Exponent"), std::string("AQAB"));
  // Each prime of a 1024-bit key has 512 bits, hence 64 bytes. DP, DQ and InverseQ can be
  // numerically shorter, so a fixed width means that leading zero bytes are kept.
  for (const char* half : {"P", "Q", "DP", "DQ", "InverseQ"}) {
    EXPECT_EQ(DecodedLength(root, half), 64u) << half;
  }
  EXPECT_EQ(DecodedLength(root, "D"), 128u);
}

TEST_F(RSAHelperTest, PublicKeyXmlHoldsOnlyModulusAndExponent) {
  std::string xml = keyA_->GetPublicKey();
  EXPECT_THAT(xml, StartsWith("<RSAKeyValue><Modulus>"));
  EXPECT_THAT(xml, ::testing::EndsWith("</Exponent></RSAKeyValue>"));
  EXPECT_THAT(xml, ::testing::Not(HasSubstr("<D>")));
  EXPECT_THAT(xml, ::testing::Not(HasSubstr("<P>")));
}

TEST_F(RSAHelperTest, PrivateKeyXmlLoadsBackAndDecrypts) {
  std::string xml = keyA_->GetPrivateKey();
  // The helper starts with a fresh pair of its own, so the equal XML below shows that loading
  // replaced it.
  RSAHelper loaded = RSAHelper::Create(1024);
  loaded.SetPrivateKey(xml);
  EXPECT_TRUE(loaded.HasPrivateKey());
  EXPECT_EQ(loaded.GetPrivateKey(), xml);
  EXPECT_EQ(loaded.GetPublicKey(), keyA_->GetPublicKey());
  for (bool oaep : {true, false}) {
    EXPECT_EQ(loaded.Decrypt(keyA_->Encrypt("from A", oaep), oaep), "from A");
    EXPECT_EQ(keyA_->Decrypt(loaded.Encrypt("to A", oaep), oaep), "to A");
  }
}

TEST_F(RSAHelperTest, KeyXmlMayBeIndentedAndFormatted) {
  pugi::xml_document document;
  document.load_string(keyA_->GetPrivateKey().c_str());
  std::ostringstream pretty;
  // Saving this way adds line breaks and indentation between the elements. The loaded key must
  // still export the same compact XML as the original.
  document.save(pretty, "  ");
  RSAHelper loaded = RSAHelper::Create(1024);
  loaded.SetPrivateKey(pretty.str());
  EXPECT_EQ(loaded.GetPrivateKey(), keyA_->GetPrivateKey());
}

TEST_F(RSAHelperTest, PublicOnlyObjectEncryptsButDecryptsToEmptyText) {
  RSAHelper sender = RSAHelper::Create(1024);
  sender.SetPublicKey(keyA_->GetPrivateKey());  // the private parts are ignored
  EXPECT_FALSE(sender.HasPrivateKey());
  std::string encrypted = sender.Encrypt("secret", true);
  EXPECT_EQ(sender.Decrypt(encrypted, true), "");
  // Without a private part even malformed Base64 gives empty text, whereas a helper with a private
  // key throws invalid_argument for such input.
  EXPECT_EQ(sender.Decrypt("not even base64!", true), "");
  EXPECT_EQ(keyA_->Decrypt(encrypted, true), "secret");
  EXPECT_THAT(ErrorOf([&] { sender.GetPrivateKey(); }), HasSubstr("no private part"));
}

TEST_F(RSAHelperTest, PublicKeyXmlGivenAsPrivateKeyLeavesAPublicOnlyKey) {
  RSAHelper target = RSAHelper::Create(1024);
  target.SetPrivateKey(keyA_->GetPrivateKey());
  // Loading a public key must drop the private part of A that was loaded just before. If it
  // survived, HasPrivateKey would stay true beside a modulus it does not belong to.
  target.SetPrivateKey(keyB_->GetPublicKey());
  EXPECT_FALSE(target.HasPrivateKey());
  EXPECT_EQ(target.GetPublicKey(), keyB_->GetPublicKey());
  std::string encrypted = target.Encrypt("for B", true);
  EXPECT_EQ(target.Decrypt(encrypted, true), "");
  EXPECT_EQ(keyB_->Decrypt(encrypted, true), "for B");
  // The static helper follows the same rule: given a public key, it returns empty text with either
  // padding and does not throw.
  for (bool oaep : {true, false}) {
    EXPECT_EQ(RSAHelper::DecryptToBase64(keyA_->GetPublicKey(), keyA_->Encrypt("x", oaep), oaep),
              "");
  }
}

TEST_F(RSAHelperTest, StaticHelpersRoundTripWithTheSamePadding) {
  for (bool oaep : {true, false}) {
    std::string encrypted = RSAHelper::EncryptToBase64(keyA_->GetPublicKey(), "pay 100", oaep);
    EXPECT_EQ(RSAHelper::DecryptToBase64(keyA_->GetPrivateKey(), encrypted, oaep), "pay 100");
  }
}

TEST_F(RSAHelperTest, MismatchedPaddingOrKeyFails) {
  std::string pkcs1 = keyA_->Encrypt("message", false);
  EXPECT_THROW(keyA_->Decrypt(pkcs1, true), std::runtime_error);

  // A PKCS#1 v1.5 check passes on random data now and then; it must still
  // never give back the message.
  std::string oaep = keyA_->Encrypt("message", true);
  std::string result;
  try {
    result = keyA_->Decrypt(oaep, false);
  } catch (const std::runtime_error&) {
    result = "rejected";
  }
  EXPECT_NE(result, "message");

  // Padding matches here but the key does not, and OAEP's built-in hash check exposes the wrong
  // key.
  EXPECT_THROW(keyB_->Decrypt(oaep, true), std::runtime_error);
  EXPECT_THROW(RSAHelper::DecryptToBase64(keyB_->GetPrivateKey(), oaep, true), std::runtime_error);
}

TEST_F(RSAHelperTest, RejectsBadCipherInput) {
  // Text that is not Base64 fails with invalid_argument before any decryption; input that decodes
  // but has the wrong length fails with runtime_error.
  EXPECT_THROW(keyA_->Decrypt("%%%", true), std::invalid_argument);
  EXPECT_THROW(keyA_->Decrypt("AAAA", true), std::runtime_error);  // far too short
  // Adding one byte to a valid 128-byte cipher text gives 129, just over the modulus width.
  std::vector<std::uint8_t> tooLong = Base64::Decode(keyA_->Encrypt("x", true));
  tooLong.push_back(0);
  EXPECT_THROW(keyA_->Decrypt(Base64::Encode(tooLong), true), std::runtime_error);
}

// The longest text is the key width less the padding overhead. For 128 bytes, OAEP with SHA-1
// leaves 128 - 2 * 20 - 2 = 86, and PKCS#1 v1.5 leaves 128 - 11 = 117.
struct LengthCase {
  bool oaep;
  std::size_t longest;
};

TEST_F(RSAHelperTest, InputLongerThanTheKeyAllowsIsRejected) {
  for (const LengthCase& c : {LengthCase{true, 86}, LengthCase{false, 117}}) {
    std::string longest(c.longest, 'a');
    EXPECT_EQ(keyA_->Decrypt(keyA_->Encrypt(longest, c.oaep), c.oaep), longest);
    // One byte more, 87 or 118, must be refused with a message naming the limit for that padding.
    EXPECT_EQ(
        ErrorOf([&] { keyA_->Encrypt(longest + "a", c.oaep); }),
        "The text is too long for the RSA key: at most " + std::to_string(c.longest) + " bytes.");
  }
}

struct XmlCase {
  std::string xml;
  std::string error;
};

// Removes an element with both its tags. The 3 covers "</" and ">", so for D the end lies 4
// characters past the start of "</D>". Searching with the brackets keeps "<D>" from matching
// "<DP>". The element must be present, as erase throws for a start of npos.
std::string WithoutElement(std::string xml, const std::string& name) {
  auto start = xml.find("<" + name + ">");
  auto end = xml.find("</" + name + ">") + name.size() + 3;
  return xml.erase(start, end - start);
}

// Replaces the text between the tags and leaves the tags in place; the 2 skips the brackets of the
// opening tag. The element must be present.
std::string WithValue(std::string xml, const std::string& name, const std::string& value) {
  auto start = xml.find("<" + name + ">") + name.size() + 2;
  auto end = xml.find("</" + name + ">");
  return xml.replace(start, end - start, value);
}

// Inserts the new element just before the root's closing tag, making it the last child.
std::string WithElement(std::string xml, const std::string& name, const std::string& value) {
  return xml.insert(xml.find("</RSAKeyValue>"), "<" + name + ">" + value + "</" + name + ">");
}

TEST_F(RSAHelperTest, BadKeyXmlIsRejectedAndTheOldKeyKept) {
  const std::string privateXml = keyB_->GetPrivateKey();
  const std::string publicXml = keyB_->GetPublicKey();
  // P from the other key is well-formed Base64 of the right width, so it can fail only the check
  // that the parts belong together. The result is copied into a string because child_value points
  // into the document, which ends with the lambda.
  const std::string otherP = [&] {
    pugi::xml_document document;
    document.load_string(keyA_->GetPrivateKey().c_str());
    return std::string(document.child("RSAKeyValue").child_value("P"));
  }();
  // Public XML without private elements loads as a public-only key, but adding P alone makes it an
  // incomplete private key, reported by its first absent part, Q.
  const std::vector<XmlCase> privateCases = {
      {"<RSAKeyValue><Modulus>AQAB", "Invalid RSA key XML: Start-end tags mismatch"},
      {"", "Invalid RSA key XML: No document element found"},
      {"<KeyValue/>", "Invalid RSA key XML: no RSAKeyValue element"},
      {WithoutElement(privateXml, "D"), "Invalid RSA key XML: missing D"},
      {WithoutElement(privateXml, "Modulus"), "Invalid RSA key XML: missing Modulus"},
      {WithElement(publicXml, "P", otherP), "Invalid RSA key XML: missing Q"},
      {WithValue(privateXml, "DQ", "A*B="), "Invalid RSA key XML: DQ is not valid Base64"},
      {WithValue(privateXml, "InverseQ", ""), "Invalid RSA key XML: InverseQ is empty"},
      {WithValue(privateXml, "P", otherP),
       "Invalid RSA key XML: the values do not form a valid RSA key"},
  };
  const std::vector<XmlCase> publicCases = {
      {WithoutElement(publicXml, "Exponent"), "Invalid RSA key XML: missing Exponent"},
      {WithValue(publicXml, "Modulus", "not base64"),
       "Invalid RSA key XML: Modulus is not valid Base64"},
      {WithValue(publicXml, "Modulus", "AAAA"),
       "Invalid RSA key XML: the values do not form a valid RSA key"},
  };

  RSAHelper target = RSAHelper::Create(1024);
  // The target holds key A while the bad XML is built from key B, so a partly applied load would
  // show in the final comparison with A.
  target.SetPrivateKey(keyA_->GetPrivateKey());
  for (const XmlCase& c : privateCases) {
    EXPECT_EQ(ErrorOf([&] { target.SetPrivateKey(c.xml); }), c.error) << c.xml;
  }
  for (const XmlCase& c : publicCases) {
    EXPECT_EQ(ErrorOf([&] { target.SetPublicKey(c.xml); }), c.error) << c.xml;
  }
  EXPECT_EQ(target.GetPrivateKey(), keyA_->GetPrivateKey());
  EXPECT_THROW(RSAHelper::EncryptToBase64("<broken", "x", true), std::runtime_error);
}

TEST_F(RSAHelperTest, WrapsAnExistingKeyWithoutTakingItOver) {
  EVP_PKEY* pair = EVP_RSA_gen(1024);
  ASSERT_NE(pair, nullptr);
  RSAHelper wrapped(RsaKey::Share(pair));
  EVP_PKEY_free(pair);  // the helper holds its own reference
  EXPECT_TRUE(wrapped.HasPrivateKey());
  EXPECT_EQ(wrapped.KeySize(), 1024);
  EXPECT_EQ(wrapped.Decrypt(wrapped.Encrypt("wrapped", true), true), "wrapped");
}

TEST_F(RSAHelperTest, WrapsAPublicOnlyKey) {
  EVP_PKEY* pair = EVP_RSA_gen(1024);
  ASSERT_NE(pair, nullptr);
  // With a null pointer i2d_PUBKEY allocates the buffer itself, which is why OPENSSL_free releases
  // it. The encoding carries the public part alone.
  unsigned char* der = nullptr;
  int length = i2d_PUBKEY(pair, &der);
  ASSERT_GT(length, 0);
  // d2i_PUBKEY moves the pointer it is given past the bytes it read; the separate cursor keeps der
  // at the start of the buffer for freeing.
  const unsigned char* cursor = der;
  EVP_PKEY* publicOnly = d2i_PUBKEY(nullptr, &cursor, length);
  OPENSSL_free(der);
  ASSERT_NE(publicOnly, nullptr);

  RSAHelper sender(RsaKey::Share(publicOnly));
  RSAHelper owner(RsaKey::Share(pair));
  EVP_PKEY_free(publicOnly);
  EVP_PKEY_free(pair);
  EXPECT_FALSE(sender.HasPrivateKey());
  EXPECT_EQ(sender.GetPublicKey(), owner.GetPublicKey());
  std::string encrypted = sender.Encrypt("to the owner", false);
  EXPECT_EQ(sender.Decrypt(encrypted, false), "");
  EXPECT_EQ(owner.Decrypt(encrypted, false), "to the owner");
}

TEST(RSAHelperDefaultTest, CreateUsesTheLibraryDefaultOf2048Bits) {
  RSAHelper helper = RSAHelper::Create();
  EXPECT_EQ(helper.KeySize(), 2048);
  pugi::xml_document document;
  document.load_string(helper.GetPublicKey().c_str());
  // 2048 bits make a modulus of 256 bytes.
  EXPECT_EQ(DecodedLength(document.child("RSAKeyValue"), "Modulus"), 256u);
}

TEST(RSAHelperDefaultTest, RejectsImpossibleKeySizesAndNonRsaKeys) {
  // OpenSSL does not generate RSA keys below 512 bits.
  EXPECT_THROW(RSAHelper::Create(100), std::runtime_error);
  EVP_PKEY* ec = EVP_EC_gen("P-256");
  ASSERT_NE(ec, nullptr);
  EXPECT_THROW(RsaKey::Share(ec), std::invalid_argument);
  // Share threw without taking the key over, so the reference from EVP_EC_gen is still the test's
  // to release.
  EVP_PKEY_free(ec);
  EXPECT_THROW(RsaKey::Share(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace vesk
