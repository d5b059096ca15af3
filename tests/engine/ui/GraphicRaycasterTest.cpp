/*
 * Checks that screen points hit a graphic at its current place after something above it was moved,
 * scaled, resized or swapped for another parent. One parameterized test runs the same sequence
 * over a table of changes: hit the leaf, apply the change, hit again with no canvas update in
 * between. The hits before the change matter, because they fill what the raycaster keeps and the
 * change then has to outdate. A separate test covers a screen resize on its own, where a canvas
 * update does come first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RaycastResult.h"

namespace uitest {
namespace {

// The names of the objects hit at a point, nearest first.
std::string HitsAt(Vector2 point) {
  std::vector<engine::RaycastResult> hits;
  engine::GraphicRaycaster::RaycastAll(point, hits);
  std::string names;
  for (const engine::RaycastResult& hit : hits) {
    names += (names.empty() ? "" : " ") + hit.gameObject->Name();
  }
  // Empty when nothing is hit, which is how the tests recognise a miss.
  return names;
}

struct Change {
  // Becomes the suffix of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  // Changes the parent (or the screen) of the 20 x 20 leaf at (10, 10).
  std::function<void(SceneObject& parent, SceneObject& other)> apply;
  Vector2 newPoint;  // a point the leaf covers only after the change
};

class GraphicRaycasterTest : public UiTest, public testing::WithParamInterface<Change> {};

// Hit tests keep each graphic's screen quad between calls; a change above
// the graphic must still move where it is hit, within the same frame.
TEST_P(GraphicRaycasterTest, AChangeAboveAGraphicMovesWhereItIsHit) {
  SceneObject* parent = Child(canvasObject, "Parent", {0, 0}, {100, 50});
  SceneObject* other = Child(canvasObject, "Other", {100, 50}, {200, 100});
  Child(parent, "Leaf", {10, 10}, {30, 30})->AddComponent<engine::Image>();
  engine::Canvas::ForceUpdateCanvases();
  ASSERT_EQ(HitsAt({15, 15}), "Leaf");
  ASSERT_EQ(HitsAt(GetParam().newPoint), "");

  GetParam().apply(*parent, *other);
  EXPECT_EQ(HitsAt(GetParam().newPoint), "Leaf");
  EXPECT_EQ(HitsAt({15, 15}), "");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, GraphicRaycasterTest,
    testing::Values(Change{"ParentMoved",
                           [](SceneObject& parent, SceneObject&) {
                             // The leaf goes to x 60..80, y 50..70.
                             parent.GetRectTransform()->SetAnchoredPosition({50, 40});
                           },
                           {65, 55}},
                    Change{"ParentScaled",
                           [](SceneObject& parent, SceneObject&) {
                             // Scaling about the parent's pivot at (0, 0) puts the leaf at 30..90
                             // both ways, so the old point (15, 15) falls out.
                             parent.GetTransform()->SetLocalScale({3, 3, 1});
                           },
                           {45, 45}},
                    Change{"ParentPivotMoved",
                           [](SceneObject& parent, SceneObject&) {
                             // The anchored position stays, so the 100 x 50 parent now ends at (0,
                             // 0) instead of starting there, and the leaf goes to x -90..-70, y
                             // -40..-20.
                             parent.GetRectTransform()->SetPivot({1, 1});
                           },
                           {-85, -35}},
                    Change{"LeafReparented",
                           [](SceneObject& parent, SceneObject& other) {
                             // Passing false keeps the local placement, so the leaf sits 10 in
                             // from the other object's corner at (100, 50): x 110..130, y 60..80.
                             parent.GetTransform()->GetChild(0)->SetParent(other.GetTransform(),
                                                                           false);
                           },
                           {115, 65}},
                    Change{"ParentResizedUnderAStretchedAnchor",
                           [](SceneObject& parent, SceneObject&) {
                             RectTransform* rect = parent.GetRectTransform();
                             rect->SetAnchorMin({0, 0});
                             rect->SetAnchorMax({1, 1});
                             rect->SetSizeDelta({0, 0});
                             rect->SetAnchoredPosition({0, 0});
                             rect->SetPivot({0.5f, 0.5f});
                             engine::Screen::SetSize(400, 200);
                             // With a zero size delta the parent is as large as the canvas, here
                             // shifted by (100, 50). The leaf keeps its 10 from that corner and
                             // covers x 110..130, y 60..80.
                             rect->SetAnchoredPosition({100, 50});
                           },
                           {115, 65}}),
    [](const testing::TestParamInfo<Change>& info) { return info.param.name; });

TEST_F(GraphicRaycasterTest, AScreenResizeAloneMovesAStretchedGraphic) {
  SceneObject* panel = SceneObject::Create("Panel", engine::TransformKind::Rect);
  panel->GetTransform()->SetParent(canvasObject->GetTransform(), false);
  RectTransform* rect = panel->GetRectTransform();
  // The right half of the canvas: x 100..200 while the screen is 200 wide, 200..400 once it is 400
  // wide.
  rect->SetAnchorMin({0.5f, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetSizeDelta({0, 0});
  panel->AddComponent<engine::Image>();
  engine::Canvas::ForceUpdateCanvases();
  ASSERT_EQ(HitsAt({150, 50}), "Panel");
  ASSERT_EQ(HitsAt({250, 50}), "");

  engine::Screen::SetSize(400, 200);
  engine::Canvas::ForceUpdateCanvases();  // the canvas takes the new size
  EXPECT_EQ(HitsAt({250, 50}), "Panel");
  EXPECT_EQ(HitsAt({150, 50}), "");
}

}  // namespace
}  // namespace uitest
