#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/FileIo.h"
#include "support/ExpectError.h"
#include "support/TempDir.h"

namespace audiotest {
namespace {

using engine::AudioMixer;
using engine::NullAudioDevice;

TEST(NullAudioDevice, ManySmallStepsAddUpToWholeFramesWithoutDrift) {
  struct Case {
    double step;
    int steps;
    std::uint64_t frames;
  };
  const Case cases[] = {{1.0 / 30, 30, 48000}, {0.001, 1000, 48000}, {1.0 / 60, 600, 480000},
                        {0.3, 1, 14400},       {0.0, 10, 0},         {1.0 / 7, 7, 48000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.steps << " steps of " << c.step);
    AudioMixer mixer;
    NullAudioDevice device(mixer);
    for (int i = 0; i < c.steps; ++i) device.Advance(c.step);
    EXPECT_EQ(device.FramesMixed(), c.frames);
    EXPECT_EQ(mixer.FramesMixed(), c.frames);
  }
}

TEST(NullAudioDevice, WritesWhatWasMixedToAWavFile) {
  vesktest::TempDir dir;
  const auto path = dir.Path() / "heard.wav";
  AudioMixer mixer;
  engine::VoiceSettings left;
  left.pan = -1;
  mixer.Play(Audio(48000, 1, Sine(48000, 1, 0.5, 1000, 0.5)), left);
  {
    NullAudioDevice device(mixer, {.wavFile = path, .capture = true});
    for (int i = 0; i < 10; ++i) device.Advance(0.1);
    // The file is whole after every write, before the device closes.
    auto bytes = engine::FileIo::ReadBytes(path);
    ASSERT_TRUE(bytes);
    auto heard = engine::WavDecoder::Decode(*bytes, "heard.wav");
    EXPECT_EQ(heard.SampleRate(), 48000);
    EXPECT_EQ(heard.Channels(), 2);
    ASSERT_EQ(heard.Frames(), 48000u);
    const auto& captured = device.Captured();
    ASSERT_EQ(captured.size(), heard.Samples().size());
    for (std::size_t i = 0; i < captured.size(); ++i) {
      ASSERT_NEAR(heard.Samples()[i], captured[i], 1.0 / 32000) << "sample " << i;
    }
    const auto leftChannel = Channel(heard.Samples(), 0);
    EXPECT_NEAR(Rms(leftChannel, 0, 24000), 0.5 / std::sqrt(2.0), 1e-3);
    EXPECT_EQ(Rms(leftChannel, 24000, 48000), 0);
    EXPECT_EQ(Peak(Channel(heard.Samples(), 1)), 0);
  }
}

TEST(NullAudioDevice, RefusesAnUnwritableFileAndBadSteps) {
  AudioMixer mixer;
  vesktest::TempDir dir;
  const auto path = dir.Path() / "missing" / "out.wav";
  vesktest::ExpectError<std::runtime_error>(
      [&] { NullAudioDevice device(mixer, {.wavFile = path, .capture = false}); },
      "cannot create the audio file " + path.string());
  NullAudioDevice device(mixer);
  EXPECT_THROW(device.Advance(-0.1), std::invalid_argument);
  EXPECT_THROW(device.Advance(std::numeric_limits<double>::infinity()), std::invalid_argument);
  EXPECT_EQ(device.FramesMixed(), 0u);
}

}  // namespace
}  // namespace audiotest
