#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Texture2D.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneLoadOperation.h"
#include "engine/scene/SceneObject.h"

namespace vesk {

// The logo splash of the first scene: fades its logo in, waits, fades it
// out and loads the next level, either under the logo (surviving the load
// and fading out over the new level) or after the fade. It ends early once
// the game reports its scene loaded (MobileUtil::SceneSate). On creation it
// lowers quality on devices with at most two processor cores and turns a
// 1080-wide screen shorter than 1920 into a 720 x 1280 window. The fade runs
// in Update, the logo and the transitions in OnGUI. Main thread only.
class SplashScreen final : public engine::Behaviour {
 public:
  enum class SplashType { LoadNextLevelThenFadeOut = 0, FadeOutThenLoadNextLevel = 1 };
  enum class FadeStatus { Paused = 0, FadeIn = 1, FadeWaiting = 2, FadeOut = 3 };
  enum class LogoPositioning { Centered = 0, Stretched = 1 };

  static constexpr std::string_view kInvalidLevelWarning = "Invalid levelToLoad value.";
  // Below this alpha a fade-out counts as done.
  static constexpr float kFadedOut = 0.05f;
  // The fade speed over the loaded level.
  static constexpr float kFadeSpeedAfterLoad = 0.1f;
  static constexpr int kLowEndCores = 2;
  static constexpr int kSwitchedWidth = 720;
  static constexpr int kSwitchedHeight = 1280;

  SplashScreen() = default;
  SplashScreen(const SplashScreen& other) = default;

  // Set in the scene.
  const std::string& LevelToLoad() const { return levelToLoad_; }
  void setLevelToLoad(std::string level) { levelToLoad_ = std::move(level); }
  engine::Texture2D* splashLogo() const { return splashLogo_.Get(); }
  void setSplashLogo(engine::Texture2D* logo) { splashLogo_ = logo; }
  int GuiDepth() const { return guiDepth_; }
  void setGuiDepth(int depth) { guiDepth_ = depth; }
  // Alpha per second.
  float FadeSpeed() const { return fadeSpeed_; }
  void setFadeSpeed(float speed) { fadeSpeed_ = speed; }
  // Seconds between the end of the fade-in and the fade-out.
  float WaitTime() const { return waitTime_; }
  void setWaitTime(float seconds) { waitTime_ = seconds; }
  // The fade-out waits for a key instead.
  bool WaitForInput() const { return waitForInput_; }
  void setWaitForInput(bool wait) { waitForInput_ = wait; }
  bool StartAutomatically() const { return startAutomatically_; }
  void setStartAutomatically(bool start) { startAutomatically_ = start; }
  SplashType splashType() const { return splashType_; }
  void setSplashType(SplashType type) { splashType_ = type; }
  LogoPositioning logoPositioning() const { return logoPositioning_; }
  void setLogoPositioning(LogoPositioning positioning) { logoPositioning_ = positioning; }
  // Off: the logo is drawn opaque throughout.
  bool isNeedFadeOut() const { return isNeedFadeOut_; }
  void setIsNeedFadeOut(bool fade) { isNeedFadeOut_ = fade; }

  // The state of the splash.
  double timeFadingInFinished() const { return timeFadingInFinished_; }
  float alpha() const { return alpha_; }
  FadeStatus status() const { return status_; }
  engine::Camera* oldCam() const { return oldCam_.Get(); }
  engine::SceneObject* oldCamGO() const { return oldCamGO_.Get(); }
  engine::Rect splashLogoPos() const { return splashLogoPos_; }
  // The next level has loaded under the splash.
  bool loadingNextLevel() const { return loadingNextLevel_; }
  bool changeResolution() const { return changeResolution_; }

  void StartSplash() { status_ = FadeStatus::FadeIn; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnGUI() override;

 private:
  void SuitTheDevice();
  engine::Rect LogoRect() const;
  void Fade();
  void DrawLogo();
  void FadedIn();
  void FadedOut();
  bool CanLoadLevel() const;
  void LoadLevel();
  void OnLevelLoaded();
  void Finish();

  std::string levelToLoad_ = "InitScene";
  engine::Ref<engine::Texture2D> splashLogo_;
  int guiDepth_ = 0;
  float fadeSpeed_ = 0.3f;
  float waitTime_ = 0.5f;
  bool waitForInput_ = false;
  bool startAutomatically_ = true;
  double timeFadingInFinished_ = 0;
  SplashType splashType_ = SplashType::LoadNextLevelThenFadeOut;
  float alpha_ = 0;
  FadeStatus status_ = FadeStatus::FadeIn;
  engine::Ref<engine::Camera> oldCam_;
  engine::Ref<engine::SceneObject> oldCamGO_;
  engine::Rect splashLogoPos_;
  LogoPositioning logoPositioning_ = LogoPositioning::Centered;
  bool isNeedFadeOut_ = false;
  bool loadingNextLevel_ = false;
  bool changeResolution_ = false;
  std::shared_ptr<engine::SceneLoadOperation> load_;
};

}  // namespace vesk
