#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/audio/sdl/SdlAudioDevice.h"
#include "engine/core/FileIo.h"
#include "support/TempDir.h"

namespace audiotest {
namespace {

// SDL's "disk" driver runs the real audio thread and callback but writes
// the pulled samples to a file; with no delay it pulls as fast as it can,
// so the test waits on the device's progress, not on time.
TEST(SdlAudioDevice, TheAudioThreadPullsTheMixWhileTheMainThreadPlays) {
  vesktest::TempDir dir;
  const auto file = dir.Path() / "device.raw";
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  engine::AudioMixer mixer;
  const auto tone = Audio(48000, 1, Sine(48000, 1, 0.1, 1000, 0.25));
  {
    engine::SdlAudioDevice device(mixer, "disk");
    EXPECT_EQ(device.Driver(), "disk");
    engine::VoiceSettings looping;
    looping.loop = true;
    looping.pan = 1;
    const auto id = mixer.Play(tone, looping);
    // Change the voice while the audio thread mixes it.
    for (int i = 0; i < 200; ++i) {
      looping.volume = (i % 2 == 0) ? 1.0f : 0.5f;
      mixer.Configure(id, looping);
    }
    looping.volume = 1.0f;
    mixer.Configure(id, looping);
    const std::uint64_t wanted = device.FramesPulled() + 48000;
    // A guard against a device that never pulls, not a stand-in for time.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (device.FramesPulled() < wanted && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::yield();
    }
    ASSERT_GE(device.FramesPulled(), wanted);
  }
  auto bytes = engine::FileIo::ReadBytes(file);
  ASSERT_TRUE(bytes);
  std::vector<float> pulled(bytes->size() / sizeof(float));
  std::memcpy(pulled.data(), bytes->data(), pulled.size() * sizeof(float));
  ASSERT_GE(pulled.size(), 2u * 48000);
  // The last half second: the tone at full volume on the right, silence left.
  const auto right = Channel(pulled, 1);
  const std::size_t end = right.size();
  EXPECT_NEAR(Rms(right, end - 24000, end), 0.25 / std::sqrt(2.0), 2e-3);
  EXPECT_NEAR(Frequency(std::vector<float>(right.end() - 24000, right.end()), 48000), 1000, 10);
  EXPECT_EQ(Peak(Channel(pulled, 0)), 0.0f);
}

TEST(SdlAudioDevice, AnUnknownDriverIsAClearError) {
  engine::AudioMixer mixer;
  try {
    engine::SdlAudioDevice device(mixer, "no-such-driver");
    FAIL() << "opened a device of an unknown driver";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), testing::StartsWith("cannot start SDL audio: "));
  }
}

}  // namespace
}  // namespace audiotest
