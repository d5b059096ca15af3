/*
 * Shows a logo that fades in, waits and fades out around the loading of the next level. Update
 * advances the alpha and the waiting, while OnGUI draws and makes the transitions when alpha
 * passes its limits. One splash type loads the level under the opaque logo and survives the scene
 * change; the other loads it after fading out. loadingNextLevel_ turns true only when the load is
 * done, and from then on a finished fade-out ends the splash.
 */
#include "vesk/startup/flow/SplashScreen.h"

#include <algorithm>

#include "engine/core/Console.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/ui/GUI.h"
#include "vesk/io/MobileUtil.h"

namespace vesk {
namespace {

constexpr int kSwitchedScreenWidth = 1080;
constexpr int kSwitchedScreenHeightBelow = 1920;
constexpr float kBehindEverything = -1000;

}  // namespace

void SplashScreen::Awake() {
  if (!engine::Application::IsEditor()) SuitTheDevice();
}

void SplashScreen::SuitTheDevice() {
  if (engine::SystemInfo::ProcessorCount() <= kLowEndCores) {
    engine::QualitySettings::SetQualityLevel(0);
    engine::QualitySettings::SetMasterTextureLimit(1);
  }
  // A 1080 by 1800 screen is switched, while 1080 by 1920 is left alone.
  if (engine::Screen::Width() == kSwitchedScreenWidth &&
      engine::Screen::Height() < kSwitchedScreenHeightBelow) {
    engine::Screen::SetResolution(kSwitchedWidth, kSwitchedHeight, false);
    changeResolution_ = true;
  }
}

void SplashScreen::Start() {
  status_ = startAutomatically_ ? FadeStatus::FadeIn : FadeStatus::Paused;
  oldCam_ = GetComponent<engine::Camera>();
  oldCamGO_ = GetSceneObject();
  // Computed once, so changeResolution_ has to be settled by Awake before this runs.
  splashLogoPos_ = LogoRect();
  if (splashType_ == SplashType::LoadNextLevelThenFadeOut) {
    engine::SceneObject::DontDestroyOnLoad(*GetSceneObject());
    engine::Camera* main = engine::Camera::Main();
    // When the splash sits on the main camera's own object, that object has already been kept.
    if (main != nullptr && main->GetSceneObject() != GetSceneObject()) {
      engine::SceneObject::DontDestroyOnLoad(*main->GetSceneObject());
    }
  }
  if (engine::SceneManager::SceneCountInBuildSettings() < 2 || levelToLoad_.empty()) {
    engine::Console::Warning(kInvalidLevelWarning);
  }
}

engine::Rect SplashScreen::LogoRect() const {
  const auto screenWidth = static_cast<float>(engine::Screen::Width());
  const auto screenHeight = static_cast<float>(engine::Screen::Height());
  if (logoPositioning_ == LogoPositioning::Stretched) {
    // Uses the size SuitTheDevice asked for instead of the one the screen reports.
    if (changeResolution_) return {0, 0, kSwitchedWidth, kSwitchedHeight};
    return {0, 0, screenWidth, screenHeight};
  }
  if (!splashLogo_) return {};
  const auto width = static_cast<float>(splashLogo_->Width());
  const auto height = static_cast<float>(splashLogo_->Height());
  return {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

void SplashScreen::Update() {
  if (load_ && load_->IsDone() && !loadingNextLevel_) OnLevelLoaded();
  Fade();
}

void SplashScreen::Fade() {
  const auto step = fadeSpeed_ * static_cast<float>(engine::Time::DeltaTime());
  switch (status_) {
    case FadeStatus::FadeIn:
      alpha_ += step;
      break;
    case FadeStatus::FadeWaiting: {
      // The wait ends on a key press or after waitTime_, never on both: with waitForInput_ set the
      // time is ignored.
      const bool waited = waitForInput_
                              ? engine::Input::AnyKeyDown()
                              : engine::Time::GameTime() - timeFadingInFinished_ >= waitTime_;
      if (waited) status_ = FadeStatus::FadeOut;
      break;
    }
    case FadeStatus::FadeOut:
      alpha_ -= step;
      break;
    case FadeStatus::Paused:
      break;
  }
}

void SplashScreen::OnGUI() {
  DrawLogo();
  // A scene reported as loaded ends the splash in whatever phase it is.
  if (MobileUtil::SceneSate() == MobileUtil::eSceneLoaded) {
    Finish();
    return;
  }
  // Strictly above 1: FadedIn sets alpha back to 1 and waiting leaves it there, so the waiting
  // time is not restarted.
  if (alpha_ > 1) FadedIn();
  // Only a fade-out ends the splash: alpha starts low too.
  if (status_ == FadeStatus::FadeOut && alpha_ < kFadedOut) FadedOut();
}

void SplashScreen::DrawLogo() {
  if (!splashLogo_) return;
  engine::GUI::SetDepth(guiDepth_);
  engine::Color color = engine::GUI::GetColor();
  // After the level has loaded the logo is drawn opaque, though alpha_ keeps falling and still
  // times the end.
  color.a = loadingNextLevel_ || !isNeedFadeOut_ ? 1 : std::clamp(alpha_, 0.0f, 1.0f);
  engine::GUI::SetColor(color);
  engine::GUI::DrawTexture(splashLogoPos_, splashLogo_.Get());
}

// Under a level loading beneath it, the wait starts once the level is
// there; a splash that loads after its fade waits at once.
void SplashScreen::FadedIn() {
  alpha_ = 1;
  timeFadingInFinished_ = engine::Time::GameTime();
  // While the level is still loading the status stays FadeIn, so alpha passes 1 again and this
  // method repeats, noting a later time on each pass.
  if (loadingNextLevel_ || splashType_ == SplashType::FadeOutThenLoadNextLevel) {
    status_ = FadeStatus::FadeWaiting;
  }
  if (splashType_ == SplashType::LoadNextLevelThenFadeOut && !loadingNextLevel_) LoadLevel();
}

void SplashScreen::FadedOut() {
  if (loadingNextLevel_) {
    Finish();
  } else if (splashType_ == SplashType::FadeOutThenLoadNextLevel) {
    LoadLevel();
  }
}

bool SplashScreen::CanLoadLevel() const {
  return engine::SceneManager::SceneCountInBuildSettings() > 0 && !levelToLoad_.empty();
}

// Once: the load happens at the start of the next frame.
void SplashScreen::LoadLevel() {
  // FadedIn and FadedOut can ask again on later passes; the stored load_ turns those calls away.
  if (load_ || !CanLoadLevel()) return;
  load_ = engine::SceneManager::LoadSceneAsync(levelToLoad_);
}

void SplashScreen::OnLevelLoaded() {
  // Also stops Update from calling this a second time.
  loadingNextLevel_ = true;
  if (oldCamGO_) oldCamGO_->SetTag("Untagged");
  fadeSpeed_ = kFadeSpeedAfterLoad;
}

void SplashScreen::Finish() {
  if (oldCam_) oldCam_->SetDepth(kBehindEverything);
  if (splashLogo_ && !engine::Application::IsEditor()) engine::Object::Destroy(splashLogo_.Get());
  if (oldCamGO_) engine::Object::Destroy(oldCamGO_.Get());
  engine::Object::Destroy(this);
}

}  // namespace vesk
