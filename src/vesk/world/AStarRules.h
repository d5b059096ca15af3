#pragma once

#include <cstddef>
#include <cstdlib>
#include <optional>

#include "vesk/world/AStarGrid.h"
#include "vesk/world/MetaType.h"
#include "vesk/world/Node.h"

namespace vesk {

// The terrain rules of one search towards one target, with what they need of
// the grid read once: which steps are allowed, what a step costs and what the
// rest of the way is estimated at. The rule methods are inline because the
// search asks them for every neighbour; each tests the common case, land to
// land, first.
class AStarRules {
 public:
  // Step cost and remaining-distance estimate alike: crossing into another
  // terrain costs this, except entering the sea at the boat.
  static constexpr int kTerrainChangeCost = 999999;

  // Inline, so that the search can keep the rules in registers.
  AStarRules(const AStarGrid& grid, bool isCanMoveLastPoint, const Node& target)
      : isCanMoveLastPoint_(isCanMoveLastPoint),
        boatVisible_(grid.IsBoatVisible()),
        boatX_(grid.BoatX()),
        boatY_(grid.BoatY()),
        estimates_(grid.RecordedEstimates()),
        targetX_(target.m_x),
        targetY_(target.m_y),
        targetMeta_(target.Meta()),
        targetIsSeaBoat_(target.sea() && IsBoatCell(target.m_x, target.m_y)),
        targetRecorded_(estimates_ ? estimates_[grid.IndexOf(target)] : std::nullopt) {}

  // A step from a cell of terrain `from` onto `to`.
  bool IsStepAllowed(MetaType from, const Node& to) const {
    const MetaType meta = to.Meta();
    if (meta == MetaType::None) {
      return true;
    }
    if (isCanMoveLastPoint_ && to.defaultCanWalk()) {
      return true;  // cells blocked later, by units for example, may be crossed
    }
    if (meta == MetaType::Block) {
      return false;
    }
    return from == MetaType::Sea || (boatVisible_ && IsBoatCell(to.m_x, to.m_y));
  }

  // The estimate from a cell of terrain `from` to its neighbour `to`, which
  // is cell `toIndex`.
  int StepEstimate(MetaType from, const Node& to, std::size_t toIndex) const {
    const MetaType meta = to.Meta();
    if (from != meta && !(meta == MetaType::Sea && IsBoatCell(to.m_x, to.m_y))) {
      return kTerrainChangeCost;
    }
    return estimates_ && estimates_[toIndex] ? *estimates_[toIndex] : 1;
  }

  // The estimate from `from` to the target.
  int TargetEstimate(const Node& from) const {
    if (from.Meta() != targetMeta_ && !targetIsSeaBoat_) {
      return kTerrainChangeCost;
    }
    return targetRecorded_ ? *targetRecorded_
                           : std::abs(from.m_x - targetX_) + std::abs(from.m_y - targetY_);
  }

 private:
  bool IsBoatCell(int x, int y) const { return x == boatX_ && y == boatY_; }

  bool isCanMoveLastPoint_;
  bool boatVisible_;
  int boatX_;
  int boatY_;
  const std::optional<int>* estimates_;  // one per cell; null when none was recorded
  int targetX_;
  int targetY_;
  MetaType targetMeta_;
  bool targetIsSeaBoat_;
  std::optional<int> targetRecorded_;
};

}  // namespace vesk
