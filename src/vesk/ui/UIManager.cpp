/*
 * Sets up the layer roots of the UI canvas and fades the modal backdrop shared by the dialogs.
 * Awake takes the canvas and camera, finds or creates the named roots, prepares the backdrop, fits
 * the layers to the safe area and then runs the init callback. The Add methods place views under
 * those roots. ShowModal and HideModal keep a count of users in modalNum_ and start fades that
 * Update advances with one shared timer.
 */
#include "vesk/ui/UIManager.h"

#include <cmath>
#include <utility>

#include "engine/scene/Camera.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/UiSpace.h"
#include "vesk/ui/TooltipManager.h"
#include "vesk/ui/UiBehaviours.h"

namespace vesk {
namespace {

constexpr float kDegToRad = 0.017453292f;

// Kept outside the manager, so the init callback can be set before one exists and is run by each
// manager that awakes.
struct ManagerState {
  engine::Ref<UIManager> instance;  // m_instance
  std::function<void()> onInit;
};

ManagerState& State() {
  static ManagerState* state = new ManagerState();
  return *state;
}

UIManager* FindInScene(const engine::Scene& scene) {
  for (engine::SceneObject* root : scene.GetRootObjects()) {
    auto* manager = root->GetComponentInChildren<UIManager>();
    if (manager != nullptr && !manager->IsBeingDestroyed()) return manager;
  }
  return nullptr;
}

void Stretch(engine::RectTransform& rect) {
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetOffsetMin({0, 0});
  rect.SetOffsetMax({0, 0});
}

}  // namespace

UIManager::UIManager(const UIManager& other) : Behaviour(other), animTime_(other.animTime_) {}

// Looks in the active scene first, then in the persistent one, and caches the result. A miss
// caches null, so the next call searches again. The manager found may not have run Awake yet, in
// which case size() still answers 1 by 1.
UIManager* UIManager::Instance() {
  ManagerState& state = State();
  if (state.instance) return state.instance.Get();
  UIManager* found = FindInScene(engine::SceneManager::ActiveScene());
  if (found == nullptr) found = FindInScene(engine::SceneManager::PersistentScene());
  state.instance = found;
  return found;
}

const std::function<void()>& UIManager::onInit() { return State().onInit; }

void UIManager::setOnInit(std::function<void()> function) { State().onInit = std::move(function); }

engine::Vector2 UIManager::size() const {
  // A root canvas's rect is driven by the screen, so its size delta says
  // nothing: the rect's own size is the canvas size.
  if (!canvasRoot_) return {1, 1};
  const engine::Rect rect = canvasRoot_->GetRect();
  return {rect.width, rect.height};
}

// The order matters: the roots need canvasRoot_, the backdrop needs the "Modal" object made with
// them, and the safe area step must see the finished list of children.
void UIManager::Awake() {
  UiBehaviours::Register();
  State().instance = this;
  modalNum_ = 0;
  TakeCanvas();
  FindOrCreateRoots();
  PrepareModal();
  AdaptToSafeArea();
  UiSpace::Register(canvas_.Get(), uiCamera_.Get());
  // Called through a copy, so the callback may replace itself with setOnInit while it runs.
  const std::function<void()> onInit = State().onInit;
  if (onInit) onInit();
}

void UIManager::TakeCanvas() {
  engine::SceneObject* object = GetSceneObject();
  canvas_ = object->GetComponent<engine::Canvas>();
  uiCamera_ = object->GetComponentInChildren<engine::Camera>(true);
  engine::RectTransform* rect = object->GetRectTransform();
  canvasRoot_ = rect != nullptr ? rect : object->AddComponent<engine::RectTransform>();
}

// Looks at direct children only. A child with the right name but no RectTransform is passed over,
// and the search goes on.
engine::RectTransform* UIManager::FindChild(const engine::Transform* parent,
                                            std::string_view name) {
  if (parent == nullptr) return nullptr;
  for (engine::Transform* child : parent->Children()) {
    if (child->GetSceneObject()->Name() != name) continue;
    if (auto* rect = child->GetSceneObject()->GetRectTransform()) return rect;
  }
  return nullptr;
}

void UIManager::FindOrCreateRoots() {
  engine::RectTransform& root = *canvasRoot_;
  auto findOrAdd = [](const engine::Transform* lookIn, engine::Transform& createIn,
                      const std::string& name) {
    engine::RectTransform* found = FindChild(lookIn, name);
    return found != nullptr ? found : AddChild(name, createIn);
  };
  contentRoot_ = findOrAdd(&root, root, "Content");
  // Made at the canvas root when "Content" lacks them, so they are looked for
  // there too: a second set-up (a copied UI object) must not make them again.
  auto findHud = [&](const std::string& name) {
    engine::RectTransform* found = FindChild(contentRoot_.Get(), name);
    return found != nullptr ? found : findOrAdd(&root, root, name);
  };
  hudRoot_ = findHud("HUD");
  hudRoot_->SetAsFirstSibling();
  hud4BattleRoot_ = findHud("HUD4Battle");
  // Moved to the front after "HUD", so when both share a parent "HUD4Battle" comes before it.
  hud4BattleRoot_->SetAsFirstSibling();
  hud4BuildingRoot_ = findOrAdd(hudRoot_.Get(), *hudRoot_, "HUD4Building");
  hud4BuildingRoot_->SetAsFirstSibling();
  dialogRoot_ = findOrAdd(&root, root, "Dialog");
  engine::RectTransform* modal = findOrAdd(dialogRoot_.Get(), *dialogRoot_, "Modal");
  modal_ = modal->GetSceneObject();
  guideRoot_ = FindChild(&root, "Guide");
  if (!guideRoot_) {
    guideRoot_ = AddChild("Guide", root);
    // Only a newly made "Guide" is moved; one already there keeps its place. An empty canvas ends
    // up as HUD4Battle, HUD, Content, Dialog, Guide, Waiting, Tooltip, Alert.
    guideRoot_->SetSiblingIndex(dialogRoot_->SiblingIndex() + 1);
  }
  waitingRoot_ = findOrAdd(&root, root, "Waiting");
  tooltipRoot_ = findOrAdd(&root, root, "Tooltip");
  // Checked because a second set-up of a copied UI object finds the component already there.
  if (tooltipRoot_->GetSceneObject()->GetComponent<TooltipManager>() == nullptr) {
    tooltipRoot_->GetSceneObject()->AddComponent<TooltipManager>();
  }
  alertRoot_ = findOrAdd(&root, root, "Alert");
}

engine::RectTransform* UIManager::AddChild(const std::string& name, engine::Transform& parent) {
  engine::SceneObject* object = engine::SceneObject::Create(name, engine::TransformKind::Rect);
  engine::RectTransform* rect = object->GetRectTransform();
  rect->SetParent(&parent, false);
  // Done after the parent is set, since anchors and offsets are relative to it. The full stretch
  // is also what AdaptToSafeArea looks for.
  Stretch(*rect);
  GameUtil::SetLayer(*rect, GameUtil::UILayer);
  return rect;
}

void UIManager::PrepareModal() {
  engine::SceneObject& modal = *modal_;
  modalImage_ = modal.GetComponent<engine::Image>();
  if (!modalImage_) {
    modalImage_ = modal.AddComponent<engine::Image>();
    modalImage_->SetColor({0, 0, 0, 0.5f});
  }
  // Taken before any fade, because every fade scales this alpha and ends on it.
  defaultColor_ = modalImage_->GetColor();
  modal.SetActive(false);
}

void UIManager::AdaptToSafeArea() {
  const engine::Transform* transform = GetTransform();
  // The last child is left out; on a canvas built from nothing that is "Alert".
  for (int i = 0; i < transform->ChildCount() - 1; ++i) {
    engine::RectTransform* rect = transform->GetChild(i)->GetSceneObject()->GetRectTransform();
    if (rect == nullptr) continue;
    const engine::Vector2 min = rect->AnchorMin();
    const engine::Vector2 max = rect->AnchorMax();
    if (min.x == 0 && min.y == 0 && max.x == 1 && max.y == 1) GameUtil::ScreenAdaptationSize(*rect);
  }
}

// Position and scale are reset after the move, because they are relative to the new parent. A null
// view, such as an object without a RectTransform given to AddDialog, is ignored.
void UIManager::PutUnder(engine::Transform* view, engine::RectTransform* root) {
  if (view == nullptr || root == nullptr) return;
  view->SetParent(root, true);
  view->SetLocalPosition({0, 0, 0});
  view->SetLocalScale({1, 1, 1});
}

void UIManager::AddDialog(engine::SceneObject* go) {
  if (go != nullptr) AddDialog(go->GetRectTransform());
}
void UIManager::AddDialog(engine::RectTransform* rect) { PutUnder(rect, dialogRoot_.Get()); }

void UIManager::AddWaiting(engine::SceneObject* go) {
  if (go != nullptr) AddWaiting(go->GetRectTransform());
}
void UIManager::AddWaiting(engine::RectTransform* rect) { PutUnder(rect, waitingRoot_.Get()); }

void UIManager::AddAlert(engine::SceneObject* go) {
  if (go != nullptr) AddAlert(go->GetTransform());
}
void UIManager::AddAlert(engine::Transform* transform) { PutUnder(transform, alertRoot_.Get()); }

void UIManager::SetModalAlpha(float alpha) {
  if (!modalImage_) return;
  engine::Color color = defaultColor_;
  color.a = alpha;
  modalImage_->SetColor(color);
}

// Only the first user brings the backdrop up; later ones just raise the count. With two dialogs
// open the count is 2, the first HideModal leaves 1 and changes nothing, and the second starts the
// fade-out. A show during a fade-out cancels it.
void UIManager::ShowModal(bool animation) {
  modalNum_ += 1;
  if (modalNum_ > 1 || !modal_) return;
  modal_->SetActive(true);
  animTimer_ = 0;
  isModalHideAnim_ = false;
  if (animation) {
    SetModalAlpha(0);
    isModalShowAnim_ = true;
  } else {
    SetModalAlpha(defaultColor_.a);
    isModalShowAnim_ = false;
  }
}

void UIManager::HideModal(bool animation) {
  modalNum_ -= 1;
  if (modalNum_ > 0) return;
  // An extra hide would leave -1, and the next ShowModal would then reach only 0; the reset keeps
  // the count in step.
  modalNum_ = 0;
  animTimer_ = 0;
  isModalShowAnim_ = false;
  if (animation) {
    isModalHideAnim_ = true;
    return;
  }
  SetModalAlpha(defaultColor_.a);
  isModalHideAnim_ = false;
  if (modal_) modal_->SetActive(false);
}

void UIManager::ForceHideModal(bool animation) {
  // HideModal takes this to -1, which passes its check for remaining users and is set back to 0.
  modalNum_ = 0;
  HideModal(animation);
}

void UIManager::Update() {
  const auto deltaTime = static_cast<float>(engine::Time::DeltaTime());
  // ShowModal and HideModal each clear the other's flag, so animTimer_ serves one fade at a time.
  if (isModalShowAnim_) StepFadeIn(deltaTime);
  if (isModalHideAnim_) StepFadeOut(deltaTime);
}

void UIManager::StepFadeIn(float deltaTime) {
  animTimer_ += deltaTime;
  if (animTimer_ < animTime_) {
    // Eases out towards the default alpha: with 0.5, half the time gives 0.5 * 0.71, about 0.35.
    // The fade-out at the same point gives about 0.15.
    SetModalAlpha(defaultColor_.a * std::sin(90 * animTimer_ / animTime_ * kDegToRad));
    return;
  }
  SetModalAlpha(defaultColor_.a);
  animTimer_ = 0;
  isModalShowAnim_ = false;
}

void UIManager::StepFadeOut(float deltaTime) {
  animTimer_ += deltaTime;
  if (animTimer_ < animTime_) {
    SetModalAlpha(defaultColor_.a * (1 - std::sin(90 * animTimer_ / animTime_ * kDegToRad)));
    return;
  }
  // The image gets its normal alpha back as it is switched off, so it does not stay transparent
  // for later use.
  SetModalAlpha(defaultColor_.a);
  animTimer_ = 0;
  isModalHideAnim_ = false;
  if (modal_) modal_->SetActive(false);
}

void UIManager::OnDestroy() {
  modalNum_ = 0;
  // A manager that awoke later has taken over the instance and keeps it.
  if (State().instance.Get() == this) State().instance = nullptr;
  uiCamera_ = nullptr;
  UiSpace::Clear(canvas_.Get());
}

}  // namespace vesk
