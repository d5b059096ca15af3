/*
 * Drives audio clips, sources and the listener from Lua scripts and checks both what the scripts
 * read back and what the mixer produced. The fixture binds the engine and its audio part into a
 * Lua state and attaches a capturing null device to a player with a manual clock. Stepping the
 * player therefore mixes sound without real time or hardware. Listener and scene state is global,
 * so the fixture puts it back after a test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "LuaHarness.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneManager.h"
#include "luabind/BindEngine.h"
#include "luabind/BindEngineAudio.h"

namespace luabindtest {
namespace {

// Seconds per frame; five frames cover the quarter-second clip.
constexpr double kFrame = 0.05;

// Scripts play clips made from WAV bytes through a null device that mixes
// with the frames of a manual-clock player.
class BindEngineAudioTest : public audiotest::AudioTest {
 protected:
  BindEngineAudioTest() {
    device.AttachTo(player);
    luabind::BindEngine::List().Run(lua);
    luabind::BindEngineAudio::List().Run(lua);
    // A quarter second of a steady mono level at 48 kHz, as 32-bit floats.
    SetBytes("level", audiotest::Wav(std::vector<float>(12000, 0.5f), 48000, 1, 32, 3));
  }
  // This body runs before the members are destroyed, so the device lets go of the player while
  // both still exist. The listener's pause is global and would otherwise hold sources in the next
  // test.
  ~BindEngineAudioTest() override {
    device.Detach();
    engine::SceneManager::Reset();
    engine::AudioListener::SetPause(false);
  }

  void SetBytes(const char* global, const std::vector<std::uint8_t>& bytes) {
    // Passes the length along, because WAV data contains zero bytes that would end a plain C
    // string.
    lua_pushlstring(lua.Raw(), reinterpret_cast<const char*>(bytes.data()), bytes.size());
    lua_setglobal(lua.Raw(), global);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) player.Step(kFrame);
  }

  engine::Player player{engine::PlayerClock::Manual};
  engine::NullAudioDevice device{engine::AudioMixer::Main(), {.wavFile = {}, .capture = true}};
  luabind::LuaState lua;
};

TEST_F(BindEngineAudioTest, ASourceAScriptStartsPlaysItsClipUntilTheEnd) {
  lua.DoString(R"(
    clip = engine.AudioClip('level', level)
    source = engine.SceneObject('Speaker'):AddComponent('AudioSource')
    source.clip = clip
    source.volume = 0.5
    source:Play()
  )",
               "=test");
  // 12000 samples at 48000 per second make the length of 0.25 s.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    return string.format('%s %.2f %d %d %d %s %s', source.isPlaying, clip.length, clip.frequency,
                         clip.channels, clip.samples, clip.isLoaded, source.clip == clip)
  )"),
            "true 0.25 48000 1 12000 true true");
  // Two frames reach 0.1 s, still inside the clip. The level 0.5 at volume 0.5 gives the captured
  // 0.25.
  Frames(2);
  EXPECT_TRUE(Eval<bool>(lua, "return source.isPlaying"));
  ASSERT_FALSE(device.Captured().empty());
  EXPECT_FLOAT_EQ(device.Captured().back(), 0.25f);  // the level at half volume
  Frames(4);                                         // past the quarter second
  EXPECT_FALSE(Eval<bool>(lua, "return source.isPlaying"));
  EXPECT_EQ(device.Captured().back(), 0.0f);
}

TEST_F(BindEngineAudioTest, PauseAndTheListenerHoldASourceFromScripts) {
  lua.DoString(R"(
    source = engine.SceneObject('Speaker'):AddComponent('AudioSource')
    source.clip = engine.AudioClip('level', level)
    source.loop = true
    source:Play()
  )",
               "=test");
  Frames(1);
  // The steps build on each other. The listener is still paused when the source is told to ignore
  // that, which is why it plays again.
  const std::vector<std::pair<std::string, bool>> steps = {
      {"source:Pause()", false},
      {"source:UnPause()", true},
      {"engine.AudioListener.pause = true", false},
      {"source.ignoreListenerPause = true", true},
      {"source:Stop()", false},
  };
  for (const auto& [code, playing] : steps) {
    lua.DoString(code, "=test");
    Frames(1);
    EXPECT_EQ(Eval<bool>(lua, "return source.isPlaying"), playing) << code;
  }
  // Stopping the source leaves the listener paused, and C++ and Lua see the same state.
  EXPECT_TRUE(engine::AudioListener::Pause());
  EXPECT_TRUE(Eval<bool>(lua, "return engine.AudioListener.pause"));
}

TEST_F(BindEngineAudioTest, BadClipsAndSettingsAreScriptErrorsThatChangeNothing) {
  lua.DoString(R"(
    source = engine.SceneObject('Speaker'):AddComponent('AudioSource')
    source.clip = engine.AudioClip('noise', 'not a sound file')
    source.volume = 0.3
  )",
               "=test");
  // The clip was made from bad bytes without an error; it fails when played or measured, and the
  // message names the clip. The other cases are values out of range or of the wrong type.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"source:Play()", "noise"},
      {"return source.clip.length", "noise"},
      {"source.volume = 1.5", "volume"},
      {"source.pitch = 0", "pitch"},
      {"engine.AudioListener.volume = -1", "volume"},
      {"engine.AudioClip('x', 5)", "string expected"},
  };
  for (const auto& [code, mention] : cases) {
    const std::string error = ErrorOf(lua, code);
    // This text is what ErrorOf gives when the code ran without an error.
    EXPECT_NE(error, "<no error>") << code;
    EXPECT_THAT(error, testing::HasSubstr(mention)) << code;
  }
  // The refused volumes must leave the earlier values, 0.3 for the source and 1 for the listener.
  EXPECT_FALSE(Eval<bool>(lua, "return source.isPlaying"));
  EXPECT_FLOAT_EQ(Eval<float>(lua, "return source.volume"), 0.3f);
  EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.0f);
}

}  // namespace
}  // namespace luabindtest
