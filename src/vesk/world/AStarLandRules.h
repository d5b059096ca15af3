#pragma once

#include <cstddef>
#include <cstdlib>

#include "vesk/world/AStarRules.h"
#include "vesk/world/MetaType.h"
#include "vesk/world/Node.h"

namespace vesk {

// AStarRules for the searches most maps see: no sea, no recorded estimates,
// and only walkable cells may be entered. What is left of the rules is land
// against blocked cells, so the search does a few tests less per neighbour;
// the answers are those of AStarRules under these conditions.
class AStarLandRules {
 public:
  static bool Apply(const AStarGrid& grid, bool isCanMoveLastPoint) {
    return !grid.HasSea() && !grid.RecordedEstimates() && !isCanMoveLastPoint;
  }

  explicit AStarLandRules(const Node& target)
      : targetX_(target.m_x), targetY_(target.m_y), targetMeta_(target.Meta()) {}

  static bool IsStepAllowed(MetaType, const Node& to) { return to.Meta() == MetaType::None; }

  // A blocked start is another terrain than the land around it.
  static int StepEstimate(MetaType from, const Node& to, std::size_t) {
    return from != to.Meta() ? AStarRules::kTerrainChangeCost : 1;
  }

  int TargetEstimate(const Node& from) const {
    if (from.Meta() != targetMeta_) {
      return AStarRules::kTerrainChangeCost;
    }
    return std::abs(from.m_x - targetX_) + std::abs(from.m_y - targetY_);
  }

 private:
  int targetX_;
  int targetY_;
  MetaType targetMeta_;
};

}  // namespace vesk
