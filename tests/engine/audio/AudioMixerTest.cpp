/*
 * Plays short, exactly known signals through an AudioMixer and compares the mixed samples with
 * values worked out by hand. Play starts a voice and returns an id, the other calls steer the
 * voice by that id, and each Mix moves the playing voices forward and writes interleaved stereo.
 * No audio device is involved, so time passes only when a test mixes frames. Voice settings, mixer
 * groups and the listener all scale the samples before the sum goes through a limiter. The last
 * test mixes on a second thread while voices change.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "support/ExpectError.h"

namespace audiotest {
namespace {

using engine::AudioMixer;
using engine::AudioMixerGroup;
using engine::VoiceSettings;
using engine::VoiceState;
using testing::HasSubstr;

// A constant signal makes each output sample simply the value times the gain, whatever the
// position in the clip.
std::shared_ptr<const engine::DecodedAudio> Constant(float value, std::size_t frames,
                                                     int rate = 48000) {
  return Audio(rate, 1, std::vector<float>(frames, value));
}

VoiceSettings WithVolume(float volume) {
  VoiceSettings settings;
  settings.volume = volume;
  return settings;
}

// Pan turns down only the side it moves away from; the other side keeps its full level. With
// volume 1 and pan 0.5 a sample of 0.5 gives 0.5 * (1 - 0.5) = 0.25 on the left and 0.5 on the
// right.
TEST(AudioMixer, AVoiceIsHeardAtItsVolumeAndPan) {
  struct Case {
    float volume;
    float pan;
    float left;
    float right;
  };
  const Case cases[] = {
      {1.0f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 0.25f, 0.25f}, {1.0f, -1.0f, 0.5f, 0.0f},
      {1.0f, 1.0f, 0.0f, 0.5f}, {1.0f, 0.5f, 0.25f, 0.5f},  {0.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
    AudioMixer mixer;
    VoiceSettings settings = WithVolume(c.volume);
    settings.pan = c.pan;
    mixer.Play(Constant(0.5f, 1000), settings);
    auto out = MixFrames(mixer, 100);
    // Frames are interleaved, so frame i has its left sample at 2 * i and its right one after it.
    for (std::size_t i = 0; i < 100; ++i) {
      ASSERT_FLOAT_EQ(out[2 * i], c.left);
      ASSERT_FLOAT_EQ(out[2 * i + 1], c.right);
    }
  }
}

TEST(AudioMixer, StereoClipsKeepTheirSidesAndVoicesAddUp) {
  AudioMixer mixer;
  mixer.Play(Audio(48000, 2, {0.25f, -0.25f, 0.25f, -0.25f}), {});
  mixer.Play(Constant(0.125f, 2), {});
  auto out = MixFrames(mixer, 3);
  EXPECT_EQ(out, (std::vector<float>{0.375f, -0.125f, 0.375f, -0.125f, 0, 0}));
  EXPECT_EQ(mixer.VoiceCount(), 0u);  // both played to their end
}

TEST(AudioMixer, ClipsOfOtherRatesAndPitchesPlayAtTheRightSpeed) {
  // The clip's own rate must not change what is heard, while pitch changes both speed and tone. At
  // pitch 2 the 4800 frames shrink to 4800 / 2 = 2400 and 500 Hz becomes 1000 Hz.
  struct Case {
    int rate;
    float pitch;
    double heardFrequency;
    std::size_t heardFrames;
  };
  // A 0.1 s clip of a 500 Hz tone.
  const Case cases[] = {
      {48000, 1.0f, 500, 4800},  {24000, 1.0f, 500, 4800}, {44100, 1.0f, 500, 4800},
      {48000, 2.0f, 1000, 2400}, {48000, 0.5f, 250, 9600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz at pitch " << c.pitch);
    AudioMixer mixer;
    VoiceSettings settings;
    settings.pitch = c.pitch;
    const auto id = mixer.Play(Audio(c.rate, 1, Sine(c.rate, 1, 0.1, 500, 0.5)), settings);
    // 20000 frames are more than the longest case needs, 9600, so each voice ends within the
    // block.
    auto left = Channel(MixFrames(mixer, 20000), 0);
    std::size_t heard = 0;
    // The last sample that is not zero marks the end. A search for the first zero would stop at a
    // zero crossing of the tone.
    for (std::size_t i = 0; i < left.size(); ++i) {
      if (left[i] != 0) heard = i + 1;
    }
    EXPECT_NEAR(static_cast<double>(heard), static_cast<double>(c.heardFrames), 3);
    left.resize(heard);
    EXPECT_NEAR(Frequency(left, 48000), c.heardFrequency, c.heardFrequency * 0.02);
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354, so resampling must not
    // change the loudness.
    EXPECT_NEAR(Rms(left, 0, heard), 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_EQ(mixer.State(id), VoiceState::Gone);
  }
}

TEST(AudioMixer, ALoopingVoiceWrapsWithoutAGap) {
  AudioMixer mixer;
  VoiceSettings settings;
  settings.loop = true;
  const auto id = mixer.Play(Audio(48000, 1, {0.1f, 0.2f, 0.3f}), settings);
  auto left = Channel(MixFrames(mixer, 7), 0);
  EXPECT_EQ(left, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f}));
  EXPECT_EQ(mixer.State(id), VoiceState::Playing);
  // Seven frames of a three-frame clip are two rounds and one frame, so the position is frame 1
  // and not 7.
  EXPECT_NEAR(mixer.PositionSeconds(id), 1.0 / 48000, 1e-12);
}

TEST(AudioMixer, AVolumeChangeGlidesOverOneBlock) {
  // At the mix's own rate and at one that is resampled.
  for (int rate : {48000, 24000}) {
    SCOPED_TRACE(rate);
    AudioMixer mixer;
    const auto id = mixer.Play(Constant(1.0f, 10000, rate), WithVolume(0.8f));
    // This block makes 0.8 the gain the voice was last mixed with, which is where the glide
    // starts.
    MixFrames(mixer, 100);
    mixer.Configure(id, WithVolume(0.0f));
    auto left = Channel(MixFrames(mixer, 100), 0);
    for (std::size_t i = 0; i < 100; ++i) {
      // The gain falls in equal steps and reaches its target on the last frame: frame 0 has 0.8 *
      // 0.99 = 0.792 and frame 99 has 0.
      ASSERT_NEAR(left[i], 0.8f * (1.0f - (i + 1) / 100.0f), 1e-5) << "frame " << i;
    }
    EXPECT_EQ(Peak(Channel(MixFrames(mixer, 100), 0)), 0.0f);
  }
}

TEST(AudioMixer, PauseStopAndPositionControlAVoice) {
  AudioMixer mixer;
  const auto id = mixer.Play(Audio(48000, 1, {0.1f, 0.2f, 0.3f, 0.4f}), {});
  MixFrames(mixer, 1);
  mixer.SetPaused(id, true);
  EXPECT_EQ(mixer.State(id), VoiceState::Paused);
  // A paused voice is silent at once and does not move on, which is why the next sample after
  // resuming is 0.2.
  EXPECT_EQ(Peak(MixFrames(mixer, 10)), 0.0f);
  mixer.SetPaused(id, false);
  EXPECT_EQ(Channel(MixFrames(mixer, 1), 0), std::vector<float>{0.2f});
  // Frame 3 is the fourth sample, 0.4; the jump takes effect with the next block.
  mixer.SetPositionSeconds(id, 3.0 / 48000);
  EXPECT_EQ(Channel(MixFrames(mixer, 1), 0), std::vector<float>{0.4f});
  mixer.Stop(id);
  EXPECT_EQ(mixer.State(id), VoiceState::Gone);
  // An id that was never handed out looks the same as a voice that has ended.
  EXPECT_EQ(mixer.State(12345), VoiceState::Gone);
  mixer.Configure(12345, {});  // a gone voice is ignored
}

TEST(AudioMixer, AStartOffsetSkipsIntoTheClip) {
  AudioMixer mixer;
  // An offset of two frames leaves 0.3 and 0.4 to play, and then silence.
  mixer.Play(Audio(48000, 1, {0.1f, 0.2f, 0.3f, 0.4f}), {}, 2.0 / 48000);
  EXPECT_EQ(Channel(MixFrames(mixer, 3), 0), (std::vector<float>{0.3f, 0.4f, 0.0f}));
}

// Gains multiply along the chain of groups, 1.0 * 0.5 * 0.5 = 0.25. The voice follows later
// changes to a group without being configured again.
TEST(AudioMixer, GroupsScaleAndMuteWhatIsRoutedThroughThem) {
  AudioMixer mixer;
  auto master = std::make_shared<AudioMixerGroup>("Master");
  auto music = std::make_shared<AudioMixerGroup>("Music", master);
  master->SetVolume(0.5f);
  music->SetVolume(0.5f);
  VoiceSettings routed;
  routed.group = music;
  mixer.Play(Constant(1.0f, 1000), routed);
  EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], 0.25f);
  master->SetMute(true);
  MixFrames(mixer, 10);  // the gain glides down over this block
  EXPECT_EQ(Peak(MixFrames(mixer, 10)), 0.0f);
  // The group itself is not muted; its effective gain is 0 because its parent is.
  EXPECT_EQ(music->EffectiveGain(), 0.0f);
  vesktest::ExpectError<std::invalid_argument>(
      [&] { music->SetVolume(1.5f); },
      "The volume of mixer group 'Music' must be between 0 and 1, not 1.500000");
}

TEST(AudioMixer, TheListenerPauseHoldsVoicesThatDoNotIgnoreIt) {
  AudioMixer mixer;
  const auto held = mixer.Play(Audio(48000, 1, {0.1f, 0.2f, 0.3f}), {});
  VoiceSettings ui;
  ui.ignoreListenerPause = true;
  ui.ignoreListenerVolume = true;
  const auto click = mixer.Play(Constant(0.5f, 100), ui);
  mixer.SetListenerPaused(true);
  mixer.SetListenerVolume(0.5f);
  EXPECT_EQ(mixer.State(held), VoiceState::ListenerPaused);
  EXPECT_EQ(mixer.State(click), VoiceState::Playing);
  // The click ignores both the pause and the halved volume, so it stays at 0.5, and the held voice
  // adds nothing.
  EXPECT_EQ(Channel(MixFrames(mixer, 2), 0), (std::vector<float>{0.5f, 0.5f}));
  mixer.SetListenerPaused(false);
  mixer.Stop(click);
  // The held voice goes on where it stopped, at the listener's volume.
  EXPECT_EQ(Channel(MixFrames(mixer, 1), 0), std::vector<float>{0.05f});
}

TEST(AudioMixer, TheSumNeverClipsAndQuietMixesAreUntouched) {
  AudioMixer mixer;
  const auto tone = Sine(48000, 1, 0.1, 300, 1.0);
  // The 32 equal tones of amplitude 1 add up to peaks near 32, far beyond full scale.
  for (int i = 0; i < 32; ++i) mixer.Play(Audio(48000, 1, tone), {});
  auto loud = MixFrames(mixer, 4800);
  EXPECT_TRUE(AllFinite(loud));
  EXPECT_LE(Peak(loud), 1.0f);
  EXPECT_GT(Peak(loud), AudioMixer::kLimiterThreshold);

  // Above the threshold a louder sum stays louder, and below full scale.
  float previous = AudioMixer::kLimiterThreshold;
  for (float sum : {0.95f, 1.0f, 1.05f, 1.1f}) {
    SCOPED_TRACE(sum);
    AudioMixer two;
    two.Play(Constant(sum / 2, 10), {});
    two.Play(Constant(sum / 2, 10), {});
    const float out = MixFrames(two, 1)[0];
    EXPECT_GT(out, previous);
    // The limiter has to pull the sum below its own value and below 1, while the check above
    // demands that it still rises. A plain cut at 1 would fail both.
    EXPECT_LT(out, std::min(sum, 1.0f));
    previous = out;
  }

  AudioMixer quiet;
  quiet.Play(Audio(48000, 1, tone), WithVolume(0.9f));
  auto clean = Channel(MixFrames(quiet, 4800), 0);
  // A peak of 0.9 passes unchanged, so ordinary mixes are not coloured by the limiter.
  for (std::size_t i = 0; i < clean.size(); ++i) ASSERT_FLOAT_EQ(clean[i], tone[i] * 0.9f);
}

TEST(AudioMixer, RefusesSettingsOutOfRange) {
  AudioMixer mixer;
  // NaN compares false with both bounds, so a check that only looks for values below 0 or above 1
  // would let it through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    VoiceSettings settings;
    const char* message;
  };
  // Starts from default settings and changes one of them, so that a refusal can come only from
  // that value.
  auto with = [](auto change) {
    VoiceSettings s;
    change(s);
    return s;
  };
  const std::vector<Case> cases = {
      {with([](VoiceSettings& s) { s.volume = 1.5f; }),
       "The volume of a voice must be between 0 and 1, not 1.500000"},
      {with([](VoiceSettings& s) { s.volume = -0.25f; }),
       "The volume of a voice must be between 0 and 1, not -0.250000"},
      {with([&](VoiceSettings& s) { s.volume = nan; }),
       "The volume of a voice must be between 0 and 1, not nan"},
      {with([](VoiceSettings& s) { s.pitch = 0; }),
       "The pitch of a voice must be above 0 and at most 3, not 0.000000"},
      {with([](VoiceSettings& s) { s.pitch = 4; }),
       "The pitch of a voice must be above 0 and at most 3, not 4.000000"},
      {with([](VoiceSettings& s) { s.pan = 2; }),
       "The pan of a voice must be between -1 and 1, not 2.000000"},
  };
  const auto id = mixer.Play(Constant(0.5f, 100), {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    vesktest::ExpectError<std::invalid_argument>(
        [&] { mixer.Play(Constant(0.5f, 10), c.settings); }, c.message);
    // Changing a running voice is held to the same limits, with the same message, as starting one.
    vesktest::ExpectError<std::invalid_argument>([&] { mixer.Configure(id, c.settings); },
                                                 c.message);
  }
  // The refused calls to Play must not leave voices behind; only the first one counts.
  EXPECT_EQ(mixer.VoiceCount(), 1u);
  // The voice kept its good settings.
  EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], 0.5f);
  EXPECT_THROW(mixer.Play(nullptr, {}), std::invalid_argument);
  EXPECT_THROW(mixer.SetListenerVolume(2), std::invalid_argument);
  // Three samples are not a whole number of stereo frames.
  std::vector<float> oddFrames(3);
  EXPECT_THROW(mixer.Mix(oddFrames), std::invalid_argument);
}

// The hand-over between the main thread and an output device's thread: the
// device thread mixes block after block while the main thread starts,
// changes and stops voices. Run under ThreadSanitizer.
TEST(AudioMixer, ADeviceThreadMixesWhileTheMainThreadChangesVoices) {
  AudioMixer mixer;
  auto group = std::make_shared<AudioMixerGroup>("Effects");
  const auto tone = Audio(48000, 1, Sine(48000, 1, 0.05, 440, 0.2));
  constexpr int kBlocks = 400;
  // The device thread only sets this flag; the main thread checks it once that thread has
  // finished.
  std::atomic<bool> bad{false};
  std::thread device([&] {
    std::vector<float> block(256 * 2);
    for (int i = 0; i < kBlocks; ++i) {
      mixer.Mix(block);
      if (!AllFinite(block) || Peak(block) > 1.0f) bad = true;
    }
  });
  for (int i = 0; i < 300; ++i) {
    VoiceSettings settings;
    settings.volume = static_cast<float>(i % 10) / 10;
    settings.group = group;
    // Some looping voices are not stopped, such as the one for i = 3, so the device thread keeps
    // having voices to mix.
    settings.loop = i % 3 == 0;
    const auto id = mixer.Play(tone, settings);
    group->SetVolume(static_cast<float>(i % 5) / 5);
    settings.pan = -0.5f;
    mixer.Configure(id, settings);
    if (i % 2 == 0) mixer.Stop(id);
    mixer.SetListenerPaused(i % 7 == 0);
    (void)mixer.State(id);
  }
  // The join must come before the checks, as the thread uses local variables of this test and its
  // last blocks count towards the total.
  device.join();
  EXPECT_FALSE(bad);
  // Frames count for each block mixed, also while the listener is paused: 256 * 400 = 102400.
  EXPECT_EQ(mixer.FramesMixed(), 256u * kBlocks);
}

}  // namespace
}  // namespace audiotest
