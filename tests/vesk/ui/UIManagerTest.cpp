/*
 * Checks how the UI manager sets up its canvas and how it runs the modal backdrop. Setup takes
 * over layers it finds under the UI object, makes the missing ones, fits them to the safe area and
 * registers the canvas, camera and tooltip manager for static access. The backdrop is held up by a
 * count: shows raise it, hides lower it, and the last hide starts the fade-out or removes the
 * picture at once. Fades advance with the player's clock, so the tests step time and read either
 * the image colour or drawn pixels. The safe area and any pre-built layers must be in place before
 * the manager is set up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UiSceneTest.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/UiSpace.h"
#include "vesk/ui/TooltipManager.h"
#include "vesk/ui/UIAlertView.h"
#include "vesk/ui/UIDefaultTooltipView.h"
#include "vesk/ui/UIDialogButton.h"
#include "vesk/ui/UIDialogView.h"
#include "vesk/ui/UIManager.h"

namespace vesk {
namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Transform;

// Direct children only, in sibling order, which is also the order in which a canvas draws them.
std::vector<std::string> ChildNames(const Transform& parent) {
  std::vector<std::string> names;
  for (const Transform* child : parent.Children()) names.push_back(child->GetSceneObject()->Name());
  return names;
}

// Looks at the horizontal axis alone, because fitting to the safe area moves the vertical anchors
// of layers that still count as stretched.
bool Stretched(const RectTransform& rect) {
  return rect.AnchorMin().x == 0 && rect.AnchorMax().x == 1 && rect.OffsetMin().x == 0 &&
         rect.OffsetMax().x == 0;
}

// Checks the given transform as well as everything beneath it, and prints the path of the one that
// fails.
void ExpectLayerBelow(const Transform& transform, int layer) {
  EXPECT_EQ(transform.GetSceneObject()->Layer(), layer) << transform.HierarchyPath();
  for (const Transform* child : transform.Children()) ExpectLayerBelow(*child, layer);
}

class UIManagerTest : public vesktest::UiSceneTest {};

TEST_F(UIManagerTest, AnEmptyCanvasGetsEveryLayerInDrawingOrder) {
  // A notch of 40 px at the top and 20 px at the bottom.
  engine::Screen::SetSafeArea({0, 20, 1280, 660});
  // Built after the safe area is set, since the layers are fitted during setup.
  UIManager& ui = MakeUi();
  const Transform& root = *ui.GetTransform();
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"HUD4Battle", "HUD", "Content", "Dialog",
                                                        "Guide", "Waiting", "Tooltip", "Alert"}));
  EXPECT_EQ(ChildNames(*ui.DialogRoot()), std::vector<std::string>{"Modal"});
  EXPECT_EQ(ChildNames(*ui.HUDRoot()), std::vector<std::string>{"HUD4Building"});
  EXPECT_EQ(ui.HUD4BuildingRoot()->Parent(), ui.HUDRoot());
  // The eight children of the canvas plus "HUD4Building", which sits one level deeper inside
  // "HUD".
  const std::vector<RectTransform*> roots = {
      ui.ContentRoot(),    ui.HUDRoot(),    ui.HUD4BuildingRoot(),
      ui.HUD4BattleRoot(), ui.DialogRoot(), ui.GuideRoot(),
      ui.WaitingRoot(),    ui.AlertRoot(),  ui.TooltipRoot()};
  for (RectTransform* rect : roots) {
    ASSERT_NE(rect, nullptr);
    EXPECT_TRUE(Stretched(*rect)) << rect->GetSceneObject()->Name();
    ExpectLayerBelow(*rect, GameUtil::UILayer);
  }
  // Every child but the last is fitted into the safe area.
  const float top = 1 - 20.0f / 720;
  // The loop stops before "Alert", the last child, whose anchors must still span 0 to 1 so that it
  // covers the whole screen.
  for (int i = 0; i < root.ChildCount() - 1; ++i) {
    const RectTransform* rect = root.GetChild(i)->GetSceneObject()->GetRectTransform();
    EXPECT_FLOAT_EQ(rect->AnchorMin().y, (720.0f - 660 - 20) / 720) << i;
    EXPECT_FLOAT_EQ(rect->AnchorMax().y, top) << i;
  }
  EXPECT_EQ(ui.AlertRoot()->AnchorMin().y, 0);
  EXPECT_EQ(ui.AlertRoot()->AnchorMax().y, 1);
  EXPECT_EQ(ui.HUD4BuildingRoot()->AnchorMin().y, 0);  // not a child of the canvas
  EXPECT_NE(ui.TooltipRoot()->GetSceneObject()->GetComponent<TooltipManager>(), nullptr);
  EXPECT_EQ(TooltipManager::Instance(),
            ui.TooltipRoot()->GetSceneObject()->GetComponent<TooltipManager>());
  EXPECT_FALSE(ui.Modal()->ActiveSelf());
  auto* image = ui.Modal()->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetColor(), (engine::Color{0, 0, 0, 0.5f}));
  // The manager remembers the colour the backdrop image has at setup, and fades work towards that
  // colour's alpha.
  EXPECT_EQ(ui.defaultColor(), (engine::Color{0, 0, 0, 0.5f}));
  EXPECT_EQ(UIManager::Instance(), &ui);
  EXPECT_EQ(ui.canvas(), ui.GetSceneObject()->GetComponent<engine::Canvas>());
  EXPECT_EQ(UiSpace::UiCanvas(), ui.canvas());
}

// A template's own layers: "HUD" inside "Content" stays there as its first
// child, "Guide" stays where it is, the backdrop keeps its colour, and
// children that are not stretched, or not UI at all, are not fitted.
TEST_F(UIManagerTest, PreBuiltLayersStayWhereTheTemplatePutThem) {
  engine::Screen::SetSafeArea({0, 20, 1280, 660});
  SceneObject* object = SceneObject::Create("UI", engine::TransformKind::Rect);
  // Kept inactive while the hierarchy is put together, so the manager does not set itself up until
  // SetActive(true) below, when its layers, camera and canvas are there to be found.
  object->SetActive(false);
  auto add = [](const std::string& name, Transform* parent) {
    return UIManager::AddChild(name, *parent);
  };
  SceneObject* camera = SceneObject::Create("UICamera");
  camera->GetTransform()->SetParent(object->GetTransform(), false);
  auto* uiCamera = camera->AddComponent<engine::Camera>();
  RectTransform* guide = add("Guide", object->GetTransform());
  RectTransform* content = add("Content", object->GetTransform());
  add("Other", content);
  // Added after "Other" on purpose: the expected order "HUD", "Other" shows that setup moves an
  // adopted layer to the front of "Content".
  RectTransform* hud = add("HUD", content);
  RectTransform* dialog = add("Dialog", object->GetTransform());
  RectTransform* modal = add("Modal", dialog);
  modal->GetSceneObject()->AddComponent<engine::Image>()->SetColor({0.2f, 0.1f, 0, 0.8f});
  RectTransform* corner = add("Corner", object->GetTransform());
  // Ends the rect at half the width, so it no longer counts as stretched.
  corner->SetAnchorMax({0.5f, 1});
  object->AddComponent<engine::Canvas>();
  object->AddComponent<UIManager>();
  object->SetActive(true);
  UIManager& ui = *UIManager::Instance();

  // The existing object is adopted, so no second "HUD" appears at the canvas root.
  EXPECT_EQ(ui.HUDRoot(), hud);
  EXPECT_EQ(ChildNames(*content), (std::vector<std::string>{"HUD", "Other"}));
  EXPECT_EQ(ui.GuideRoot(), guide);
  // "HUD4Battle" is looked for inside "Content" but made at the canvas root.
  EXPECT_EQ(ChildNames(*object->GetTransform()),
            (std::vector<std::string>{"HUD4Battle", "UICamera", "Guide", "Content", "Dialog",
                                      "Corner", "Waiting", "Tooltip", "Alert"}));
  EXPECT_EQ(ui.uiCamera(), uiCamera);
  EXPECT_EQ(ui.defaultColor(), (engine::Color{0.2f, 0.1f, 0, 0.8f}));
  EXPECT_FLOAT_EQ(guide->AnchorMax().y, 1 - 20.0f / 720);
  EXPECT_EQ(corner->AnchorMax().y, 1);  // not stretched: left alone
  EXPECT_EQ(UiSpace::UiCamera(), uiCamera);
}

TEST_F(UIManagerTest, WithoutOnInitSetUpCallsNothingAndWithItCallsItOnceAtTheEnd) {
  // The fixture has cleared the callback, so this first setup runs without one.
  MakeUi();
  int calls = 0;
  bool rootsWereThere = false;
  // The callback is stored statically and captures locals by reference, so it must not run after
  // this test; the fixture's destructor clears it. "Alert" is the last layer in the canvas order,
  // which makes its root a good sign that the layers are complete.
  UIManager::setOnInit([&] {
    ++calls;
    rootsWereThere = UIManager::Instance()->AlertRoot() != nullptr;
  });
  SceneObject::Create("Second UI", engine::TransformKind::Rect)->AddComponent<UIManager>();
  // Later frames must not call it again.
  Steps(3, 0.1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(rootsWereThere);
}

TEST_F(UIManagerTest, AViewIsPutLastUnderItsRootAtZeroWithScaleOne) {
  UIManager& ui = MakeUi();
  SceneObject* view = SceneObject::Create("View", engine::TransformKind::Rect);
  // Position and scale start away from 0 and 1, so the checks below can tell that adding the view
  // resets them.
  view->GetTransform()->SetPosition({30, 40, 0});
  view->GetTransform()->SetLocalScale({0, 2, 3});
  ui.AddDialog(view);
  EXPECT_EQ(view->GetTransform()->Parent(), ui.DialogRoot());
  EXPECT_EQ(ui.DialogRoot()->GetChild(ui.DialogRoot()->ChildCount() - 1), view->GetTransform());
  EXPECT_EQ(view->GetTransform()->LocalPosition(), (engine::Vector3{0, 0, 0}));
  EXPECT_EQ(view->GetTransform()->LocalScale(), (engine::Vector3{1, 1, 1}));
  // An object without a rect transform is accepted by AddAlert, in contrast to AddWaiting below.
  SceneObject* plain = SceneObject::Create("Plain");
  ui.AddAlert(plain);
  EXPECT_EQ(plain->GetTransform()->Parent(), ui.AlertRoot());
  ui.AddWaiting(plain);  // no rect transform: ignored
  EXPECT_EQ(plain->GetTransform()->Parent(), ui.AlertRoot());
  // Null is ignored by both overloads; the casts choose between the one for objects and the one
  // for rect transforms.
  ui.AddDialog(static_cast<SceneObject*>(nullptr));
  ui.AddWaiting(static_cast<RectTransform*>(nullptr));
}

// The backdrop over a white background: grey = 255 * (1 - alpha).
TEST_F(UIManagerTest, TheBackdropFadesInAndOutOnASineOverThreeTenthsOfASecond) {
  UIManager& ui = MakeUi();
  // The white picture goes under "Content", which is drawn before "Dialog", so the backdrop
  // darkens it.
  AddWhiteBackground(ui);
  Step(0.0625);
  ui.ShowModal(true);
  EXPECT_TRUE(ui.Modal()->ActiveSelf());
  EXPECT_EQ(Draw().GetPixel(640, 360).r, 255);  // alpha 0 at the start
  for (int step = 1; step <= 4; ++step) {
    Step(0.0625);
    // The first step is at 90 * 0.0625 / 0.3 = 18.75 degrees, whose sine of 0.321 gives alpha
    // 0.161 and a grey of 214. The fourth is at 75 degrees, with alpha 0.483 and a grey of 132.
    const double alpha = 0.5 * std::sin(90 * (0.0625 * step) / 0.3 * kDegToRad);
    EXPECT_NEAR(ui.Modal()->GetComponent<engine::Image>()->GetColor().a, alpha, 1e-6) << step;
    EXPECT_NEAR(Draw().GetPixel(640, 360).r, GreyUnder(alpha), 1) << step;
  }
  Step(0.0625);  // 0.3125 s: done
  EXPECT_FALSE(ui.isModalShowAnim());
  EXPECT_NEAR(Draw().GetPixel(640, 360).r, GreyUnder(0.5), 1);

  ui.HideModal(true);
  // The count drops at once, while the picture stays active until its fade has ended.
  EXPECT_EQ(ui.modalNum(), 0);
  Step(0.125);
  // The sine is run from full alpha downwards: 37.5 degrees give 0.609, so alpha is 0.196 and the
  // grey 205.
  const double alpha = 0.5 * (1 - std::sin(90 * 0.125 / 0.3 * kDegToRad));
  EXPECT_NEAR(Draw().GetPixel(640, 360).r, GreyUnder(alpha), 1);
  EXPECT_TRUE(ui.Modal()->ActiveSelf());
  Step(0.125);
  EXPECT_TRUE(ui.Modal()->ActiveSelf());  // 0.25 s
  Step(0.0625);
  EXPECT_FALSE(ui.Modal()->ActiveSelf());
  EXPECT_EQ(Draw().GetPixel(640, 360).r, 255);
  // The alpha is restored after the fade, although the object is now inactive, so the backdrop is
  // not left transparent.
  EXPECT_EQ(ui.Modal()->GetComponent<engine::Image>()->GetColor(), ui.defaultColor());
}

TEST_F(UIManagerTest, TheCountKeepsTheBackdropUpAndNeverGoesBelowZero) {
  UIManager& ui = MakeUi();
  ui.ShowModal(true);
  ui.ShowModal(true);
  ui.HideModal(true);
  // One of two shows is still open, so this hide starts no fade, and a full second later the
  // backdrop is still up.
  EXPECT_EQ(ui.modalNum(), 1);
  Steps(10, 0.1);
  EXPECT_TRUE(ui.Modal()->ActiveSelf());
  ui.HideModal(true);
  // 0.25 s is short of the 0.3 s fade; the next step makes 0.375 s and ends it.
  Steps(2, 0.125);
  EXPECT_TRUE(ui.Modal()->ActiveSelf());
  Step(0.125);
  EXPECT_FALSE(ui.Modal()->ActiveSelf());
  // A surplus hide restarts the fade-out of the hidden backdrop, which ends
  // by deactivating it again.
  ui.HideModal(true);
  EXPECT_EQ(ui.modalNum(), 0);
  EXPECT_TRUE(ui.isModalHideAnim());
  Steps(4, 0.1);
  EXPECT_FALSE(ui.isModalHideAnim());
  EXPECT_FALSE(ui.Modal()->ActiveSelf());
  ui.HideModal(false);
  EXPECT_EQ(ui.modalNum(), 0);
  ui.ShowModal(false);
  ui.ShowModal(false);
  ui.ShowModal(false);
  // Three shows are open here. A plain hide would leave two, whereas this one clears the count in
  // a single call.
  ui.ForceHideModal(false);
  EXPECT_EQ(ui.modalNum(), 0);
  EXPECT_FALSE(ui.Modal()->ActiveSelf());
}

TEST_F(UIManagerTest, AnImmediateShowDuringAFadeOutStopsItAtFullColour) {
  UIManager& ui = MakeUi();
  AddWhiteBackground(ui);
  ui.ShowModal(false);
  EXPECT_NEAR(Draw().GetPixel(10, 10).r, GreyUnder(0.5), 1);
  ui.HideModal(true);
  Step(0.125);
  ui.ShowModal(false);
  EXPECT_FALSE(ui.isModalHideAnim());
  // Half a second is longer than the interrupted fade would have taken, so a fade that was still
  // running would have hidden the backdrop by now.
  Steps(5, 0.1);
  EXPECT_TRUE(ui.Modal()->ActiveSelf());
  EXPECT_NEAR(Draw().GetPixel(10, 10).r, GreyUnder(0.5), 1);
  // An animated show during a fade-out starts again from alpha 0.
  ui.HideModal(true);
  Step(0.125);
  ui.ShowModal(true);
  // Drawn before any further step, so full white means the alpha was set back to 0 by the call
  // itself.
  EXPECT_EQ(Draw().GetPixel(10, 10).r, 255);
}

TEST_F(UIManagerTest, FadesUseScaledTime) {
  UIManager& ui = MakeUi();
  ui.ShowModal(true);
  engine::Time::SetTimeScale(0);
  // A whole second of unscaled time would finish the fade more than three times over.
  Steps(10, 0.1);
  EXPECT_TRUE(ui.isModalShowAnim());
  EXPECT_EQ(ui.Modal()->GetComponent<engine::Image>()->GetColor().a, 0);
  engine::Time::SetTimeScale(1);
  Steps(4, 0.1);
  EXPECT_FALSE(ui.isModalShowAnim());
}

TEST_F(UIManagerTest, TheUiBehavioursAreAddedByName) {
  struct Named {
    const char* name;
    bool (*is)(const engine::Component*);
  };
  // The null pointer argument only carries the type. The unary plus turns the lambda, which
  // captures nothing, into a plain function pointer that fits the `is` field.
  auto is = []<typename T>(T*) {
    return +[](const engine::Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
  };
  const std::vector<Named> names = {
      {"UIManager", is(static_cast<UIManager*>(nullptr))},
      {"TooltipManager", is(static_cast<TooltipManager*>(nullptr))},
      {"UIDialogView", is(static_cast<UIDialogView*>(nullptr))},
      {"UIDialogButton", is(static_cast<UIDialogButton*>(nullptr))},
      {"UIAlertView", is(static_cast<UIAlertView*>(nullptr))},
      {"UITooltipView", is(static_cast<UITooltipView*>(nullptr))},
      {"UIDefaultTooltipView", is(static_cast<UIDefaultTooltipView*>(nullptr))}};
  for (const Named& named : names) {
    // Each name gets a fresh object, so the lookup by name can only meet the component just added.
    SceneObject* object = SceneObject::Create(named.name, engine::TransformKind::Rect);
    engine::Component* added = engine::ComponentRegistry::AddComponent(*object, named.name);
    // A name that adds nothing fails here too, as a dynamic_cast of null gives null.
    EXPECT_TRUE(named.is(added)) << named.name;
    EXPECT_EQ(engine::ComponentRegistry::GetComponent(*object, named.name), added) << named.name;
  }
}

// A copy of the UI object sets itself up on its own layers.
TEST_F(UIManagerTest, ACopiedUiObjectUsesItsOwnRoots) {
  UIManager& ui = MakeUi();
  // The source has already been set up, so the copy brings its layers along and must find them by
  // looking under itself.
  SceneObject* copy = SceneObject::Instantiate(*ui.GetSceneObject());
  auto* copied = copy->GetComponent<UIManager>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->DialogRoot()->Parent(), copy->GetTransform());
  EXPECT_EQ(copied->Modal()->GetTransform()->Parent(), copied->DialogRoot());
  EXPECT_EQ(ChildNames(*copy->GetTransform()), ChildNames(*ui.GetTransform()));  // none made twice
  EXPECT_EQ(copied->animTime(), 0.3f);
  EXPECT_EQ(UIManager::Instance(), copied);  // the newest registers itself
}

TEST_F(UIManagerTest, InstanceFindsTheSceneUiAndForgetsItWhenDestroyed) {
  EXPECT_EQ(UIManager::Instance(), nullptr);
  UIManager& ui = MakeUi();
  EXPECT_EQ(UIManager::Instance(), &ui);
  EXPECT_EQ(ui.size(), (engine::Vector2{1280, 720}));
  engine::Object::Destroy(ui.GetSceneObject());
  // The step lets the destruction take effect before the static lookups are checked.
  Step(0.1);
  EXPECT_EQ(UIManager::Instance(), nullptr);
  // The canvas and tooltip references must be dropped as well, or later calls would reach
  // destroyed objects.
  EXPECT_EQ(UiSpace::UiCanvas(), nullptr);
  EXPECT_EQ(TooltipManager::Instance(), nullptr);
}

}  // namespace
}  // namespace vesk
