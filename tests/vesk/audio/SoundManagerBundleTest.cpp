#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LevelWav.h"
#include "engine/assets/AssetBundle.h"
#include "engine/audio/AudioClipData.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "support/ContentFolder.h"
#include "support/IoTestSandbox.h"
#include "vesk/assets/AssetBundleManager.h"
#include "vesk/audio/SoundManager.h"

namespace soundtest {
namespace {

using vesk::AssetBundleManager;
using vesk::SoundManager;

constexpr double kFrame = 1.0 / 30;
constexpr std::size_t kFrameSamples = 1600;

// Clips packed into bundles by the packer and read back through the bundle
// manager, with the mix captured on the manual clock.
class SoundManagerBundleTest : public vesktest::IoTestSandbox {
 protected:
  SoundManagerBundleTest() : content(Dir()) {
    AssetBundleManager::ResetForTests();
    engine::AudioMixer::Main().Reset();
    engine::AudioClipData::Reset();
    SoundManager::Reset();
    content.WriteSample();
    content.Write("bundles/sounds/boom.zpk/boom.wav", LevelWav(0.4f, 1));
    content.Write("bundles/sounds/click.zpk/click.wav", LevelWav(0.125f, 1));
    content.Write("bundles/music/day.zpk/day.wav", LevelWav(0.5f, 10));
    content.Write("bundles/music/night.zpk/night.wav", LevelWav(0.25f, 10));
    content.Pack(Dir().Path() / "out", true);
    engine::Application::SetStreamingAssetsPath((Dir().Path() / "out" / "app").string());
    player = std::make_unique<engine::Player>();
    device = std::make_unique<engine::NullAudioDevice>(
        engine::AudioMixer::Main(),
        engine::NullAudioDevice::Options{.wavFile = {}, .capture = true});
    device->AttachTo(*player);
  }
  ~SoundManagerBundleTest() override {
    device.reset();
    player.reset();
    SoundManager::Reset();
    AssetBundleManager::ResetForTests();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::AudioMixer::Main().Reset();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) player->Step(kFrame);
  }

  // The left channel of the last `frames` frames captured.
  std::vector<float> LastFrames(int frames) const {
    const auto& captured = device->Captured();
    const std::size_t count = static_cast<std::size_t>(frames) * kFrameSamples;
    std::vector<float> left;
    for (std::size_t i = captured.size() - 2 * count; i < captured.size(); i += 2) {
      left.push_back(captured[i]);
    }
    return left;
  }

  static bool IsOpen(std::string_view bundle) {
    return static_cast<bool>(engine::AssetBundle::FindLoaded(bundle));
  }

  vesktest::ContentFolder content;
  engine::ConsoleCapture console;
  std::unique_ptr<engine::Player> player;
  std::unique_ptr<engine::NullAudioDevice> device;
};

TEST_F(SoundManagerBundleTest, AnEffectPackedInABundleIsHeard) {
  SoundManager::SetSoundVolume(1.0f);
  auto sound = SoundManager::PlaySound("boom");
  Frames(3);
  ASSERT_TRUE(sound->IsValid);
  EXPECT_TRUE(IsOpen("sounds/boom.zpk"));
  for (float sample : LastFrames(2)) ASSERT_FLOAT_EQ(sample, 0.4f);
}

TEST_F(SoundManagerBundleTest, TheBuiltInEffectIsPreloadedFromItsBundleAndPlaysAtOnce) {
  SoundManager::SetSoundVolume(0.5f);
  EXPECT_TRUE(IsOpen("sounds/click.zpk"));
  auto sound = SoundManager::PlaySoundUI("click");
  EXPECT_FALSE(sound->IsLoading);
  ASSERT_TRUE(sound->Source);
  EXPECT_TRUE(sound->Source->IsPlaying());
  Frames(2);
  for (float sample : LastFrames(1)) ASSERT_FLOAT_EQ(sample, 0.5f * 0.125f);
  // "se_ok" is not packed: its preload finds nothing and registers nothing.
  EXPECT_TRUE(SoundManager::PlaySound("se_ok")->IsValid);
  EXPECT_EQ(console.Texts(engine::LogSeverity::Warning).back(), "Sound not loaded: se_ok");
}

TEST_F(SoundManagerBundleTest, OldMusicFadesOutFromItsClipAfterItsBundleIsReleased) {
  SoundManager::SetMusicVolume(1.0f);
  SoundManager::PlayMusic("day");
  Frames(60);
  EXPECT_FLOAT_EQ(LastFrames(1).back(), 0.5f);
  EXPECT_TRUE(IsOpen("music/day.zpk"));
  SoundManager::PlayMusic("night");
  EXPECT_FALSE(IsOpen("music/day.zpk"));
  EXPECT_TRUE(IsOpen("music/night.zpk"));
  // The fading track keeps its clip alive.
  auto* day = engine::SceneObject::Find("/SoundManager (singleton)/Music: day");
  ASSERT_NE(day, nullptr);
  EXPECT_TRUE(day->GetComponent<engine::AudioSource>()->Clip());
  Frames(30);
  // One second in: day at half of 0.5, night at half of 0.25.
  EXPECT_NEAR(LastFrames(1).back(), 0.5 * 0.5 + 0.25 * 0.5, 1e-4);
  Frames(60);
  EXPECT_FLOAT_EQ(LastFrames(1).back(), 0.25f);
}

struct MissingClip {
  const char* bundle;
  const char* name;
};

class SoundManagerMissingClipTest : public SoundManagerBundleTest,
                                    public ::testing::WithParamInterface<MissingClip> {};

TEST_P(SoundManagerMissingClipTest, IsReportedPlaysSilenceAndIsRetired) {
  SoundManager::SetSoundVolume(1.0f);
  auto sound = SoundManager::PlaySound(GetParam().bundle, GetParam().name);
  EXPECT_EQ(console.Texts(engine::LogSeverity::Warning).back(),
            std::string("Sound not loaded: ") + GetParam().name);
  EXPECT_FALSE(sound->IsLoading);
  ASSERT_TRUE(sound->Source);
  EXPECT_FALSE(sound->Source->Clip());
  Frames(1);
  EXPECT_FALSE(sound->IsValid);
  for (float sample : LastFrames(1)) ASSERT_EQ(sample, 0.0f);
  EXPECT_TRUE(SoundManager::Sounds().empty());
}

INSTANTIATE_TEST_SUITE_P(BundleOrAsset, SoundManagerMissingClipTest,
                         ::testing::Values(MissingClip{"sounds/ghost.zpk", "ghost"},
                                           MissingClip{"sounds/boom.zpk", "thunder"},
                                           MissingClip{"shader.zpk", "default"}));

}  // namespace
}  // namespace soundtest
