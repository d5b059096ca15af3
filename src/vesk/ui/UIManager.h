#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Camera.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace vesk {

// The behaviour on the scene object that carries the game's UI canvas. On
// creation it finds or builds the layer roots under the canvas (back to
// front: "HUD4Battle", "HUD", "Content", "Dialog" holding the backdrop
// "Modal", "Guide", "Waiting", "Tooltip", "Alert"), fits all but the last
// into the safe area, registers the canvas and its camera for the game
// utilities' conversions and calls the scripts' onInit. It owns the
// counter-driven modal backdrop, which fades in and out over 0.3 s of scaled
// game time. Main thread only.
class UIManager : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "UIManager";

  UIManager() = default;
  // A copy sets itself up afresh on its own object.
  UIManager(const UIManager& other);

  // The registered manager; when none is, the one found in the loaded scenes
  // (never made). Empty without a UI object.
  static UIManager* Instance();
  // Called once at the end of set-up, when set.
  static const std::function<void()>& onInit();
  static void setOnInit(std::function<void()> function);

  engine::Vector2 size() const;
  engine::Canvas* canvas() const { return canvas_.Get(); }
  engine::Camera* uiCamera() const { return uiCamera_.Get(); }
  engine::RectTransform* ContentRoot() const { return contentRoot_.Get(); }
  engine::RectTransform* HUDRoot() const { return hudRoot_.Get(); }
  engine::RectTransform* HUD4BuildingRoot() const { return hud4BuildingRoot_.Get(); }
  engine::RectTransform* HUD4BattleRoot() const { return hud4BattleRoot_.Get(); }
  engine::RectTransform* DialogRoot() const { return dialogRoot_.Get(); }
  engine::RectTransform* GuideRoot() const { return guideRoot_.Get(); }
  engine::RectTransform* WaitingRoot() const { return waitingRoot_.Get(); }
  engine::RectTransform* AlertRoot() const { return alertRoot_.Get(); }
  engine::RectTransform* TooltipRoot() const { return tooltipRoot_.Get(); }
  engine::SceneObject* Modal() const { return modal_.Get(); }
  engine::Color defaultColor() const { return defaultColor_; }
  std::int32_t modalNum() const { return modalNum_; }
  bool isModalShowAnim() const { return isModalShowAnim_; }
  bool isModalHideAnim() const { return isModalHideAnim_; }
  float animTime() const { return animTime_; }

  // Put a view last under its layer root at local position zero and scale
  // one; empty references are ignored.
  void AddDialog(engine::SceneObject* go);
  void AddDialog(engine::RectTransform* rect);
  void AddWaiting(engine::SceneObject* go);
  void AddWaiting(engine::RectTransform* rect);
  void AddAlert(engine::SceneObject* go);
  void AddAlert(engine::Transform* transform);

  void ShowModal(bool animation);
  void HideModal(bool animation);
  void ForceHideModal(bool animation);

  // A new stretched object with a rect transform under `parent`, on the UI
  // layer.
  static engine::RectTransform* AddChild(const std::string& name, engine::Transform& parent);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void TakeCanvas();
  void FindOrCreateRoots();
  void PrepareModal();
  void AdaptToSafeArea();
  static engine::RectTransform* FindChild(const engine::Transform* parent, std::string_view name);
  static void PutUnder(engine::Transform* view, engine::RectTransform* root);
  void SetModalAlpha(float alpha);
  void StepFadeIn(float deltaTime);
  void StepFadeOut(float deltaTime);

  engine::Ref<engine::Canvas> canvas_;
  engine::Ref<engine::Camera> uiCamera_;
  engine::Ref<engine::RectTransform> canvasRoot_;
  engine::Ref<engine::RectTransform> contentRoot_;
  engine::Ref<engine::RectTransform> hudRoot_;
  engine::Ref<engine::RectTransform> hud4BuildingRoot_;
  engine::Ref<engine::RectTransform> hud4BattleRoot_;
  engine::Ref<engine::RectTransform> dialogRoot_;
  engine::Ref<engine::RectTransform> guideRoot_;
  engine::Ref<engine::RectTransform> waitingRoot_;
  engine::Ref<engine::RectTransform> alertRoot_;
  engine::Ref<engine::RectTransform> tooltipRoot_;
  engine::Ref<engine::SceneObject> modal_;
  engine::Ref<engine::Image> modalImage_;
  engine::Color defaultColor_{0, 0, 0, 0.5f};
  bool isModalShowAnim_ = false;
  bool isModalHideAnim_ = false;
  float animTimer_ = 0;
  float animTime_ = 0.3f;
  std::int32_t modalNum_ = 0;
};

}  // namespace vesk
