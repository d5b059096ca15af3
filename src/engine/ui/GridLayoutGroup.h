#pragma once

#include <utility>

#include "engine/core/Math.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in cells of one size, filled from the upper-left corner along
// the start axis: as many columns as fit the width (flexible), or a fixed
// number of columns or rows. The block of cells is aligned by the child
// alignment.
class GridLayoutGroup final : public LayoutGroup {
 public:
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 CellSize() const { return cellSize_; }
  void SetCellSize(Vector2 size);
  Vector2 Spacing() const { return spacing_; }
  void SetSpacing(Vector2 spacing);
  Axis StartAxis() const { return startAxis_; }
  void SetStartAxis(Axis axis);
  Constraint GetConstraint() const { return constraint_; }
  void SetConstraint(Constraint constraint);
  int ConstraintCount() const { return constraintCount_; }
  void SetConstraintCount(int count);  // at least 1

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 private:
  // Columns and rows of the current width.
  std::pair<int, int> CellCounts() const;
  void SetCells(int axis);

  Vector2 cellSize_{100, 100};
  Vector2 spacing_;
  Axis startAxis_ = Axis::Horizontal;
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

}  // namespace engine
