/*
 * Tests the sound manager in isolation, with clips served from a map in place of bundles and the
 * mix captured sample by sample. The fixture opens a settings file, starts a player on a manual
 * clock and records each load and unload request. Tests issue requests, step frames of 1/30 s and
 * compare the captured levels with computed envelopes. They cover fades, caps on simultaneous
 * sounds, pausing, stored volumes, preloading, delays and the behaviour after the player quits.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "LevelWav.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioClipData.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Console.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/storage/StoredSettings.h"
#include "support/ExpectError.h"
#include "support/TempDir.h"
#include "vesk/audio/SoundManager.h"

namespace soundtest {
namespace {

using engine::StoredSettings;
using vesk::SoundManager;

constexpr double kFrame = 1.0 / 30;
// 48000 samples per second / 30 frames per second = 1600 samples per channel and frame.
constexpr std::size_t kFrameSamples = 1600;

// A stored-settings file, a manual-clock player whose mix is captured, and
// clips served by bundle and name as the bundle manager will.
class SoundManagerTest : public ::testing::Test {
 protected:
  SoundManagerTest() {
    // The store must be open before the manager starts, because the manager takes its volumes and
    // mutes from it.
    StoredSettings::Open(dir.Path() / "settings.db");
    Start();
  }
  ~SoundManagerTest() override {
    Stop();
    StoredSettings::Close();
  }

  void Start() {
    engine::AudioMixer::Main().Reset();
    engine::AudioClipData::Reset();
    SoundManager::Reset();
    // Each request is logged as "bundle|name", but the clip is looked up by name alone. A name not
    // in the map returns an empty reference, which is how the tests stage a missing clip.
    SoundManager::SetClipLoader([this](const std::string& bundle, const std::string& name) {
      loads.push_back(bundle + "|" + name);
      auto found = clips.find(name);
      return found == clips.end() ? engine::Ref<engine::AudioClip>() : found->second.get();
    });
    SoundManager::SetBundleUnloader(
        [this](const std::string& bundle) { unloaded.push_back(bundle); });
    player = std::make_unique<engine::Player>();
    device = std::make_unique<engine::NullAudioDevice>(
        engine::AudioMixer::Main(),
        engine::NullAudioDevice::Options{.wavFile = {}, .capture = true});
    device->AttachTo(*player);
  }

  void Stop() {
    // The device is attached to the player, so it is destroyed first. Clips and the load and
    // unload logs are left alone and carry over a restart.
    device.reset();
    player.reset();
    SoundManager::Reset();
    engine::AudioMixer::Main().Reset();
  }

  void Restart() {
    Stop();
    // Closing and reopening the same file makes the new manager read what was really saved, not
    // values left in memory.
    StoredSettings::Close();
    StoredSettings::Open(dir.Path() / "settings.db");
    Start();
  }

  void AddClip(const std::string& name, float level, double seconds) {
    // The map owns the clip, while the loader only hands out references to it. Adding a name again
    // destroys the earlier clip.
    clips[name] = std::make_unique<engine::AudioClip>(name, LevelWav(level, seconds));
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) player->Step(kFrame);
  }

  std::vector<float> Left() const {
    std::vector<float> left;
    const auto& captured = device->Captured();
    // Takes the left channel of the interleaved stereo capture, from the start or from the last
    // ClearCaptured call.
    for (std::size_t i = 0; i < captured.size(); i += 2) left.push_back(captured[i]);
    return left;
  }

  vesktest::TempDir dir;
  engine::ConsoleCapture console;
  std::map<std::string, std::unique_ptr<engine::AudioClip>> clips;
  std::vector<std::string> loads;
  std::vector<std::string> unloaded;
  std::unique_ptr<engine::Player> player;
  std::unique_ptr<engine::NullAudioDevice> device;
};

TEST_F(SoundManagerTest, MusicFadesInOverTheFadeTimeAsAMeasuredEnvelope) {
  AddClip("theme", 0.5f, 4);
  SoundManager::PlayMusic("theme");
  // The two built-in effects are preloaded when the manager starts.
  EXPECT_EQ(loads, (std::vector<std::string>{"sounds/se_ok.zpk|se_ok", "sounds/click.zpk|click",
                                             "music/theme.zpk|theme"}));
  Frames(90);
  const auto left = Left();
  // 90 frames are three seconds: two of fade-in and one at the final level. The first frame is
  // left out of the comparison below.
  ASSERT_EQ(left.size(), 90 * kFrameSamples);
  // Stored volume 0.5 by default, fade time 2 s: the level climbs from 0 to
  // 0.5 x 0.5 over two seconds of real time, sample by sample.
  for (std::size_t n = kFrameSamples; n < left.size(); ++n) {
    // 96000 samples are two seconds at 48 kHz. For n = 47999, one second in, the expected level is
    // 0.25 x 0.5 = 0.125; from n = 95999 on, min holds it at 0.25.
    const double expected = 0.5 * 0.5 * std::min(1.0, static_cast<double>(n + 1) / 96000);
    ASSERT_NEAR(left[n], expected, 2e-5) << "sample " << n;
  }
  EXPECT_FLOAT_EQ(left.back(), 0.25f);
  EXPECT_NE(engine::SceneObject::Find("/SoundManager (singleton)/Music: theme"), nullptr);
}

TEST_F(SoundManagerTest, StoppedMusicFadesOutAndIsDestroyed) {
  AddClip("theme", 1.0f, 10);
  SoundManager::SetMusicVolume(0.8f);
  SoundManager::PlayMusic("theme");
  Frames(60);  // at full volume
  // With the capture emptied here, sample 0 is the first one after the stop, so n measures the
  // fade-out directly.
  device->ClearCaptured();
  SoundManager::StopMusic();
  Frames(70);
  const auto left = Left();
  // From 0.8 down to 0 over two seconds; then the source is gone.
  for (std::size_t n = kFrameSamples; n < 60 * kFrameSamples; ++n) {
    // One second in, at n = 47999, this gives 0.8 x 0.5 = 0.4.
    const double expected = 0.8 * (1.0 - static_cast<double>(n + 1) / 96000);
    ASSERT_NEAR(left[n], expected, 2e-5) << "sample " << n;
  }
  // From 96000 samples on the output must be exactly zero, not merely quiet, as no voice is left
  // to mix.
  for (std::size_t n = 60 * kFrameSamples; n < left.size(); ++n) ASSERT_EQ(left[n], 0.0f);
  EXPECT_EQ(engine::SceneObject::Find("/SoundManager (singleton)/Music: theme"), nullptr);
  EXPECT_EQ(engine::AudioMixer::Main().VoiceCount(), 0u);
}

TEST_F(SoundManagerTest, NewMusicCrossFadesAndReleasesTheOldBundle) {
  AddClip("day", 0.5f, 10);
  AddClip("night", 0.25f, 10);
  SoundManager::SetMusicVolume(1.0f);
  SoundManager::PlayMusic("day");
  Frames(60);
  SoundManager::PlayMusic("night");
  // The old bundle is released as soon as the new music is requested, although day can still be
  // heard fading for two seconds.
  EXPECT_EQ(unloaded, std::vector<std::string>{"music/day.zpk"});
  device->ClearCaptured();
  Frames(30);
  const auto left = Left();
  // One second in: day at half of 0.5, night at half of 0.25.
  EXPECT_NEAR(left.back(), 0.5 * 0.5 + 0.25 * 0.5, 1e-4);
  // The same name again, or no name, changes nothing.
  SoundManager::PlayMusic("night");
  SoundManager::PlayMusic("");
  EXPECT_EQ(console.Texts(engine::LogSeverity::Warning).back(), "Music empty or null");
  EXPECT_EQ(loads.back(), "music/night.zpk|night");
  Frames(60);
  EXPECT_FLOAT_EQ(Left().back(), 0.25f);
}

TEST_F(SoundManagerTest, SettingTheMusicVolumeDuringTheFadeInEndsIt) {
  AddClip("theme", 1.0f, 10);
  SoundManager::PlayMusic("theme");
  // Half a second into the two-second fade the level is only a quarter of the default 0.5, or
  // 0.125. A fade still running would therefore miss 0.9 by far.
  Frames(15);
  SoundManager::SetMusicVolume(0.9f);
  device->ClearCaptured();
  Frames(2);
  // The volume glides to 0.9 over one frame and stays there.
  const auto left = Left();
  // This is the last sample of the first frame, where the glide must have arrived.
  EXPECT_FLOAT_EQ(left[kFrameSamples - 1], 0.9f);
  EXPECT_FLOAT_EQ(left.back(), 0.9f);
}

TEST_F(SoundManagerTest, DuplicatesAndSimultaneousSoundsAreCapped) {
  AddClip("hit", 0.02f, 1);
  std::vector<std::shared_ptr<vesk::SMSound>> hits;
  // Ten requests for one name: nine are accepted and the tenth is refused with a handle that is
  // not valid.
  for (int i = 0; i < 10; ++i) hits.push_back(SoundManager::PlaySound("sounds/hit.zpk", "hit"));
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(hits[i]->IsValid) << i;
  EXPECT_FALSE(hits[9]->IsValid);
  EXPECT_EQ(console.Texts(engine::LogSeverity::Warning).back(),
            "Too much duplicates for sound: hit");
  Frames(1);
  // Nine sounds heard at the sound volume 0.5.
  EXPECT_NEAR(Left().back(), 9 * 0.02 * 0.5, 1e-6);

  // Different names avoid the duplicate cap, so these eight join the nine hits and reach the
  // overall cap: 9 + 8 = 17.
  for (int i = 0; i < 8; ++i) {
    AddClip("shot" + std::to_string(i), 0.01f, 1);
    EXPECT_TRUE(SoundManager::PlaySound("sounds/x.zpk", "shot" + std::to_string(i))->IsValid);
  }
  EXPECT_EQ(SoundManager::Sounds().size(), 17u);
  AddClip("one-more", 0.01f, 1);
  EXPECT_FALSE(SoundManager::PlaySound("sounds/x.zpk", "one-more")->IsValid);
  // Playing a clip directly, without a bundle or name, is held to the same cap.
  EXPECT_FALSE(SoundManager::PlaySound(clips["one-more"].get())->IsValid);
  EXPECT_EQ(console.Texts(engine::LogSeverity::Warning).back(), "Too much sounds");
  // All 17 sounds are still listed, yet the warning is about the name, so an empty name is refused
  // before the cap is looked at.
  EXPECT_FALSE(SoundManager::PlaySound("sounds/x.zpk", "")->IsValid);
  EXPECT_EQ(console.Texts(engine::LogSeverity::Warning).back(), "Sound null or empty");
}

TEST_F(SoundManagerTest, FinishedSoundsAreRetiredOneAFrameAndTheirObjectsReused) {
  // 0.05 s is 2400 samples, or one and a half frames, so both sounds end during the second frame.
  AddClip("blip", 0.1f, 0.05);
  auto first = SoundManager::PlaySound("sounds/blip.zpk", "blip");
  auto second = SoundManager::PlaySound("sounds/blip.zpk", "blip");
  engine::SceneObject* object = first->Source->GetSceneObject();
  Frames(3);  // both played out in the first two frames
  // Retiring takes one sound per frame, so two sounds that end together need an additional frame
  // before the list is empty.
  Frames(1);
  EXPECT_EQ(SoundManager::Sounds().size(), 0u);
  EXPECT_FALSE(first->IsValid);
  EXPECT_FALSE(second->IsValid);
  auto third = SoundManager::PlaySound("sounds/blip.zpk", "blip");
  EXPECT_TRUE(third->IsValid);
  // Either retired object may be the one reused; the test does not fix the order.
  EXPECT_TRUE(third->Source->GetSceneObject() == object ||
              third->Source->GetSceneObject() == second->Source->GetSceneObject());
  // A reused object must be active again, or its source could not play.
  EXPECT_TRUE(third->Source->GetSceneObject()->ActiveSelf());
}

TEST_F(SoundManagerTest, ALowTimeScalePausesPausableSoundsOnly) {
  AddClip("step", 0.2f, 5);
  AddClip("click", 0.1f, 5);
  auto game = SoundManager::PlaySound("sounds/step.zpk", "step");
  auto ui = SoundManager::PlaySoundUI("sounds/click.zpk", "click");
  // Panning the pausable sound hard left and the UI sound hard right lets one capture show each of
  // them alone.
  game->Source->SetPanStereo(-1);
  ui->Source->SetPanStereo(1);
  Frames(2);
  engine::Time::SetTimeScale(0.05);
  Frames(1);  // the listener pauses in this frame's update
  device->ClearCaptured();
  Frames(3);
  const auto& captured = device->Captured();
  for (std::size_t i = 0; i < captured.size(); i += 2) {
    // The game sound must be exactly silent on the left, while the UI sound goes on at the right
    // with 0.1 x 0.5 = 0.05.
    ASSERT_EQ(captured[i], 0.0f);
    ASSERT_NEAR(captured[i + 1], 0.05f, 1e-7);
  }
  EXPECT_TRUE(game->IsValid);  // held, not finished
  engine::Time::SetTimeScale(1);
  // This frame lets the listener resume and is then discarded. The next one must hold the step
  // sound again at 0.2 x 0.5 = 0.1.
  Frames(1);
  device->ClearCaptured();
  Frames(1);
  EXPECT_NEAR(device->Captured()[0], 0.1f, 1e-7);
  EXPECT_FALSE(engine::AudioListener::Pause());
}

TEST_F(SoundManagerTest, VolumesAndMutesAreStoredAndSurviveARestart) {
  // Nothing stored: half volumes, nothing muted.
  EXPECT_EQ(SoundManager::GetMusicVolume(), 0.5f);
  EXPECT_EQ(SoundManager::GetSoundVolume(), 0.5f);
  EXPECT_FALSE(SoundManager::GetMusicMuted());
  EXPECT_FALSE(SoundManager::GetSoundMuted());
  EXPECT_THAT(
      console.Texts(engine::LogSeverity::Warning),
      testing::Contains("SoundManagerSettings not founded resources. Using default settings"));

  SoundManager::SetMusicVolume(0.3f);
  SoundManager::SetSoundVolume(0.7f);
  SoundManager::SetSoundMuted(true);
  EXPECT_FLOAT_EQ(StoredSettings::GetFloat("Vesk_SM_MusicVolume"), 0.3f);
  EXPECT_FLOAT_EQ(StoredSettings::GetFloat("Vesk_SM_SoundVolume"), 0.7f);
  EXPECT_EQ(StoredSettings::GetInt("Vesk_SM_MusicMute"), 0);
  EXPECT_EQ(StoredSettings::GetInt("Vesk_SM_SoundMute"), 1);
  vesktest::ExpectError<std::invalid_argument>(
      [] { SoundManager::SetMusicVolume(1.5f); },
      "The music volume must be between 0 and 1, not 1.500000");
  // The refused 1.5 must not have replaced the stored value.
  EXPECT_FLOAT_EQ(StoredSettings::GetFloat("Vesk_SM_MusicVolume"), 0.3f);

  Restart();
  EXPECT_FLOAT_EQ(SoundManager::GetMusicVolume(), 0.3f);
  EXPECT_FLOAT_EQ(SoundManager::GetSoundVolume(), 0.7f);
  EXPECT_TRUE(SoundManager::GetSoundMuted());
  EXPECT_FALSE(SoundManager::GetMusicMuted());
  // A muted effect is silence; its volume is kept.
  AddClip("ping", 0.5f, 1);
  auto ping = SoundManager::PlaySound("sounds/ping.zpk", "ping");
  Frames(2);
  EXPECT_TRUE(ping->Source->Mute());
  // Muting is separate from the volume: the source keeps 0.7, so unmuting needs no volume to be
  // restored.
  EXPECT_FLOAT_EQ(ping->Source->Volume(), 0.7f);
  const auto left = Left();
  EXPECT_EQ(*std::max_element(left.begin(), left.end()), 0.0f);

  // Only a stored 1 mutes.
  StoredSettings::SetInt("Vesk_SM_MusicMute", 2);
  // The mute is read when the manager starts, so the changed setting takes effect only after a
  // restart.
  Restart();
  EXPECT_FALSE(SoundManager::GetMusicMuted());
}

TEST_F(SoundManagerTest, AMissingClipIsReportedAndTheSoundRetired) {
  auto sound = SoundManager::PlaySound("sounds/ghost.zpk", "ghost");
  EXPECT_EQ(console.Texts(engine::LogSeverity::Warning).back(), "Sound not loaded: ghost");
  // Loading has already failed when PlaySound returns, but the sound stays valid until the next
  // frame retires it.
  EXPECT_FALSE(sound->IsLoading);
  Frames(1);
  EXPECT_FALSE(sound->IsValid);
}

TEST_F(SoundManagerTest, PreloadedClipsPlayAtOnceAndUnloadFreesThem) {
  AddClip("coin", 0.3f, 1);
  SoundManager::LoadSound("sounds/coin.zpk", "coin");
  ASSERT_TRUE(engine::AudioClipData::IsLoaded(*clips["coin"]));
  // Drops the built-in preloads and the coin's own, so any entry found below comes from PlaySound.
  loads.clear();
  auto coin = SoundManager::PlaySound("sounds/coin.zpk", "coin");
  EXPECT_TRUE(loads.empty());
  EXPECT_TRUE(coin->Source->IsPlaying());
  SoundManager::UnloadSound("coin", false);
  EXPECT_FALSE(engine::AudioClipData::IsLoaded(*clips["coin"]));
  SoundManager::PlaySound("sounds/coin.zpk", "coin");
  // After the unload the same request has to go through the loader again, exactly once.
  EXPECT_EQ(loads, std::vector<std::string>{"sounds/coin.zpk|coin"});
}

TEST_F(SoundManagerTest, ADelayedSoundWaitsScaledOrRealTime) {
  AddClip("bell", 0.1f, 1);
  engine::Time::SetTimeScale(0.5);
  SoundManager::PlaySoundWithDelay("sounds/bell.zpk", "bell", 0.5, true);
  // At half speed 29 frames give 29 / 30 x 0.5 = 0.483 s, just short of the delay. Two more give
  // 0.517 s and start the sound.
  Frames(29);  // 0.48 s of game time
  EXPECT_EQ(SoundManager::Sounds().size(), 0u);
  Frames(2);
  EXPECT_EQ(SoundManager::Sounds().size(), 1u);
  SoundManager::PlaySoundWithDelay("sounds/bell.zpk", "bell", 0.5, false);
  // The time scale is still 0.5, so scaled time would reach only 0.267 s here. The first bell
  // lasts one second and is still listed, which makes two.
  Frames(16);  // 0.53 s of real time
  EXPECT_EQ(SoundManager::Sounds().size(), 2u);
}

TEST_F(SoundManagerTest, NoInstanceIsMadeAfterTheQuit) {
  ASSERT_NE(SoundManager::Instance(), nullptr);
  EXPECT_TRUE(SoundManager::IsValid());
  player->Quit();
  EXPECT_FALSE(SoundManager::IsValid());
  EXPECT_EQ(SoundManager::Instance(), nullptr);
  EXPECT_EQ(console.Texts(engine::LogSeverity::Warning).back(),
            "[Singleton] Instance 'SoundManager' already destroyed on application quit. Won't "
            "create again - returning null.");
  // Without an instance the getter answers 0, not the default of 0.5, and PlaySound still returns
  // a handle that can be asked for IsValid.
  EXPECT_EQ(SoundManager::GetMusicVolume(), 0.0f);
  EXPECT_FALSE(SoundManager::PlaySound("sounds/a.zpk", "a")->IsValid);
}

}  // namespace
}  // namespace soundtest
