#pragma once

#include <memory>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/scene/Ref.h"

namespace vesk {

// The sound manager's settings: the game's tuning (corrections, fade time,
// mixer groups, clips to register at start-up) and the player's volumes and
// mute flags, which persist in the stored settings.
struct SoundManagerSettings {
  static constexpr const char* kMusicVolumeKey = "Vesk_SM_MusicVolume";
  static constexpr const char* kSoundVolumeKey = "Vesk_SM_SoundVolume";
  static constexpr const char* kMusicMuteKey = "Vesk_SM_MusicMute";
  static constexpr const char* kSoundMuteKey = "Vesk_SM_SoundMute";

  bool AutoPause = true;
  float MusicVolumeCorrection = 1.0f;
  float SoundVolumeCorrection = 1.0f;
  float MusicFadeTime = 2.0f;
  std::shared_ptr<const engine::AudioMixerGroup> MusicAudioMixerGroup;
  std::shared_ptr<const engine::AudioMixerGroup> SoundAudioMixerGroup;
  std::vector<engine::Ref<engine::AudioClip>> PreloadedLoadedClips;

  float volumeMusic = 0.5f;  // scripts: _volumeMusic
  float volumeSound = 0.5f;  // scripts: _volumeSound
  bool mutedMusic = false;   // scripts: _mutedMusic
  bool mutedSound = false;   // scripts: _mutedSound

  // Reads the four stored values (volumes 0.5 and not muted when absent; a
  // mute flag is set only by a stored 1).
  void LoadSettings();
  // Writes all four; each is committed at once.
  void SaveSettings() const;
};

}  // namespace vesk
