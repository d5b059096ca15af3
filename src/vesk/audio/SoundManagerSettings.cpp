/*
 * Copies the player's volumes and mute flags between the settings object and the stored settings,
 * holding stored volumes in range as they are read.
 */
#include "vesk/audio/SoundManagerSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/storage/StoredSettings.h"

namespace vesk {
namespace {

constexpr float kDefaultVolume = 0.5f;

// A stored volume from an older or damaged file is held to 0 .. 1.
float StoredVolume(const char* key) {
  const float volume = engine::StoredSettings::GetFloat(key, kDefaultVolume);
  // The finite test comes first because std::clamp passes NaN through. A stored 1.7 becomes 1.0,
  // while NaN or infinity gives 0.5.
  return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : kDefaultVolume;
}

}  // namespace

void SoundManagerSettings::LoadSettings() {
  volumeMusic = StoredVolume(kMusicVolumeKey);
  volumeSound = StoredVolume(kSoundVolumeKey);
  // Anything but 1 reads as not muted, even 2.
  mutedMusic = engine::StoredSettings::GetInt(kMusicMuteKey, 0) == 1;
  mutedSound = engine::StoredSettings::GetInt(kSoundMuteKey, 0) == 1;
}

void SoundManagerSettings::SaveSettings() const {
  engine::StoredSettings::SetFloat(kMusicVolumeKey, volumeMusic);
  engine::StoredSettings::SetFloat(kSoundVolumeKey, volumeSound);
  engine::StoredSettings::SetInt(kMusicMuteKey, mutedMusic ? 1 : 0);
  engine::StoredSettings::SetInt(kSoundMuteKey, mutedSound ? 1 : 0);
}

}  // namespace vesk
