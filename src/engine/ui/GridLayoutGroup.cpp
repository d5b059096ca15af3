/*
 * Lays children out in a grid of equal cells. The horizontal pass reports widths from the child
 * count and the constraint, and the vertical pass reports the height of the resulting rows.
 * Without a constraint the number of columns comes from the group's current width, so that width
 * must be set before the vertical input is calculated. Placement then runs once per axis with the
 * same cell counts.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/RectTransform.h"

namespace engine {
namespace {

// Rounds up, so 7 children at 3 per row need 3 rows. The divisor must be at least 1.
int CeilDiv(int count, int per) { return (count + per - 1) / per; }

}  // namespace

void GridLayoutGroup::SetCellSize(Vector2 size) {
  cellSize_ = size;
  MarkDirty();
}

void GridLayoutGroup::SetSpacing(Vector2 spacing) {
  spacing_ = spacing;
  MarkDirty();
}

void GridLayoutGroup::SetStartAxis(Axis axis) {
  startAxis_ = axis;
  MarkDirty();
}

void GridLayoutGroup::SetConstraint(Constraint constraint) {
  constraint_ = constraint;
  MarkDirty();
}

void GridLayoutGroup::SetConstraintCount(int count) {
  // Kept at 1 or more because the count is used as a divisor.
  constraintCount_ = std::max(count, 1);
  MarkDirty();
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int count = static_cast<int>(RectChildren().size());
  int minColumns = 1, preferredColumns = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    minColumns = preferredColumns = CeilDiv(count, constraintCount_);
  } else {
    // Prefers a roughly square grid: 10 children give a root of about 3.16, so 4 columns, while
    // the minimum stays at 1.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  }
  // Three columns of 100 with gaps of 10 and padding of 20 need 340. A fixed row count without
  // children gives 0 columns, hence the clamp on the gaps.
  auto width = [&](int columns) {
    return static_cast<float>(Padding().Horizontal()) + cellSize_.x * static_cast<float>(columns) +
           spacing_.x * static_cast<float>(std::max(columns - 1, 0));
  };
  SetLayoutInputForAxis(width(minColumns), width(std::max(preferredColumns, minColumns)), -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int rows = CellCounts().second;
  const float height = static_cast<float>(Padding().Vertical()) +
                       cellSize_.y * static_cast<float>(rows) +
                       spacing_.y * static_cast<float>(std::max(rows - 1, 0));
  SetLayoutInputForAxis(height, height, -1, 1);
}

std::pair<int, int> GridLayoutGroup::CellCounts() const {
  // An empty group counts as one child, so it still reports the height of a row.
  const int count = std::max(static_cast<int>(RectChildren().size()), 1);
  if (constraint_ == Constraint::FixedColumnCount) {
    return {constraintCount_, CeilDiv(count, constraintCount_)};
  }
  if (constraint_ == Constraint::FixedRowCount) {
    return {CeilDiv(count, constraintCount_), constraintCount_};
  }
  const float inner = OwnRect().GetRect().width - static_cast<float>(Padding().Horizontal());
  // The last cell has no gap after it, so one gap is added to the width first: 320 with cells of
  // 100 and gaps of 10 gives 330 / 110 = 3. The small extra keeps rounding from losing a column
  // that just fits.
  const int fit =
      static_cast<int>(std::floor((inner + spacing_.x + 0.001f) / (cellSize_.x + spacing_.x)));
  const int columns = std::max(fit, 1);
  return {columns, CeilDiv(count, columns)};
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCells(0); }

void GridLayoutGroup::SetLayoutVertical() { SetCells(1); }

void GridLayoutGroup::SetCells(int axis) {
  const int count = static_cast<int>(RectChildren().size());
  if (count == 0) return;
  const auto [columns, rows] = CellCounts();
  const bool rowsFirst = startAxis_ == Axis::Horizontal;
  // Counts the cells really occupied, so that the block is aligned without empty columns or rows:
  // 2 children in a 5 column grid filled by rows use 2 columns and 1 row.
  const int usedColumns = rowsFirst ? std::min(columns, count) : CeilDiv(count, rows);
  const int usedRows = rowsFirst ? CeilDiv(count, columns) : std::min(rows, count);
  const int used = axis == 0 ? usedColumns : usedRows;
  const float cell = axis == 0 ? cellSize_.x : cellSize_.y;
  const float gap = axis == 0 ? spacing_.x : spacing_.y;
  const float start =
      StartOffset(axis, cell * static_cast<float>(used) + gap * static_cast<float>(used - 1));
  for (int i = 0; i < count; ++i) {
    // Filling 3 columns by rows puts child 4 at column 1, row 1; filling 2 rows by columns puts it
    // at column 2, row 0.
    const int column = rowsFirst ? i % columns : i / rows;
    const int row = rowsFirst ? i / columns : i % rows;
    const int place = axis == 0 ? column : row;
    SetChildAlongAxis(*RectChildren()[static_cast<std::size_t>(i)], axis,
                      start + (cell + gap) * static_cast<float>(place), cell);
  }
}

}  // namespace engine
