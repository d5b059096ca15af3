#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "vesk/audio/SMSound.h"
#include "vesk/audio/SoundManagerSettings.h"

namespace vesk {

// One looping music track with fade-in and fade-out, and short effects from
// reused scene objects, capped at 17 live sounds and 9 of one name. Volumes
// and mute flags persist in the stored settings. A self-creating singleton:
// every operation is static and does nothing when no instance can be had.
// Main thread only.
//
// Clips arrive through the clip loader (bundle name, asset name), by default
// the asset bundle manager's synchronous load; released music bundles go
// back to it through the bundle unloader. Tests may set their own.
class SoundManager : public engine::Behaviour {
 public:
  using ClipLoader = std::function<engine::Ref<engine::AudioClip>(const std::string& bundle,
                                                                  const std::string& name)>;
  using BundleUnloader = std::function<void(const std::string& bundle)>;

  static constexpr int kMostSounds = 17;
  static constexpr int kMostDuplicates = 9;
  static constexpr double kAutoPauseTimeScale = 0.1;

  static void SetClipLoader(ClipLoader loader);
  static void SetBundleUnloader(BundleUnloader unloader);
  // The settings a new manager starts from (the game's built-in
  // "SoundManagerSettings"); none gives the defaults with a warning.
  static void SetSettingsAsset(std::shared_ptr<const SoundManagerSettings> settings);

  static SoundManager* Instance();
  static bool IsValid();
  static SoundManagerSettings* GetSettings();

  static void PlayMusic(const std::string& name);
  static void PauseMusic();
  static void UnPauseMusic();
  static void StopMusic();

  static std::shared_ptr<SMSound> PlaySound(const std::string& name);
  static std::shared_ptr<SMSound> PlaySoundUI(const std::string& name);
  static std::shared_ptr<SMSound> PlaySound(const std::string& bundle, const std::string& name);
  static std::shared_ptr<SMSound> PlaySoundUI(const std::string& bundle, const std::string& name);
  static std::shared_ptr<SMSound> PlaySound(engine::Ref<engine::AudioClip> clip);
  static std::shared_ptr<SMSound> PlaySoundUI(engine::Ref<engine::AudioClip> clip);
  static void PlaySoundWithDelay(const std::string& bundle, const std::string& name, double delay,
                                 bool pausable);
  static void PlayChatSound(const std::string& url, int sampleSize, int channels);
  static void Stop(const std::shared_ptr<SMSound>& sound);
  static void StopAllPausableSounds();

  static void LoadSound(const std::string& bundle, const std::string& name);
  static void UnloadSound(const std::string& name, bool force);

  static void Pause();
  static void UnPause();

  // Volumes throw std::invalid_argument outside 0 .. 1 and keep the old one.
  static void SetMusicVolume(float volume);
  static float GetMusicVolume();
  static void SetSoundVolume(float volume);
  static float GetSoundVolume();
  static void SetMusicMuted(bool muted);
  static bool GetMusicMuted();
  static void SetSoundMuted(bool muted);
  static bool GetSoundMuted();

  // Live sounds, oldest first (for the host and tests).
  static std::vector<std::shared_ptr<SMSound>> Sounds();
  // Forgets the singleton, the quitting flag and the settings asset and puts
  // the bundle manager's loaders back, so a test or a restarted host starts
  // over.
  static void Reset();

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  struct Music {
    engine::Ref<engine::AudioSource> source;
    double timer = 0;
    double fadingTime = 0;
    float targetVolume = 0;
    bool fadingIn = false;
  };
  struct FadeOut {
    engine::Ref<engine::AudioSource> source;
    double timer = 0;
    double fadingTime = 0;
    float startVolume = 0;
  };
  struct PreloadedClip {
    engine::Ref<engine::AudioClip> clip;
    int level = 1;
  };

  std::shared_ptr<SMSound> RequestSound(const std::string& bundle, const std::string& name,
                                        bool pausable);
  std::shared_ptr<SMSound> RequestClip(engine::Ref<engine::AudioClip> clip, bool pausable);
  std::shared_ptr<SMSound> MakeSound(const std::string& bundle, const std::string& name,
                                     bool pausable);
  engine::FrameTask LoadAndPlay(std::shared_ptr<SMSound> sound);
  engine::FrameTask PlayLater(std::string bundle, std::string name, double delay, bool pausable);
  void PlayMusicNow(const std::string& name);
  void FadeOutMusic();
  void Preload(const std::string& bundle, const std::string& name);
  void Unload(const std::string& name, bool force);
  void StopSound(SMSound& sound);
  void RetireOneFinishedSound();
  void StepFadeOuts(double seconds);
  void StepFadeIn(double seconds);
  engine::SceneObject* TakeSoundObject(const std::string& name);
  float EffectVolume(const SMSound& sound) const;
  engine::Ref<engine::AudioClip> LoadClip(const std::string& bundle, const std::string& name) const;
  void ApplySoundVolume();
  void ApplyMusicVolume();
  void ApplySoundMute();
  void ApplyMusicMute();

  SoundManagerSettings settings_;
  std::vector<std::shared_ptr<SMSound>> sounds_;
  std::unordered_map<std::string, PreloadedClip> preloadedClips_;
  std::unique_ptr<Music> music_;
  std::string currentMusicName_;
  std::vector<FadeOut> musicFadingsOut_;
  bool loadingInProgress_ = false;
  std::vector<engine::Ref<engine::SceneObject>> parkedObjects_;
};

}  // namespace vesk
