/*
 * Plays one looping music track with fades and a capped set of effects through a single scene
 * component. Static calls such as PlaySound reach it through Instance, which creates it on first
 * use, and pass the work to member functions. An effect's handle stays in sounds_ until Update
 * finds it finished and parks its scene object for reuse. Music sits in music_ while current and
 * moves to musicFadingsOut_ to fade away. The loader, unloader and settings asset are shared
 * static state; Awake uses the loader and the asset, so replacements must be set before the first
 * Instance call.
 */
#include "vesk/audio/SoundManager.h"

#include <algorithm>

#include "engine/assets/AssetTypes.h"
#include "engine/audio/AudioClipData.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/VolumeCheck.h"
#include "engine/core/Console.h"
#include "engine/core/TextTools.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WaitForNextFrame.h"
#include "engine/scene/WaitForSeconds.h"
#include "engine/scene/WaitForSecondsRealtime.h"
#include "vesk/assets/AssetBundleManager.h"

namespace vesk {
namespace {

constexpr int kMusicPriority = 0;
constexpr int kSoundPriority = 128;
constexpr const char* kObjectName = "SoundManager (singleton)";

// The default clip loader, used until SetClipLoader replaces it.
engine::Ref<engine::AudioClip> ClipFromBundle(const std::string& bundle, const std::string& name) {
  return AssetBundleManager::LoadAsset(bundle, name, engine::AssetTypes::kAudioClip)
      .As<engine::AudioClip>();
}

// Loaded clips stay: a music track fading out still plays from its clip
// after its bundle is released.
void ReleaseBundle(const std::string& bundle) {
  AssetBundleManager::UnloadAssetBundle(bundle, false);
}

struct Statics {
  SoundManager* instance = nullptr;
  bool inited = false;
  bool applicationIsQuitting = false;
  SoundManager::ClipLoader loader = ClipFromBundle;
  SoundManager::BundleUnloader unloader = ReleaseBundle;
  std::shared_ptr<const SoundManagerSettings> settingsAsset;
};

Statics& State() {
  // Allocated once and not deleted, so the state can still be reached while other static objects
  // are being destroyed at exit.
  static Statics* statics = new Statics();
  return *statics;
}

// The name is used as given, without the lower-casing that effect bundles get: "Theme" gives
// "music/Theme.zpk".
std::string MusicBundle(const std::string& name) { return "music/" + name + ".zpk"; }

// Correction factors may exceed 1, so the result is clamped: 0.8 times 1.5 gives 1, not 1.2.
float Product(float volume, float factor) { return std::clamp(volume * factor, 0.0f, 1.0f); }

}  // namespace

void SoundManager::SetClipLoader(ClipLoader loader) { State().loader = std::move(loader); }

void SoundManager::SetBundleUnloader(BundleUnloader unloader) {
  State().unloader = std::move(unloader);
}

void SoundManager::SetSettingsAsset(std::shared_ptr<const SoundManagerSettings> settings) {
  // Only Awake reads this, so setting it later leaves an existing manager's settings as they are.
  State().settingsAsset = std::move(settings);
}

SoundManager* SoundManager::Instance() {
  Statics& state = State();
  if (state.applicationIsQuitting) {
    engine::Console::Warning(
        "[Singleton] Instance 'SoundManager' already destroyed on application quit. Won't create "
        "again - returning null.");
    return nullptr;
  }
  // Awake fills in the instance, so the pointer returned after AddComponent is the one Awake
  // stored.
  if (state.inited && state.instance != nullptr) return state.instance;
  engine::SceneObject::Create(kObjectName)->AddComponent<SoundManager>();
  return state.instance;
}

// Looks only at the quitting flag: it is true before a manager exists, and asking does not create
// one.
bool SoundManager::IsValid() { return !State().applicationIsQuitting; }

SoundManagerSettings* SoundManager::GetSettings() {
  SoundManager* manager = Instance();
  // Points into the manager's own copy of the settings, so the pointer must not outlive the
  // manager.
  return manager ? &manager->settings_ : nullptr;
}

void SoundManager::PlayMusic(const std::string& name) {
  if (SoundManager* manager = Instance()) manager->PlayMusicNow(name);
}

void SoundManager::PauseMusic() {
  SoundManager* manager = Instance();
  // Music ignores the listener pause and needs this separate call. Only the current track is
  // paused; tracks already fading out carry on.
  if (manager && manager->music_ && manager->music_->source) manager->music_->source->Pause();
}

void SoundManager::UnPauseMusic() {
  SoundManager* manager = Instance();
  if (manager && manager->music_ && manager->music_->source) manager->music_->source->UnPause();
}

void SoundManager::StopMusic() {
  if (SoundManager* manager = Instance()) {
    // Without clearing the name, PlayMusicNow would take a new request for the same track as
    // already playing and ignore it.
    manager->currentMusicName_.clear();
    manager->FadeOutMusic();
  }
}

std::shared_ptr<SMSound> SoundManager::PlaySound(const std::string& name) {
  // Only the bundle path is lower-cased: "Click" looks in "sounds/click.zpk" for an asset still
  // named "Click".
  return PlaySound("sounds/" + engine::TextTools::ToLower(name) + ".zpk", name);
}

std::shared_ptr<SMSound> SoundManager::PlaySoundUI(const std::string& name) {
  return PlaySoundUI("sounds/" + engine::TextTools::ToLower(name) + ".zpk", name);
}

std::shared_ptr<SMSound> SoundManager::PlaySound(const std::string& bundle,
                                                 const std::string& name) {
  SoundManager* manager = Instance();
  // With no manager the caller still gets a handle, just an invalid one, so the result need not be
  // tested for null.
  return manager ? manager->RequestSound(bundle, name, true) : std::make_shared<SMSound>();
}

std::shared_ptr<SMSound> SoundManager::PlaySoundUI(const std::string& bundle,
                                                   const std::string& name) {
  SoundManager* manager = Instance();
  // Passing false makes the source ignore the listener pause, so interface sounds are still heard
  // while the game's effects are held.
  return manager ? manager->RequestSound(bundle, name, false) : std::make_shared<SMSound>();
}

std::shared_ptr<SMSound> SoundManager::PlaySound(engine::Ref<engine::AudioClip> clip) {
  SoundManager* manager = Instance();
  return manager ? manager->RequestClip(std::move(clip), true) : std::make_shared<SMSound>();
}

std::shared_ptr<SMSound> SoundManager::PlaySoundUI(engine::Ref<engine::AudioClip> clip) {
  SoundManager* manager = Instance();
  return manager ? manager->RequestClip(std::move(clip), false) : std::make_shared<SMSound>();
}

void SoundManager::PlaySoundWithDelay(const std::string& bundle, const std::string& name,
                                      double delay, bool pausable) {
  if (SoundManager* manager = Instance()) {
    manager->StartTask(manager->PlayLater(bundle, name, delay, pausable));
  }
}

void SoundManager::PlayChatSound(const std::string&, int, int) {}

void SoundManager::Stop(const std::shared_ptr<SMSound>& sound) {
  SoundManager* manager = Instance();
  if (manager && sound) manager->StopSound(*sound);
}

void SoundManager::StopAllPausableSounds() {
  SoundManager* manager = Instance();
  if (!manager) return;
  for (const auto& sound : manager->sounds_) {
    // The flag set in MakeSound tells pausable effects from interface ones. StopSound does not
    // remove entries from sounds_, so stopping inside this loop is possible.
    if (sound->Source && !sound->Source->IgnoreListenerPause()) manager->StopSound(*sound);
  }
}

void SoundManager::LoadSound(const std::string& bundle, const std::string& name) {
  if (SoundManager* manager = Instance()) manager->Preload(bundle, name);
}

void SoundManager::UnloadSound(const std::string& name, bool force) {
  // Checked before Instance so that unloading during shutdown does not log its warning.
  if (State().applicationIsQuitting) return;
  if (SoundManager* manager = Instance()) manager->Unload(name, force);
}

void SoundManager::Pause() {
  SoundManager* manager = Instance();
  // With AutoPause on, Update sets the listener pause from the time scale every frame and would
  // undo a manual change, so the call is ignored.
  if (manager && !manager->settings_.AutoPause) engine::AudioListener::SetPause(true);
}

void SoundManager::UnPause() {
  SoundManager* manager = Instance();
  if (manager && !manager->settings_.AutoPause) engine::AudioListener::SetPause(false);
}

void SoundManager::SetMusicVolume(float volume) {
  // The check comes before Instance and the assignment, so a refused volume is neither stored nor
  // saved.
  engine::CheckedVolume(volume, "The music volume");
  SoundManager* manager = Instance();
  if (!manager) return;
  manager->settings_.volumeMusic = volume;
  manager->settings_.SaveSettings();
  manager->ApplyMusicVolume();
}

float SoundManager::GetMusicVolume() {
  SoundManager* manager = Instance();
  return manager ? manager->settings_.volumeMusic : 0.0f;
}

void SoundManager::SetSoundVolume(float volume) {
  engine::CheckedVolume(volume, "The sound volume");
  SoundManager* manager = Instance();
  if (!manager) return;
  manager->settings_.volumeSound = volume;
  manager->settings_.SaveSettings();
  manager->ApplySoundVolume();
}

float SoundManager::GetSoundVolume() {
  SoundManager* manager = Instance();
  // Reading a volume creates the manager if there is none yet; 0 is returned only after quitting.
  return manager ? manager->settings_.volumeSound : 0.0f;
}

void SoundManager::SetMusicMuted(bool muted) {
  SoundManager* manager = Instance();
  if (!manager) return;
  manager->settings_.mutedMusic = muted;
  manager->settings_.SaveSettings();
  manager->ApplyMusicMute();
}

bool SoundManager::GetMusicMuted() {
  SoundManager* manager = Instance();
  return manager ? manager->settings_.mutedMusic : false;
}

void SoundManager::SetSoundMuted(bool muted) {
  SoundManager* manager = Instance();
  if (!manager) return;
  manager->settings_.mutedSound = muted;
  manager->settings_.SaveSettings();
  manager->ApplySoundMute();
}

bool SoundManager::GetSoundMuted() {
  SoundManager* manager = Instance();
  return manager ? manager->settings_.mutedSound : false;
}

std::vector<std::shared_ptr<SMSound>> SoundManager::Sounds() {
  // Reads the pointer directly instead of calling Instance, so looking at the list creates no
  // manager. The caller gets a copy of the list but shares the handles.
  SoundManager* manager = State().instance;
  return manager ? manager->sounds_ : std::vector<std::shared_ptr<SMSound>>{};
}

// Restores the default loader and unloader and forgets the instance without destroying its scene
// object.
void SoundManager::Reset() { State() = Statics(); }

void SoundManager::Awake() {
  Statics& state = State();
  // The first component to wake becomes the manager; a later one removes its own scene object.
  if (state.inited) {
    Destroy(GetSceneObject());
    return;
  }
  state.inited = true;
  state.instance = this;
  engine::SceneObject::DontDestroyOnLoad(*GetSceneObject());
  if (GetComponent<engine::AudioListener>() == nullptr) {
    GetSceneObject()->AddComponent<engine::AudioListener>();
  }
  if (state.settingsAsset) {
    // A copy, so volume changes made at run time leave the shared asset untouched.
    settings_ = *state.settingsAsset;
  } else {
    engine::Console::Warning("SoundManagerSettings not founded resources. Using default settings");
  }
  // Must follow the copy above, which would otherwise overwrite the saved values.
  settings_.LoadSettings();
  for (const auto& clip : settings_.PreloadedLoadedClips) {
    // Filled before the Preload calls below, which keep an existing entry, so a settings clip
    // named "click" wins over the bundled one.
    if (clip) preloadedClips_[clip->Name()] = {clip, 1};
  }
  Preload("sounds/se_ok.zpk", "se_ok");
  Preload("sounds/click.zpk", "click");
  ApplySoundVolume();
  ApplyMusicVolume();
  ApplySoundMute();
  ApplyMusicMute();
}

void SoundManager::Update() {
  RetireOneFinishedSound();
  if (settings_.AutoPause) {
    const bool pause = engine::Time::TimeScale() < kAutoPauseTimeScale;
    // The listener is touched only when the wanted state differs from the current one.
    if (engine::AudioListener::Pause() != pause) engine::AudioListener::SetPause(pause);
  }
  // Unscaled time lets music fades go on while the time scale is zero.
  const double seconds = engine::Time::UnscaledDeltaTime();
  StepFadeOuts(seconds);
  StepFadeIn(seconds);
}

void SoundManager::LateUpdate() {
  for (const auto& sound : sounds_) {
    engine::Transform* target = sound->AttachedTransform();
    // A sound that follows nothing, or whose source is gone, is skipped.
    if (target != nullptr && sound->Source) {
      sound->Source->GetTransform()->SetPosition(target->Position());
    }
  }
}

void SoundManager::OnDestroy() {
  Statics& state = State();
  // From here Instance returns null, so calls made during shutdown do not create a new manager.
  state.applicationIsQuitting = true;
  if (state.instance == this) state.instance = nullptr;
}

std::shared_ptr<SMSound> SoundManager::RequestSound(const std::string& bundle,
                                                    const std::string& name, bool pausable) {
  if (name.empty()) {
    engine::Console::Warning("Sound null or empty");
    return std::make_shared<SMSound>();
  }
  // Finished sounds count until they are retired, one a frame, so a burst of short effects can
  // reach the cap a little longer than they are heard.
  const auto duplicates = std::count_if(sounds_.begin(), sounds_.end(),
                                        [&](const auto& sound) { return sound->Name == name; });
  if (duplicates >= kMostDuplicates) {
    engine::Console::Warning("Too much duplicates for sound: " + name);
    return std::make_shared<SMSound>();
  }
  if (static_cast<int>(sounds_.size()) >= kMostSounds) {
    engine::Console::Warning("Too much sounds");
    return std::make_shared<SMSound>();
  }
  auto sound = MakeSound(bundle, name, pausable);
  // The lookup is by name alone: a preloaded clip is used whatever bundle the caller gave.
  auto preloaded = preloadedClips_.find(name);
  if (preloaded != preloadedClips_.end()) {
    sound->Source->SetClip(preloaded->second.clip);
    sound->Source->Play();
  } else {
    // The handle is already in sounds_, so a sound waiting for its clip counts towards both caps.
    // The task shares ownership of it across frames.
    sound->loadingTask = StartTask(LoadAndPlay(sound));
  }
  return sound;
}

std::shared_ptr<SMSound> SoundManager::RequestClip(engine::Ref<engine::AudioClip> clip,
                                                   bool pausable) {
  // Clips passed in directly are held to the total cap but not to the duplicate cap.
  if (static_cast<int>(sounds_.size()) >= kMostSounds) {
    engine::Console::Warning("Too much sounds");
    return std::make_shared<SMSound>();
  }
  auto sound = MakeSound({}, clip ? clip->Name() : std::string(), pausable);
  sound->Source->SetClip(std::move(clip));
  sound->Source->Play();
  return sound;
}

std::shared_ptr<SMSound> SoundManager::MakeSound(const std::string& bundle, const std::string& name,
                                                 bool pausable) {
  auto sound = std::make_shared<SMSound>();
  sound->assetBundleName = bundle;
  sound->Name = name;
  engine::SceneObject* object = TakeSoundObject("Sound: " + name);
  auto* source = object->GetComponent<engine::AudioSource>();
  // A parked object already has its source. Every setting below is applied again because a reused
  // source keeps those of its last sound.
  if (source == nullptr) source = object->AddComponent<engine::AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetLoop(false);
  source->SetOutputAudioMixerGroup(settings_.SoundAudioMixerGroup);
  source->SetPriority(kSoundPriority);
  source->SetMute(settings_.mutedSound);
  source->SetIgnoreListenerPause(!pausable);
  sound->Source = source;
  source->SetVolume(EffectVolume(*sound));
  sound->IsValid = true;
  sounds_.push_back(sound);
  return sound;
}

// One clip load at a time: a load waits whole frames while another holds the
// lock.
engine::FrameTask SoundManager::LoadAndPlay(std::shared_ptr<SMSound> sound) {
  // Keeps RetireOneFinishedSound from taking a sound that is silent only because its clip is still
  // to come.
  sound->IsLoading = true;
  while (loadingInProgress_) co_await engine::WaitForNextFrame();
  loadingInProgress_ = true;
  // Marks which sound holds the lock, so StopSound frees it only when stopping that one.
  sound->IsPossessedLoading = true;
  engine::Ref<engine::AudioClip> clip = LoadClip(sound->assetBundleName, sound->Name);
  loadingInProgress_ = false;
  sound->IsPossessedLoading = false;
  if (!clip) engine::Console::Warning("Sound not loaded: " + sound->Name);
  sound->IsLoading = false;
  if (sound->Source) {
    // The source may have been destroyed during the wait, hence the test. After a failed load the
    // clip is null, and the sound can be retired once its source is not playing.
    sound->Source->SetClip(clip);
    sound->Source->Play();
  }
}

// The strings are taken by value because the coroutine outlives the caller's arguments. The caps
// are checked when the delay ends, not when the call is made.
engine::FrameTask SoundManager::PlayLater(std::string bundle, std::string name, double delay,
                                          bool pausable) {
  if (pausable) {
    co_await engine::WaitForSeconds(delay);
  } else {
    co_await engine::WaitForSecondsRealtime(delay);
  }
  RequestSound(bundle, name, true);
}

void SoundManager::PlayMusicNow(const std::string& name) {
  if (name.empty()) {
    engine::Console::Warning("Music empty or null");
    return;
  }
  if (name == currentMusicName_) return;
  if (music_) {
    // Must run before currentMusicName_ changes, since the old bundle's path is built from it.
    if (State().unloader) State().unloader(MusicBundle(currentMusicName_));
    FadeOutMusic();
  }
  currentMusicName_ = name;
  engine::Ref<engine::AudioClip> clip = LoadClip(MusicBundle(name), name);
  engine::SceneObject* object = engine::SceneObject::Create("Music: " + name);
  object->GetTransform()->SetParent(GetTransform());
  auto* source = object->AddComponent<engine::AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetOutputAudioMixerGroup(settings_.MusicAudioMixerGroup);
  source->SetLoop(true);
  source->SetPriority(kMusicPriority);
  source->SetMute(settings_.mutedMusic);
  source->SetIgnoreListenerPause(true);
  source->SetClip(clip);
  // Starts silent; StepFadeIn raises the volume from the next step on.
  source->SetVolume(0);
  source->Play();
  music_ = std::make_unique<Music>();
  music_->source = source;
  music_->fadingTime = settings_.MusicFadeTime;
  music_->targetVolume = Product(settings_.volumeMusic, settings_.MusicVolumeCorrection);
  music_->fadingIn = true;
}

void SoundManager::FadeOutMusic() {
  if (!music_) return;
  if (music_->source) {
    // The fade starts from the present volume, so a track stopped halfway through its fade-in goes
    // down from there without a jump.
    musicFadingsOut_.push_back(
        {music_->source, 0, settings_.MusicFadeTime, music_->source->Volume()});
  }
  music_.reset();
}

void SoundManager::Preload(const std::string& bundle, const std::string& name) {
  engine::Ref<engine::AudioClip> clip = LoadClip(bundle, name);
  if (!clip) return;
  engine::AudioClipData::Load(*clip);
  // An entry that already has this name is kept along with its level.
  preloadedClips_.try_emplace(name, PreloadedClip{clip, 1});
}

void SoundManager::Unload(const std::string& name, bool force) {
  auto found = preloadedClips_.find(name);
  // Level 2 or higher protects a clip from an ordinary unload; force overrides that.
  if (found == preloadedClips_.end() || (found->second.level >= 2 && !force)) return;
  if (found->second.clip) engine::AudioClipData::Unload(*found->second.clip);
  preloadedClips_.erase(found);
}

void SoundManager::StopSound(SMSound& sound) {
  if (sound.IsLoading) {
    // A loading sound has not started its source, so cancelling the task is enough. If it held the
    // loading lock, the lock must be freed or later loads would wait for ever. The entry itself is
    // left for RetireOneFinishedSound.
    StopTask(sound.loadingTask);
    if (sound.IsPossessedLoading) {
      loadingInProgress_ = false;
      sound.IsPossessedLoading = false;
    }
    sound.IsLoading = false;
  } else if (sound.Source) {
    sound.Source->Stop();
  }
}

// At most one a frame, from the front.
void SoundManager::RetireOneFinishedSound() {
  for (auto it = sounds_.begin(); it != sounds_.end(); ++it) {
    SMSound& sound = **it;
    const engine::Ref<engine::AudioSource>& source = sound.Source;
    // A source silenced by the listener pause is not playing either, but it must survive to
    // resume, so it does not count as finished.
    const bool finished =
        !sound.IsLoading && (!source || (!source->IsPlaying() && !source->IsHeldByListenerPause()));
    if (!finished) continue;
    sound.IsValid = false;
    if (source) {
      source->Stop();
      source->SetClip(nullptr);
      source->GetSceneObject()->SetActive(false);
      parkedObjects_.push_back(source->GetSceneObject());
    }
    // Erasing may free the handle that sound and source refer to, so it comes last and the loop
    // ends at once.
    sounds_.erase(it);
    return;
  }
}

void SoundManager::StepFadeOuts(double seconds) {
  // The index moves on only when nothing was erased, because erasing shifts the next fade into the
  // same place.
  for (std::size_t i = 0; i < musicFadingsOut_.size();) {
    FadeOut& fade = musicFadingsOut_[i];
    if (!fade.source) {
      musicFadingsOut_.erase(musicFadingsOut_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    fade.timer += seconds;
    // A fade time of zero ends here on the first step, so the division below never sees it.
    if (fade.timer >= fade.fadingTime) {
      // Silent for its last frame, so the end of the fade is no click.
      fade.source->SetVolume(0);
      Destroy(fade.source->GetSceneObject());
      musicFadingsOut_.erase(musicFadingsOut_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Linear: from 0.8 over 2 seconds, the volume after 0.5 seconds is 0.6.
    fade.source->SetVolume(
        static_cast<float>(fade.startVolume * (1.0 - fade.timer / fade.fadingTime)));
    ++i;
  }
}

void SoundManager::StepFadeIn(double seconds) {
  if (!music_ || !music_->fadingIn || !music_->source) return;
  music_->timer += seconds;
  // Also catches a fade time of zero before the division below.
  if (music_->timer >= music_->fadingTime) {
    music_->source->SetVolume(music_->targetVolume);
    music_->fadingIn = false;
    return;
  }
  music_->source->SetVolume(
      static_cast<float>(music_->targetVolume * music_->timer / music_->fadingTime));
}

engine::SceneObject* SoundManager::TakeSoundObject(const std::string& name) {
  while (!parkedObjects_.empty()) {
    engine::Ref<engine::SceneObject> parked = parkedObjects_.back();
    parkedObjects_.pop_back();
    // A parked object may have been destroyed meanwhile; such entries are dropped until a live one
    // turns up or the list is empty.
    if (!parked) continue;
    parked->SetName(name);
    parked->SetActive(true);
    return parked.Get();
  }
  engine::SceneObject* object = engine::SceneObject::Create(name);
  object->GetTransform()->SetParent(GetTransform());
  return object;
}

float SoundManager::EffectVolume(const SMSound& sound) const {
  // The product is clamped after each step: volume 1, correction 1.5 and SelfVolume 0.5 give 0.5,
  // not 0.75.
  return Product(Product(settings_.volumeSound, settings_.SoundVolumeCorrection), sound.SelfVolume);
}

engine::Ref<engine::AudioClip> SoundManager::LoadClip(const std::string& bundle,
                                                      const std::string& name) const {
  const ClipLoader& loader = State().loader;
  // An empty loader gives a null clip, which callers handle as a failed load.
  return loader ? loader(bundle, name) : engine::Ref<engine::AudioClip>();
}

void SoundManager::ApplySoundVolume() {
  for (const auto& sound : sounds_) {
    if (sound->Source) sound->Source->SetVolume(EffectVolume(*sound));
  }
}

void SoundManager::ApplyMusicVolume() {
  if (!music_ || !music_->source) return;
  // Ends a running fade-in; StepFadeIn would otherwise pull the volume back towards the target
  // stored when the track began.
  music_->fadingIn = false;
  music_->source->SetVolume(Product(settings_.volumeMusic, settings_.MusicVolumeCorrection));
}

void SoundManager::ApplySoundMute() {
  for (const auto& sound : sounds_) {
    if (sound->Source) sound->Source->SetMute(settings_.mutedSound);
  }
}

void SoundManager::ApplyMusicMute() {
  // Reaches only the current track; one that is fading out keeps the mute state it had.
  if (music_ && music_->source) music_->source->SetMute(settings_.mutedMusic);
}

}  // namespace vesk
