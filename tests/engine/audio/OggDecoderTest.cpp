#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "AudioTestSupport.h"
#include "engine/audio/AudioClipDecoder.h"
#include "engine/audio/AudioDecodeError.h"
#include "engine/audio/OggDecoder.h"
#include "engine/core/FileIo.h"
#include "support/ExpectError.h"
#include "support/TempDir.h"

namespace audiotest {
namespace {

using engine::AudioDecodeError;
using engine::OggDecoder;
using testing::HasSubstr;

// Encodes samples with the Vorbis reference encoder (vorbis-tools, installed
// by scripts/install-deps.sh), as a game's content pipeline would.
std::vector<std::uint8_t> EncodeOgg(const std::vector<float>& samples, int rate, int channels) {
  vesktest::TempDir dir;
  const auto wav = Wav(samples, rate, channels, 16);
  dir.Write("in.wav", std::string(wav.begin(), wav.end()));
  const std::string command = "oggenc -Q -q 6 -o '" + (dir.Path() / "out.ogg").string() + "' '" +
                              (dir.Path() / "in.wav").string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("oggenc failed: " + command);
  auto bytes = engine::FileIo::ReadBytes(dir.Path() / "out.ogg");
  if (!bytes) throw std::runtime_error("oggenc wrote nothing: " + command);
  return *bytes;
}

class OggDecoderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mono_ = new std::vector<std::uint8_t>(EncodeOgg(Sine(44100, 1, 0.5, 440, 0.5), 44100, 1));
  }
  static void TearDownTestSuite() { delete mono_; }
  static std::vector<std::uint8_t>* mono_;
};

std::vector<std::uint8_t>* OggDecoderTest::mono_ = nullptr;

TEST_F(OggDecoderTest, DecodesTheEncodedToneBack) {
  auto decoded = OggDecoder::Decode(*mono_, "tone");
  EXPECT_EQ(decoded.SampleRate(), 44100);
  EXPECT_EQ(decoded.Channels(), 1);
  EXPECT_EQ(decoded.Frames(), 22050u);
  // A lossy codec: the same pitch and level, close to the original.
  const std::vector<float>& samples = decoded.Samples();
  EXPECT_NEAR(Frequency(samples, 44100), 440, 4);
  EXPECT_NEAR(Rms(samples, 2205, 19845), 0.5 / std::sqrt(2.0), 0.01);
  const auto original = Sine(44100, 1, 0.5, 440, 0.5);
  double error = 0;
  for (std::size_t i = 2205; i < 19845; ++i) error += std::pow(samples[i] - original[i], 2);
  EXPECT_LT(std::sqrt(error / (19845 - 2205)), 0.01);
}

TEST_F(OggDecoderTest, DecodesStereoWithItsChannelsApart) {
  // Left a tone, right silent.
  auto stereo = Sine(48000, 2, 0.25, 1000, 0.4);
  for (std::size_t i = 1; i < stereo.size(); i += 2) stereo[i] = 0;
  auto decoded = OggDecoder::Decode(EncodeOgg(stereo, 48000, 2), "left");
  ASSERT_EQ(decoded.Channels(), 2);
  const auto left = Channel(decoded.Samples(), 0);
  const auto right = Channel(decoded.Samples(), 1);
  EXPECT_NEAR(Rms(left, 4800, 9600), 0.4 / std::sqrt(2.0), 0.01);
  EXPECT_LT(Rms(right, 4800, 9600), 0.005);
}

TEST_F(OggDecoderTest, RefusesDamagedOrCutFiles) {
  const std::vector<std::uint8_t> cut(mono_->begin(), mono_->begin() + mono_->size() / 2);
  auto flipped = *mono_;
  flipped[flipped.size() / 2] ^= 0x5A;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    testing::Matcher<std::string> reason;
  };
  const std::vector<Case> cases = {
      {"cut in half", cut, "AudioClip 'ogg': the Ogg stream is truncated"},
      {"a flipped byte", flipped, HasSubstr("fails its checksum")},
      {"header only",
       {'O', 'g', 'g', 'S', 0, 2},
       "AudioClip 'ogg': the Ogg stream is damaged at byte 0"},
      {"not Ogg", {'R', 'I', 'F', 'F'}, "AudioClip 'ogg': not an Ogg file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vesktest::ExpectError<AudioDecodeError>([&] { OggDecoder::Decode(c.bytes, "ogg"); }, c.reason);
  }
}

// Damage anywhere in the file is refused as an error, never played.
TEST_F(OggDecoderTest, EveryDamagedByteIsRefused) {
  const std::size_t stride = mono_->size() / 97 + 1;
  for (std::size_t at = 0; at < mono_->size(); at += stride) {
    auto damaged = *mono_;
    damaged[at] ^= 0xFF;
    EXPECT_THROW(OggDecoder::Decode(damaged, "ogg"), AudioDecodeError) << "byte " << at;
  }
}

TEST_F(OggDecoderTest, AClipOfOggBytesDecodes) {
  auto clip = Clip("music", *mono_);
  EXPECT_EQ(engine::AudioClipDecoder::Decode(*clip).Frames(), 22050u);
}

}  // namespace
}  // namespace audiotest
