/*
 * Lays out children with column, row and grid groups and compares the resulting boxes with numbers
 * worked out by hand. Sized makes children with given minimum, preferred and flexible sizes,
 * Rebuild runs the layout at once, and ExpectBox reads a child's box from its parent's top left
 * corner. Several tests go on changing the same group, so their later checks build on the earlier
 * settings. The text test leaves out Rebuild and relies on the canvas update to pick up what
 * changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace uitest {
namespace {

using engine::Rect;

// A child's box in its parent: x from the parent's left edge, y down from
// its top edge.
Rect BoxInParent(SceneObject* child) {
  const RectTransform* rect = child->GetRectTransform();
  // An unchecked cast: the child needs a parent, and that parent must have a RectTransform.
  const auto* parent = static_cast<const RectTransform*>(rect->Parent());
  const Rect own = rect->GetRect();
  const Rect outer = parent->GetRect();
  // GetRect counts from the object's own pivot and LocalPosition from the parent's, so the sum is
  // the child's edge seen from the parent's pivot. Scale and rotation are left out.
  const float left = rect->LocalPosition().x + own.x;
  const float bottom = rect->LocalPosition().y + own.y;
  // Flips y: in a parent with y = 0 and height 100, a child from 86 to 96 gets 0 + 100 - 96 = 4.
  return {left - outer.x, outer.y + outer.height - (bottom + own.height), own.width, own.height};
}

void ExpectBox(SceneObject* child, Rect expected) {
  const Rect box = BoxInParent(child);
  EXPECT_NEAR(box.x, expected.x, 1e-3) << child->Name();
  EXPECT_NEAR(box.y, expected.y, 1e-3) << child->Name();
  EXPECT_NEAR(box.width, expected.width, 1e-3) << child->Name();
  EXPECT_NEAR(box.height, expected.height, 1e-3) << child->Name();
}

class LayoutGroupTest : public UiTest {
 protected:
  // Uses the same numbers for width and height. With flexible left at -1 the child gets spare
  // space only where the group forces expansion. The 7 x 7 starting box makes a child the layout
  // never touched easy to recognise.
  SceneObject* Sized(SceneObject* parent, const std::string& name, float min, float preferred,
                     float flexible = -1) {
    SceneObject* child = Child(parent, name, {0, 0}, {7, 7});
    auto* element = child->AddComponent<engine::LayoutElement>();
    element->SetMinWidth(min);
    element->SetMinHeight(min);
    element->SetPreferredWidth(preferred);
    element->SetPreferredHeight(preferred);
    element->SetFlexibleWidth(flexible);
    element->SetFlexibleHeight(flexible);
    return child;
  }

  static void Rebuild(SceneObject* root) {
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*root->GetRectTransform());
  }
};

TEST_F(LayoutGroupTest, AColumnKeepsPaddingSpacingAlignmentAndGivesFlexibleSpace) {
  SceneObject* panel = Child(canvasObject, "Panel", {0, 0}, {100, 100});
  auto* group = panel->AddComponent<engine::VerticalLayoutGroup>();
  // Children are 100 - 5 - 5 = 90 wide, and the first one starts 4 from the top.
  group->SetPadding({5, 5, 4, 6});
  group->SetSpacing(2);
  group->SetChildForceExpandHeight(false);
  SceneObject* a = Sized(panel, "A", 0, 10);
  SceneObject* b = Sized(panel, "B", 0, 20);
  SceneObject* c = Sized(panel, "C", 0, 30);
  Rebuild(panel);
  ExpectBox(a, {5, 4, 90, 10});
  ExpectBox(b, {5, 16, 90, 20});
  ExpectBox(c, {5, 38, 90, 30});
  // Padding 4 + 6, children 10 + 20 + 30 and two gaps of 2.
  EXPECT_FLOAT_EQ(group->PreferredHeight(), 74);

  group->SetChildAlignment(engine::TextAnchor::LowerLeft);
  Rebuild(panel);
  ExpectBox(a, {5, 30, 90, 10});  // 26 spare above
  ExpectBox(c, {5, 64, 90, 30});

  // The alignment is still LowerLeft, but B takes all the spare height and leaves nothing to
  // align.
  b->GetComponent<engine::LayoutElement>()->SetFlexibleHeight(1);
  Rebuild(panel);
  ExpectBox(a, {5, 4, 90, 10});
  ExpectBox(b, {5, 16, 90, 46});  // takes the 26 left over
  ExpectBox(c, {5, 64, 90, 30});
}

TEST_F(LayoutGroupTest, ARowShortOfSpaceSharesBetweenMinimumAndPreferred) {
  SceneObject* row = Child(canvasObject, "Row", {0, 0}, {50, 40});
  auto* group = row->AddComponent<engine::HorizontalLayoutGroup>();
  group->SetChildForceExpandWidth(false);
  group->SetChildForceExpandHeight(false);
  SceneObject* a = Sized(row, "A", 10, 30);
  SceneObject* b = Sized(row, "B", 10, 30);
  SceneObject* loose = Sized(row, "Loose", 10, 30);
  // Counted in, its 10 and 30 would change the shares of A and B. Its own position and size must
  // stay as they are.
  loose->GetComponent<engine::LayoutElement>()->SetIgnoreLayout(true);
  loose->GetRectTransform()->SetAnchoredPosition({3, 3});
  // The minimums add up to 20 and the preferred widths to 60, so a width of 50 gives out (50 - 20)
  // / (60 - 20) = 0.75 of the difference: 10 + 0.75 * 20 = 25.
  Rebuild(row);
  ExpectBox(a, {0, 0, 25, 30});  // three quarters of the way from 10 to 30
  ExpectBox(b, {25, 0, 25, 30});
  EXPECT_EQ(loose->GetRectTransform()->AnchoredPosition(), (Vector2{3, 3}));
  EXPECT_EQ(loose->GetRectTransform()->SizeDelta(), (Vector2{7, 7}));

  // Both children stay at their minimum of 10, so B lies wholly past the row's right edge.
  row->GetRectTransform()->SetSizeDelta({10, 40});  // under the minimum: overflows
  Rebuild(row);
  ExpectBox(b, {10, 0, 10, 30});

  group->SetChildControlWidth(false);  // sizes stay, expansion is space around
  group->SetChildForceExpandWidth(true);
  row->GetRectTransform()->SetSizeDelta({100, 40});
  a->GetRectTransform()->SetSizeDelta({20, 30});
  b->GetRectTransform()->SetSizeDelta({20, 30});
  group->SetChildAlignment(engine::TextAnchor::UpperCenter);
  Rebuild(row);
  // Each child has half of the 100, and its 20 sits centred in that 50: (50 - 20) / 2 = 15, then
  // 50 + 15 = 65.
  ExpectBox(a, {15, 0, 20, 30});
  ExpectBox(b, {65, 0, 20, 30});
}

struct GridCase {
  engine::GridLayoutGroup::Constraint constraint;
  engine::GridLayoutGroup::Axis startAxis;
  // 0 leaves the grid's constraint count as it is.
  int count;
  Rect fifth;  // where the fifth of five children goes
};

TEST_F(LayoutGroupTest, AGridFillsCellsByTheConstraintAndStartAxis) {
  using Grid = engine::GridLayoutGroup;
  // The fifth child has index 4. Filling rows of 3 columns puts it in row 1, column 1, at (30 + 5,
  // 20 + 5); filling columns of 2 rows puts it in column 2, row 0, at x = 2 * 35 = 70. The count
  // along the other axis rounds up: 5 children in 2 rows need 3 columns, and in 4 columns 2 rows.
  const GridCase cases[] = {
      {Grid::Constraint::Flexible, Grid::Axis::Horizontal, 0, {35, 25, 30, 20}},  // 3 columns fit
      {Grid::Constraint::FixedColumnCount, Grid::Axis::Horizontal, 2, {0, 50, 30, 20}},
      {Grid::Constraint::FixedRowCount, Grid::Axis::Vertical, 2, {70, 0, 30, 20}},
      {Grid::Constraint::FixedRowCount, Grid::Axis::Horizontal, 2, {35, 25, 30, 20}},  // 3 columns
      {Grid::Constraint::FixedColumnCount, Grid::Axis::Vertical, 4, {70, 0, 30, 20}},  // 2 rows
  };
  for (const GridCase& gridCase : cases) {
    SCOPED_TRACE(static_cast<int>(gridCase.constraint) * 10 + static_cast<int>(gridCase.startAxis));
    SceneObject* panel = Child(canvasObject, "Grid", {0, 0}, {100, 80});
    auto* grid = panel->AddComponent<Grid>();
    grid->SetCellSize({30, 20});
    grid->SetSpacing({5, 5});
    grid->SetConstraint(gridCase.constraint);
    grid->SetStartAxis(gridCase.startAxis);
    if (gridCase.count > 0) grid->SetConstraintCount(gridCase.count);
    std::vector<SceneObject*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(Child(panel, "Cell", {0, 0}, {1, 1}));
    Rebuild(panel);
    ExpectBox(cells[0], {0, 0, 30, 20});
    ExpectBox(cells[4], gridCase.fifth);
    engine::Object::DestroyImmediate(panel);
  }
}

TEST_F(LayoutGroupTest, AGridCentresItsBlockOfCells) {
  SceneObject* panel = Child(canvasObject, "Grid", {0, 0}, {100, 80});
  auto* grid = panel->AddComponent<engine::GridLayoutGroup>();
  grid->SetCellSize({30, 20});
  grid->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  SceneObject* only = Child(panel, "Cell", {0, 0}, {1, 1});
  Rebuild(panel);
  // (100 - 30) / 2 across and (80 - 20) / 2 down.
  ExpectBox(only, {35, 30, 30, 20});
}

TEST_F(LayoutGroupTest, ChangedTextResizesTheFittedParentsAtTheNextUpdate) {
  SceneObject* panel = Child(canvasObject, "Panel", {0, 0}, {120, 10});
  auto* group = panel->AddComponent<engine::VerticalLayoutGroup>();
  group->SetPadding({0, 0, 3, 3});
  group->SetChildForceExpandHeight(false);
  auto* fitter = panel->AddComponent<engine::ContentSizeFitter>();
  fitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  SceneObject* label = Child(panel, "Label", {0, 0}, {1, 1});
  auto* text = label->AddComponent<engine::Text>();
  text->SetFontSize(20);
  text->SetText("one line");
  engine::Canvas::ForceUpdateCanvases();
  const float oneLine = panel->GetRectTransform()->GetRect().height;
  // The 6 is the group's padding, 3 above and 3 below.
  EXPECT_NEAR(oneLine, text->PreferredHeight() + 6, 1e-3);
  // Rules out a text without height passing the check above on padding alone.
  EXPECT_GT(text->PreferredHeight(), 15);
  EXPECT_NEAR(BoxInParent(label).width, 120, 1e-3);

  text->SetText("a much longer text that has to wrap over several lines at this width");
  engine::Canvas::ForceUpdateCanvases();
  const float wrapped = panel->GetRectTransform()->GetRect().height;
  EXPECT_GT(wrapped, oneLine * 2);
  EXPECT_NEAR(wrapped, text->PreferredHeight() + 6, 1e-3);
  ExpectBox(label, {0, 3, 120, text->PreferredHeight()});

  fitter->SetHorizontalFit(engine::ContentSizeFitter::FitMode::MinSize);
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(panel->GetRectTransform()->GetRect().width, 0, 1e-3);  // a text has no minimum
}

}  // namespace
}  // namespace uitest
