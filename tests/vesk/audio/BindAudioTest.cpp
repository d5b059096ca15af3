/*
 * Runs Lua scripts against the sound manager and checks the result on three sides: what the script
 * reads back, what the captured mix contains and what the settings store holds. Each test gets a
 * fresh Lua state with the engine and audio bindings, on top of a fixture that packs clips of
 * known level. A script acts first, frames are then stepped, and the samples heard must equal the
 * clip level times the volumes set.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "PackedSoundsTest.h"
#include "engine/storage/StoredSettings.h"
#include "luabind/BindEngine.h"
#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "vesk/audio/BindAudio.h"

namespace soundtest {
namespace {

using luabindtest::ErrorOf;
using luabindtest::Eval;
using vesk::SoundManager;

// Scripts drive the sound manager over clips packed into bundles.
class BindAudioTest : public PackedSoundsTest {
 protected:
  BindAudioTest() {
    luabind::BindEngine::List().Run(lua);
    vesk::BindAudio::List().Run(lua);
  }

  luabind::LuaState lua;
};

TEST_F(BindAudioTest, AScriptPlaysAnEffectAtTheVolumesItSets) {
  lua.DoString(R"(
    vesk.SoundManager.SetSoundVolume(0.5)
    boom = vesk.SoundManager.PlaySound("boom")
  )",
               "=test");
  EXPECT_EQ(Eval<std::string>(lua, "return boom.Name"), "boom");
  // The script gave only the name; the bundle path is built from it.
  EXPECT_EQ(Eval<std::string>(lua, "return boom.assetBundleName"), "sounds/boom.zpk");
  Frames(3);
  EXPECT_TRUE(Eval<bool>(lua, "return boom.IsValid"));
  // The boom clip has a steady level of 0.4, so a sound volume of 0.5 gives 0.2 in every sample.
  for (float sample : LastFrames(1)) ASSERT_FLOAT_EQ(sample, 0.5f * 0.4f);
  // The handle's own volume multiplies the effect volume set afterwards.
  lua.DoString("boom.SelfVolume = 0.5 vesk.SoundManager.SetSoundVolume(0.8)", "=test");
  // Only the second frame is measured, which keeps the frame where the volume changes out of the
  // check. The expected level is 0.8 x 0.5 x 0.4 = 0.16.
  Frames(2);
  for (float sample : LastFrames(1)) ASSERT_FLOAT_EQ(sample, 0.8f * 0.5f * 0.4f);
  lua.DoString("vesk.SoundManager.SetSoundMuted(true)", "=test");
  Frames(2);
  for (float sample : LastFrames(1)) ASSERT_EQ(sample, 0.0f);
  EXPECT_TRUE(Eval<bool>(lua, "return vesk.SoundManager.GetSoundMuted()"));
}

TEST_F(BindAudioTest, TheVolumesAScriptSetsAreStoredAndReadBack) {
  lua.DoString(R"(
    vesk.SoundManager.SetMusicVolume(0.25)
    vesk.SoundManager.SetSoundVolume(0.75)
    vesk.SoundManager.SetMusicMuted(true)
  )",
               "=test");
  EXPECT_FLOAT_EQ(Eval<float>(lua, "return vesk.SoundManager.GetMusicVolume()"), 0.25f);
  EXPECT_FLOAT_EQ(Eval<float>(lua, "return vesk.SoundManager.GetSoundVolume()"), 0.75f);
  EXPECT_TRUE(Eval<bool>(lua, "return vesk.SoundManager.GetMusicMuted()"));
  // The sound mute was not touched, so muting the music must leave it off.
  EXPECT_FALSE(Eval<bool>(lua, "return vesk.SoundManager.GetSoundMuted()"));
  EXPECT_FLOAT_EQ(engine::StoredSettings::GetFloat("Vesk_SM_MusicVolume"), 0.25f);
  EXPECT_FLOAT_EQ(engine::StoredSettings::GetFloat("Vesk_SM_SoundVolume"), 0.75f);
  EXPECT_EQ(engine::StoredSettings::GetInt("Vesk_SM_MusicMute"), 1);
}

TEST_F(BindAudioTest, AVolumeOutOfRangeIsAScriptErrorAndKeepsTheStoredOne) {
  lua.DoString("vesk.SoundManager.SetSoundVolume(0.3)", "=test");
  EXPECT_THAT(ErrorOf(lua, "vesk.SoundManager.SetSoundVolume(1.5)"),
              ::testing::HasSubstr("must be between 0 and 1"));
  EXPECT_THAT(ErrorOf(lua, "vesk.SoundManager.SetMusicVolume(-0.1)"),
              ::testing::HasSubstr("must be between 0 and 1"));
  EXPECT_FLOAT_EQ(Eval<float>(lua, "return vesk.SoundManager.GetSoundVolume()"), 0.3f);
  // No valid music volume was set here, so the refused -0.1 must leave the default of 0.5.
  EXPECT_FLOAT_EQ(Eval<float>(lua, "return vesk.SoundManager.GetMusicVolume()"), 0.5f);
}

TEST_F(BindAudioTest, ARefusedRequestGivesAScriptAnInvalidHandle) {
  // A refused request still returns a handle, not nil, so a script can read IsValid without a
  // check first.
  EXPECT_FALSE(Eval<bool>(lua, "return vesk.SoundManager.PlaySound('').IsValid"));
  EXPECT_EQ(console.Texts(engine::LogSeverity::Warning).back(), "Sound null or empty");
}

TEST_F(BindAudioTest, AScriptAttachesAnEffectToATransform) {
  // The flag is read into a global before Attach, because the same handle reports true afterwards.
  lua.DoString(R"(
    click = vesk.SoundManager.PlaySoundUI("click")
    attachedBefore = click.IsAttachedToTransform
    click:Attach(vesk.SoundManager.Instance().transform)
  )",
               "=test");
  EXPECT_FALSE(Eval<bool>(lua, "return attachedBefore"));
  EXPECT_TRUE(Eval<bool>(lua, "return click.IsAttachedToTransform"));
  ASSERT_FALSE(SoundManager::Sounds().empty());
  EXPECT_EQ(SoundManager::Sounds().back()->AttachedTransform(),
            SoundManager::Instance()->GetTransform());
}

}  // namespace
}  // namespace soundtest
