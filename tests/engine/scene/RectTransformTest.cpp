/*
 * Checks how a RectTransform works out its rectangle and position from anchors, pivot, size and
 * the parent's rectangle. The fixture fixes the screen at 800 by 600 and creates a root canvas
 * that takes its size from it; tests hang children below and compare exact numbers. Rectangles are
 * in the element's own space with the pivot at the origin, so a centred one starts at minus half
 * its size. The last test covers turning a plain Transform into a RectTransform.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/platform/Screen.h"
#include "engine/scene/RectTransform.h"

namespace scenetest {
namespace {

using engine::Rect;
using engine::RectTransform;
using engine::SceneObject;
using engine::Screen;
using engine::TransformKind;
using engine::Vector2;
using engine::Vector3;

class RectTransformTest : public SceneTest {
 protected:
  RectTransformTest() {
    Screen::SetSize(800, 600);
    canvas_ = SceneObject::Create("Canvas", TransformKind::Rect)->GetRectTransform();
  }
  // The screen size is static, so it is restored for the tests that follow.
  ~RectTransformTest() override { Screen::Reset(); }

  RectTransform* Child(RectTransform* parent) {
    auto* child = SceneObject::Create("child", TransformKind::Rect)->GetRectTransform();
    // False keeps the child's local values instead of its place in the world.
    child->SetParent(parent, false);
    return child;
  }

  RectTransform* canvas_;
};

TEST_F(RectTransformTest, ARootTakesTheScreenSize) {
  EXPECT_EQ(canvas_->GetRect(), (Rect{-400, -300, 800, 600}));
  Screen::SetSize(1000, 500);
  // The size is looked up on each call, so a resize shows without touching the canvas.
  EXPECT_EQ(canvas_->GetRect(), (Rect{-500, -250, 1000, 500}));
}

TEST_F(RectTransformTest, RectAndPositionFollowAnchorsPivotAndSize) {
  struct Case {
    std::string name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expectedRect;
    Vector3 expectedLocalPosition;
  };
  // Size is the anchors' share of the parent plus the size delta, and the rectangle starts at
  // minus pivot times size. Stretched: 800 - 20 = 780, starting at -390. The position is the
  // anchor point seen from the canvas centre plus the anchored position. Bottom-left: -400 + 10 =
  // -390 and -300 + 20 = -280.
  std::vector<Case> cases = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {-50, -25, 100, 50},
       {0, 0, 0}},
      {"stretched with a margin",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -20},
       {-390, -290, 780, 580},
       {0, 0, 0}},
      {"bottom-left corner",
       {0, 0},
       {0, 0},
       {0, 0},
       {10, 20},
       {100, 50},
       {0, 0, 100, 50},
       {-390, -280, 0}},
      {"top-right corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-5, -5},
       {40, 40},
       {-40, -40, 40, 40},
       {395, 295, 0}},
      {"horizontal band",
       {0, 0.5f},
       {1, 0.5f},
       {0.5f, 0},
       {0, 10},
       {0, 30},
       {-400, 0, 800, 30},
       {0, 10, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* child = Child(canvas_);
    child->SetAnchorMin(c.anchorMin);
    child->SetAnchorMax(c.anchorMax);
    child->SetPivot(c.pivot);
    child->SetAnchoredPosition(c.anchoredPosition);
    child->SetSizeDelta(c.sizeDelta);
    EXPECT_EQ(child->GetRect(), c.expectedRect);
    EXPECT_EQ(child->LocalPosition(), c.expectedLocalPosition);
  }
}

TEST_F(RectTransformTest, OffsetsSetSizeAndPositionTogether) {
  RectTransform* panel = Child(canvas_);
  panel->SetAnchorMin({0, 0});
  panel->SetAnchorMax({1, 1});
  // Offsets are the distances of the corners from their anchors. The width is 800 - 10 - 30 = 760
  // and the height 600 - 20 - 40 = 540; the anchored position is the middle of both offsets, (10 -
  // 30) / 2 = -10.
  panel->SetOffsetMin({10, 20});
  panel->SetOffsetMax({-30, -40});
  EXPECT_EQ(panel->GetRect().width, 760);
  EXPECT_EQ(panel->GetRect().height, 540);
  EXPECT_EQ(panel->OffsetMin(), (Vector2{10, 20}));
  EXPECT_EQ(panel->OffsetMax(), (Vector2{-30, -40}));
  EXPECT_EQ(panel->AnchoredPosition(), (Vector2{-10, -10}));

  RectTransform* inner = Child(panel);
  inner->SetAnchorMin({0, 0});
  // Covers the left half of the panel, not of the canvas: 760 / 2 = 380 wide and the full 540
  // high.
  inner->SetAnchorMax({0.5f, 1});
  inner->SetSizeDelta({0, 0});
  EXPECT_EQ(inner->GetRect(), (Rect{-190, -270, 380, 540})) << "nested in the panel";
  // Reaches the width through the size delta and leaves the anchors alone; as they span 380, the
  // delta becomes -280.
  inner->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
  EXPECT_EQ(inner->GetRect().width, 100);
}

TEST_F(RectTransformTest, WorldCornersAndLocalPositionRoundTrip) {
  canvas_->SetLocalPosition({400, 300, 0});
  RectTransform* button = Child(canvas_);
  button->SetSizeDelta({100, 50});
  button->SetAnchoredPosition({10, 0});
  auto corners = button->GetWorldCorners();
  // The centre lies at 400 + 10 = 410 and 300, less half of 100 by 50. Corner 0 is the bottom
  // left, corner 2 the top right.
  EXPECT_EQ(corners[0], (Vector3{360, 275, 0}));
  EXPECT_EQ(corners[2], (Vector3{460, 325, 0}));

  // Writing the local position also moves the anchored position. The two agree here because the
  // anchors sit at the canvas centre; z has no anchored counterpart and is kept separately.
  button->SetLocalPosition({-100, 50, 3});
  EXPECT_EQ(button->AnchoredPosition(), (Vector2{-100, 50}));
  EXPECT_EQ(button->LocalPosition(), (Vector3{-100, 50, 3}));
}

TEST_F(RectTransformTest, AddingARectTransformReplacesAPlainOneInPlace) {
  auto* parent = SceneObject::Create("parent");
  auto* object = SceneObject::Create("object");
  auto* child = SceneObject::Create("child");
  object->GetTransform()->SetParent(parent->GetTransform());
  child->GetTransform()->SetParent(object->GetTransform());
  object->GetTransform()->SetLocalPosition({1, 2, 3});
  // A Ref can tell that the old transform was destroyed, which a plain pointer could not.
  engine::Ref<engine::Transform> old = object->GetTransform();

  // The new transform takes over the parent, the place among its children, the object's own
  // children and the local position.
  RectTransform* rect = object->AddComponent<RectTransform>();

  EXPECT_FALSE(old);
  EXPECT_EQ(object->GetTransform(), rect);
  EXPECT_EQ(rect->Parent(), parent->GetTransform());
  EXPECT_EQ(parent->GetTransform()->GetChild(0), rect);
  EXPECT_EQ(child->GetTransform()->Parent(), rect);
  EXPECT_EQ(rect->LocalPosition(), (Vector3{1, 2, 3}));
  // An object has exactly one transform, so once it is a RectTransform neither kind can be added.
  EXPECT_THROW(object->AddComponent<RectTransform>(), std::logic_error);
  EXPECT_THROW(object->AddComponent<engine::Transform>(), std::logic_error);
}

}  // namespace
}  // namespace scenetest
