/*
 * Plays effects and music whose clips come out of packed bundles, and checks both the sound heard
 * and which bundles stay open. Playing by bare name must find the right bundle, and changing the
 * music must release the old bundle while its track still fades. Requests that yield no clip must
 * end in a warning, silence and a retired sound.
 */
#include <gtest/gtest.h>

#include <string>

#include "PackedSoundsTest.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"

namespace soundtest {
namespace {

using vesk::SoundManager;

class SoundManagerBundleTest : public PackedSoundsTest {};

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
  // Nothing has been played yet: setting the volume started the manager, and that alone opened the
  // bundle.
  EXPECT_TRUE(IsOpen("sounds/click.zpk"));
  auto sound = SoundManager::PlaySoundUI("click");
  // The clip is already in memory, so the source plays before any frame is stepped.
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
  // 60 frames are two seconds, the whole fade-in, so the track is at its full level of 0.5.
  Frames(60);
  EXPECT_FLOAT_EQ(LastFrames(1).back(), 0.5f);
  EXPECT_TRUE(IsOpen("music/day.zpk"));
  SoundManager::PlayMusic("night");
  // The old bundle is released within the PlayMusic call, not when the fade ends.
  EXPECT_FALSE(IsOpen("music/day.zpk"));
  EXPECT_TRUE(IsOpen("music/night.zpk"));
  // The fading track keeps its clip alive.
  auto* day = engine::SceneObject::Find("/SoundManager (singleton)/Music: day");
  ASSERT_NE(day, nullptr);
  EXPECT_TRUE(day->GetComponent<engine::AudioSource>()->Clip());
  Frames(30);
  // One second in: day at half of 0.5, night at half of 0.25.
  EXPECT_NEAR(LastFrames(1).back(), 0.5 * 0.5 + 0.25 * 0.5, 1e-4);
  // With the 30 frames above this makes three seconds, past the two-second fade, so only night is
  // left at 0.25.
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
  // The warning and the end of loading are checked before any frame runs, so the failed load is
  // settled inside this call. The handle turns invalid only in the next frame.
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

// Among the pairs, the second names a bundle that is packed but holds boom, not thunder, so an
// open bundle alone is not enough.
INSTANTIATE_TEST_SUITE_P(BundleOrAsset, SoundManagerMissingClipTest,
                         ::testing::Values(MissingClip{"sounds/ghost.zpk", "ghost"},
                                           MissingClip{"sounds/boom.zpk", "thunder"},
                                           MissingClip{"shader.zpk", "default"}));

}  // namespace
}  // namespace soundtest
