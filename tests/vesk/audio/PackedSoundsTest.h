/*
 * Provides the fixture for sound tests that go through real bundles. The constructor clears the
 * shared audio and bundle state, writes steady-level clips, packs them, points the streaming path
 * at the output and only then creates a player with a capturing device. Tests step the player by
 * hand and compare the captured samples with clip level times volume.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "LevelWav.h"
#include "engine/assets/AssetBundle.h"
#include "engine/audio/AudioClipData.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "engine/scene/Player.h"
#include "support/ContentFolder.h"
#include "support/IoTestSandbox.h"
#include "vesk/assets/AssetBundleManager.h"
#include "vesk/audio/SoundManager.h"

namespace soundtest {

inline constexpr double kFrame = 1.0 / 30;
// One frame at 48 kHz: 48000 / 30 = 1600 samples per channel.
inline constexpr std::size_t kFrameSamples = 1600;

// Clips packed into bundles by the packer and read back through the bundle
// manager, with the mix captured on the manual clock.
class PackedSoundsTest : public vesktest::IoTestSandbox {
 protected:
  PackedSoundsTest() : content(Dir()) {
    vesk::AssetBundleManager::ResetForTests();
    engine::AudioMixer::Main().Reset();
    engine::AudioClipData::Reset();
    vesk::SoundManager::Reset();
    content.WriteSample();
    content.Write("bundles/sounds/boom.zpk/boom.wav", LevelWav(0.4f, 1));
    content.Write("bundles/sounds/click.zpk/click.wav", LevelWav(0.125f, 1));
    content.Write("bundles/music/day.zpk/day.wav", LevelWav(0.5f, 10));
    content.Write("bundles/music/night.zpk/night.wav", LevelWav(0.25f, 10));
    content.Pack(Dir().Path() / "out", true);
    // The path must be set before a test first uses the sound manager, which preloads its effects
    // from bundles as it starts.
    engine::Application::SetStreamingAssetsPath((Dir().Path() / "out" / "app").string());
    player = std::make_unique<engine::Player>();
    device = std::make_unique<engine::NullAudioDevice>(
        engine::AudioMixer::Main(),
        engine::NullAudioDevice::Options{.wavFile = {}, .capture = true});
    device->AttachTo(*player);
  }
  ~PackedSoundsTest() override {
    // The device goes before the player it is attached to, and the sound manager before the
    // bundles its clips come from.
    device.reset();
    player.reset();
    vesk::SoundManager::Reset();
    vesk::AssetBundleManager::ResetForTests();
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
    // Samples are interleaved left and right, hence the factor and step of two. For 2 frames,
    // count is 3200 and reading starts 6400 values from the end. At least `frames` frames must
    // have been captured, or the unsigned start index wraps.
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

}  // namespace soundtest
