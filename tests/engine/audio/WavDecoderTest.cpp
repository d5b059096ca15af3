#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudioTestSupport.h"
#include "engine/audio/AudioClipDecoder.h"
#include "engine/audio/AudioDecodeError.h"
#include "engine/audio/WavDecoder.h"
#include "support/ExpectError.h"

namespace audiotest {
namespace {

using engine::AudioDecodeError;
using engine::WavDecoder;
using testing::HasSubstr;

TEST(WavDecoder, ReadsEveryEncodingItPlays) {
  struct Case {
    const char* name;
    int bits;
    int encoding;
    bool extensible;
    int channels;
    double tolerance;
  };
  const Case cases[] = {
      {"8-bit", 8, 1, false, 1, 1.0 / 100},
      {"16-bit", 16, 1, false, 2, 1.0 / 30000},
      {"24-bit", 24, 1, false, 1, 1e-6},
      {"32-bit", 32, 1, false, 2, 1e-6},
      {"32-bit float", 32, 3, false, 2, 0},
      {"64-bit float", 64, 3, false, 1, 1e-7},
      {"extensible 16-bit", 16, 1, true, 2, 1.0 / 30000},
      {"extensible float", 32, 3, true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A sine with negative values, so sign handling shows.
    const auto samples = Sine(22050, c.channels, 0.01, 441, 0.8);
    auto decoded = WavDecoder::Decode(
        Wav(samples, 22050, c.channels, c.bits, c.encoding, c.extensible), "tone");
    EXPECT_EQ(decoded.SampleRate(), 22050);
    EXPECT_EQ(decoded.Channels(), c.channels);
    ASSERT_EQ(decoded.Samples().size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
      ASSERT_NEAR(decoded.Samples()[i], samples[i], c.tolerance + 1e-7) << "sample " << i;
    }
  }
}

TEST(WavDecoder, ExtremeIntegerValuesStayInRange) {
  std::vector<std::uint8_t> wav = Wav({0, 0}, 48000, 1, 16);
  // Overwrite the two samples with the smallest and largest 16-bit values.
  wav[wav.size() - 4] = 0x00;
  wav[wav.size() - 3] = 0x80;
  wav[wav.size() - 2] = 0xFF;
  wav[wav.size() - 1] = 0x7F;
  auto decoded = WavDecoder::Decode(wav, "extremes");
  EXPECT_EQ(decoded.Samples()[0], -1.0f);
  EXPECT_NEAR(decoded.Samples()[1], 1.0f, 1e-4);
}

TEST(WavDecoder, FloatSamplesOutsideRangeOrNotFiniteAreTamed) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto decoded =
      WavDecoder::Decode(Wav({2.5f, -7.0f, nan, inf, -inf, 0.25f}, 48000, 1, 32, 3), "wild");
  EXPECT_EQ(decoded.Samples(), (std::vector<float>{1.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.25f}));
}

TEST(WavDecoder, SkipsUnknownChunksAndOddPadding) {
  std::vector<std::uint8_t> wav = Wav({0.5f, -0.5f}, 8000, 1, 16);
  // Put a 3-byte "LIST" chunk (padded to 4) between the format and the data.
  std::vector<std::uint8_t> extra = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  wav.insert(wav.begin() + 36, extra.begin(), extra.end());
  auto decoded = WavDecoder::Decode(wav, "padded");
  ASSERT_EQ(decoded.Frames(), 2u);
  EXPECT_NEAR(decoded.Samples()[0], 0.5f, 1e-4);
}

TEST(WavDecoder, RefusesDamagedAndUnsupportedFilesWithTheirReason) {
  const std::vector<std::uint8_t> good = Wav(Sine(8000, 1, 0.01, 100, 0.5), 8000, 1, 16);
  const std::vector<std::uint8_t> truncated(good.begin(), good.end() - 10);
  auto noWave = good;
  noWave[8] = 'X';
  auto adpcm = Wav({0, 0}, 8000, 1, 16);
  adpcm[20] = 2;  // encoding tag 2: ADPCM
  auto twelveBits = Wav({0, 0}, 8000, 1, 16);
  twelveBits[34] = 12;
  auto zeroRate = Wav({0, 0}, 8000, 1, 16);
  for (int i = 24; i < 28; ++i) zeroRate[i] = 0;
  std::vector<std::uint8_t> noData(good.begin(), good.begin() + 36);
  std::vector<std::uint8_t> dataFirst = {'R', 'I', 'F', 'F', 12,  0,   0, 0, 'W', 'A',
                                         'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0,   0};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"empty", {}, "not a RIFF WAVE file"},
      {"not WAVE", noWave, "not a RIFF WAVE file"},
      {"truncated", truncated, "the WAV file is truncated"},
      {"no data", noData, "the WAV file has no data chunk"},
      {"data before format", dataFirst, "the WAV data comes before its format"},
      {"ADPCM", adpcm, "unsupported WAV encoding 2 with 16 bits"},
      {"12 bits", twelveBits, "unsupported WAV encoding 1 with 12 bits"},
      {"six channels", Wav(std::vector<float>(6, 0), 8000, 6, 16),
       "unsupported channel count 6 (mono and stereo are played)"},
      {"zero rate", zeroRate, "the WAV sample rate is zero"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vesktest::ExpectError<AudioDecodeError>([&] { WavDecoder::Decode(c.bytes, "door"); },
                                            std::string("AudioClip 'door': ") + c.reason);
  }
}

TEST(AudioClipDecoder, PicksTheDecoderBySignatureAndRefusesOthers) {
  auto wav = Clip("beep", Wav({0.25f, 0.25f}, 16000, 2, 16));
  EXPECT_EQ(engine::AudioClipDecoder::Decode(*wav).SampleRate(), 16000);

  auto mp3 = Clip("song", {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0});
  vesktest::ExpectError<AudioDecodeError>(
      [&] { engine::AudioClipDecoder::Decode(*mp3); },
      "AudioClip 'song': unsupported format (WAV and Ogg Vorbis are played)");
  auto empty = Clip("nothing", {});
  vesktest::ExpectError<AudioDecodeError>([&] { engine::AudioClipDecoder::Decode(*empty); },
                                          "AudioClip 'nothing': the clip holds no data");
}

}  // namespace
}  // namespace audiotest
