#include <gtest/gtest.h>

#include <algorithm>

#include "AudioTestSupport.h"
#include "engine/audio/AudioDecodeError.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Console.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "support/ExpectError.h"

namespace audiotest {
namespace {

using engine::AudioSource;
using engine::SceneObject;
using engine::Time;

constexpr double kFrame = 1.0 / 30;
constexpr std::size_t kFramesPerFrame = 1600;

// Raises its source's volume from 0 to 1 over `seconds` of real frame time.
class Fader : public engine::Behaviour {
 public:
  AudioSource* source = nullptr;
  double seconds = 1;
  double elapsed = 0;

 protected:
  void Update() override {
    elapsed += Time::UnscaledDeltaTime();
    source->SetVolume(static_cast<float>(std::min(1.0, elapsed / seconds)));
  }
};

// A manual-clock player whose mix is captured by a null device.
class AudioSourceTest : public AudioTest {
 protected:
  AudioSourceTest() : device(engine::AudioMixer::Main(), {.wavFile = {}, .capture = true}) {
    device.AttachTo(player);
    // A steady level makes the volume the signal itself.
    level = Clip("level", Wav(std::vector<float>(48000, 0.5f), 48000, 1, 32, 3));
  }

  AudioSource* Source(const std::string& name, float volume = 1, bool loop = true) {
    auto* source = SceneObject::Create(name)->AddComponent<AudioSource>();
    source->SetClip(level.get());
    source->SetLoop(loop);
    source->SetVolume(volume);
    return source;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) player.Step(kFrame);
  }

  std::vector<float> Left() const { return Channel(device.Captured(), 0); }
  std::vector<float> Right() const { return Channel(device.Captured(), 1); }

  engine::ConsoleCapture console;
  engine::Player player;
  engine::NullAudioDevice device;
  std::unique_ptr<engine::AudioClip> level;
};

TEST_F(AudioSourceTest, TheMixFollowsTheFrameTime) {
  auto* source = Source("hum", 0.5f);
  source->Play();
  Frames(30);
  EXPECT_EQ(device.FramesMixed(), 48000u);
  const auto left = Left();
  ASSERT_EQ(left.size(), 48000u);
  EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float s) { return s == 0.25f; }));
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, AFadeInIsAMeasuredEnvelope) {
  auto* source = Source("music", 0);
  source->Play();
  auto* fader = source->GetSceneObject()->AddComponent<Fader>();
  fader->source = source;
  Frames(45);
  const auto left = Left();
  ASSERT_EQ(left.size(), 45 * kFramesPerFrame);
  // The first frame plays at its own volume; from then on the level climbs
  // sample by sample to the volume each frame set, and stays at the top.
  for (std::size_t n = kFramesPerFrame; n < left.size(); ++n) {
    const double expected = 0.5 * std::min(1.0, static_cast<double>(n + 1) / 48000);
    ASSERT_NEAR(left[n], expected, 1e-5) << "sample " << n;
  }
  EXPECT_EQ(left.back(), 0.5f);
}

TEST_F(AudioSourceTest, AMutedSourceIsSilenceBesideOneThatPlays) {
  auto* muted = Source("left", 1);
  muted->SetPanStereo(-1);
  muted->SetMute(true);
  auto* heard = Source("right", 1);
  heard->SetPanStereo(1);
  muted->Play();
  heard->Play();
  Frames(5);
  EXPECT_EQ(Peak(Left()), 0.0f);
  EXPECT_EQ(Rms(Right(), 0, Right().size()), 0.5);
  EXPECT_TRUE(muted->IsPlaying());  // muted, not stopped
}

TEST_F(AudioSourceTest, TheMixGoesOnInRealTimeWhileGameTimeStands) {
  Time::SetTimeScale(0);
  Source("ambience", 1)->Play();
  Frames(30);
  EXPECT_EQ(Time::GameTime(), 0);
  EXPECT_EQ(device.FramesMixed(), 48000u);
  EXPECT_EQ(Peak(Left()), 0.5f);
}

TEST_F(AudioSourceTest, PauseHoldsTheClipAndStopEndsIt) {
  auto* source = Source("voice", 1, false);
  source->Play();
  Frames(3);
  EXPECT_NEAR(source->Time(), 0.1, 1e-9);
  source->Pause();
  Frames(3);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_NEAR(source->Time(), 0.1, 1e-9);
  source->UnPause();
  Frames(3);
  EXPECT_NEAR(source->Time(), 0.2, 1e-9);
  source->Stop();
  device.ClearCaptured();
  Frames(3);
  EXPECT_EQ(Peak(Left()), 0.0f);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->Time(), 0);
}

