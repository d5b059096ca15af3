/*
 * Routes the static tooltip calls to the manager registered last and drives one panel for it. The
 * first show spawns the panel and caches its view in currentTooltip_; later shows and hides go to
 * that view, which does the timing and fading itself. Awake registers a manager and OnDestroy
 * takes it out again.
 */
#include "vesk/ui/TooltipManager.h"

#include <string>
#include <utility>

#include "engine/core/Console.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "vesk/io/GameUtil.h"
#include "vesk/ui/ObjectPool.h"
#include "vesk/ui/UITooltipView.h"
#include "vesk/ui/UiBehaviours.h"

namespace vesk {
namespace {

engine::Ref<TooltipManager>& Registered() {
  // Allocated once and not freed, so no destructor of the reference runs at program exit.
  static auto* instance = new engine::Ref<TooltipManager>();
  return *instance;
}

}  // namespace

TooltipManager* TooltipManager::Instance() { return Registered().Get(); }

void TooltipManager::Awake() { Registered() = this; }

void TooltipManager::OnDestroy() {
  // A newer manager may have registered since; destroying the older one must not remove it.
  if (Registered().Get() == this) Registered() = nullptr;
  currentTooltip_ = nullptr;
}

void TooltipManager::Show(std::string_view msg) { Show({}, msg); }

void TooltipManager::Show(engine::Ref<engine::Sprite> sp, std::string_view msg) {
  if (TooltipManager* manager = Instance()) manager->ShowTooltip(std::move(sp), msg);
}

void TooltipManager::Hide() {
  if (TooltipManager* manager = Instance()) manager->HideTooltip();
}

bool TooltipManager::MakePanel() {
  UiBehaviours::Register();
  engine::SceneObject* panel = ObjectPool::Spawn(kBundle, kTemplate);
  if (panel == nullptr) {
    engine::Console::Error(std::string("TooltipManager: cannot spawn \"") + kTemplate +
                           "\" from \"" + kBundle + "\"; no tooltip is shown");
    return false;
  }
  auto* view = panel->GetComponent<UITooltipView>();
  if (view == nullptr) {
    engine::Console::Error(std::string("TooltipManager: \"") + kTemplate +
                           "\" has no tooltip view; no tooltip is shown");
    // Since currentTooltip_ is still unset here, the next show request spawns and checks a panel
    // again.
    engine::Object::Destroy(panel);
    return false;
  }
  panel->GetTransform()->SetParent(GetTransform(), false);
  GameUtil::SetLayer(*panel->GetTransform(), GameUtil::UILayer);
  currentTooltip_ = view;
  return true;
}

void TooltipManager::ShowTooltip(engine::Ref<engine::Sprite> s, std::string_view t) {
  if (!currentTooltip_ && !MakePanel()) return;
  currentTooltip_->ShowTooltip(true, kDelay, std::move(s), std::string(t));
}

void TooltipManager::HideTooltip() {
  // Hiding does not spawn a panel when none was shown yet.
  if (currentTooltip_) currentTooltip_->ShowTooltip(false, 0, {}, "");
}

}  // namespace vesk