TEST_F(AudioSourceTest, AClipPlayedToItsEndStopsPlaying) {
  auto* source = Source("once", 1, false);
  source->Play();
  Frames(29);
  EXPECT_TRUE(source->IsPlaying());
  Frames(2);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(Left()[47999], 0.5f);
  EXPECT_EQ(Left()[48000], 0.0f);
}

TEST_F(AudioSourceTest, TheListenerPauseSilencesAllButSourcesThatIgnoreIt) {
  auto* game = Source("game", 1);
  game->SetPanStereo(-1);
  auto* ui = Source("ui", 1);
  ui->SetPanStereo(1);
  ui->SetIgnoreListenerPause(true);
  game->Play();
  ui->Play();
  engine::AudioListener::SetPause(true);
  Frames(3);
  EXPECT_EQ(Peak(Left()), 0.0f);
  EXPECT_EQ(Peak(Right()), 0.5f);
  EXPECT_FALSE(game->IsPlaying());
  EXPECT_TRUE(game->IsHeldByListenerPause());
  engine::AudioListener::SetPause(false);
  EXPECT_TRUE(game->IsPlaying());
}

TEST_F(AudioSourceTest, ADamagedClipIsAnErrorAndTheMixPlaysOn) {
  Source("steady", 0.5f)->Play();
  auto* broken = SceneObject::Create("broken")->AddComponent<AudioSource>();
  const std::vector<std::uint8_t> whole = Wav(std::vector<float>(100, 0.5f), 48000, 1);
  const std::vector<std::uint8_t> cut(whole.begin(), whole.end() - 7);
  auto clip = Clip("door", cut);
  broken->SetClip(clip.get());
  vesktest::ExpectError<engine::AudioDecodeError>([&] { broken->Play(); },
                                                  "AudioClip 'door': the WAV file is truncated");
  EXPECT_FALSE(broken->IsPlaying());
  Frames(3);
  const auto left = Left();
  EXPECT_TRUE(AllFinite(device.Captured()));
  EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float s) { return s == 0.25f; }));
}

TEST_F(AudioSourceTest, BadValuesAreRefusedAndTheOldOnesKept) {
  auto* source = Source("knob", 0.5f);
  vesktest::ExpectError<std::invalid_argument>(
      [&] { source->SetVolume(1.25f); },
      "The volume of audio source 'knob' must be between 0 and 1, not 1.250000");
  EXPECT_THROW(source->SetVolume(-1), std::invalid_argument);
  EXPECT_THROW(source->SetPitch(0), std::invalid_argument);
  EXPECT_THROW(source->SetPanStereo(-1.5f), std::invalid_argument);
  EXPECT_THROW(source->SetPriority(300), std::invalid_argument);
  EXPECT_THROW(source->SetTime(-1), std::invalid_argument);
  EXPECT_EQ(source->Volume(), 0.5f);
  EXPECT_EQ(source->Pitch(), 1.0f);
  EXPECT_EQ(source->PanStereo(), 0.0f);
}

TEST_F(AudioSourceTest, ADisabledOrDestroyedSourceIsSilent) {
  auto* disabled = Source("off", 1);
  disabled->SetEnabled(false);
  disabled->Play();
  EXPECT_EQ(console.Texts(engine::LogSeverity::Warning),
            std::vector<std::string>{"Can not play a disabled audio source"});
  auto* source = Source("on", 1);
  source->Play();
  Frames(1);
  EXPECT_EQ(Peak(Left()), 0.5f);
  engine::Object::Destroy(source->GetSceneObject());
  Frames(1);  // destroyed at the end of this frame
  device.ClearCaptured();
  Frames(2);
  EXPECT_EQ(Peak(Left()), 0.0f);
  EXPECT_EQ(engine::AudioMixer::Main().VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheSourceIsEnabled) {
  auto* object = SceneObject::Create("jingle");
  object->SetActive(false);
  auto* source = object->AddComponent<AudioSource>();
  source->SetClip(level.get());
  EXPECT_FALSE(source->IsPlaying());
  object->SetActive(true);
  EXPECT_TRUE(source->IsPlaying());
  object->SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, SetTimeBeforePlayStartsThereAndAPitchShortensTheClip) {
  auto* source = Source("seek", 1, false);
  source->SetTime(0.5);
  source->SetPitch(2);
  source->Play();
  Frames(7);  // 0.233 s of the mix is 0.467 s of the clip
  EXPECT_NEAR(source->Time(), 0.5 + 2 * 7 * kFrame, 1e-6);
  Frames(1);
  EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
}  // namespace audiotest
