/*
 * Holds one node per cell, stored row by row, and answers the neighbour, direction, exception and
 * estimate queries made about them. The constructor fixes flipY, -1 for a tile grid and 1 for a
 * terrain list, and the directional lookups multiply their y offsets by it. Exceptions and
 * estimates inside the grid live in flat arrays parallel to the nodes, allocated on first use,
 * while those outside go to separate containers. Lookups hand out pointers into the node vector,
 * so it must not be resized after construction.
 */
#include "vesk/world/AStarGrid.h"

namespace vesk {
namespace {

struct Offset {
  int x;
  int y;
};

// Offsets by DirectionType value 1..8; the near offsets are their reverse.
constexpr std::array<Offset, 8> kScanOffsets = {
    {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}}};

bool IsDirection(int dir) { return dir >= 1 && dir <= static_cast<int>(kScanOffsets.size()); }

}  // namespace

// Empty and Wall tiles become Block and all others None, so a grid built this way has no sea. The
// terrain is listed in the same row order that BuildNodes reads.
AStarGrid::AStarGrid(const Grid<TileType>& tiles)
    : sizeX_(tiles.SizeX()), sizeY_(tiles.SizeY()), flipY_(-1) {
  std::vector<MetaType> terrain;
  for (int y = 0; y < sizeY_; ++y) {
    for (int x = 0; x < sizeX_; ++x) {
      const TileType tile = tiles.GetItem(x, y);
      const bool blocked = tile == TileType::Empty || tile == TileType::Wall;
      terrain.push_back(blocked ? MetaType::Block : MetaType::None);
    }
  }
  BuildNodes(terrain);
}

AStarGrid::AStarGrid(int sizeX, int sizeY, std::span<const MetaType> terrain)
    : AStarGrid(sizeX, sizeY, terrain, nullptr) {}

AStarGrid::AStarGrid(int sizeX, int sizeY, std::span<const MetaType> terrain,
                     std::shared_ptr<const TiledPolygons> polygons)
    : sizeX_(sizeX), sizeY_(sizeY), flipY_(1), polygons_(std::move(polygons)) {
  BuildNodes(terrain);
}

// A size below 1 on either side (an unsized tile grid has -1) gives no nodes.
void AStarGrid::BuildNodes(std::span<const MetaType> terrain) {
  if (sizeX_ < 1 || sizeY_ < 1) {
    return;
  }
  // Widening before multiplying keeps the product from overflowing int.
  nodes_.reserve(static_cast<std::size_t>(sizeX_) * static_cast<std::size_t>(sizeY_));
  for (int y = 0; y < sizeY_; ++y) {
    for (int x = 0; x < sizeX_; ++x) {
      const std::size_t index = CellIndex(x, y);
      // A short terrain list is allowed: a 3 by 2 grid given four entries leaves (1,1) and (2,1)
      // as None.
      nodes_.emplace_back(x, y, index < terrain.size() ? terrain[index] : MetaType::None);
      hasSea_ = hasSea_ || nodes_.back().sea();
    }
  }
}

int AStarGrid::sizeX() const { return sizeX_; }

int AStarGrid::sizeY() const { return sizeY_; }

int AStarGrid::flipY() const { return flipY_; }

std::vector<Node>& AStarGrid::GetNodes() { return nodes_; }

Node* AStarGrid::GetNodeFromPosition(int x, int y) {
  return InGrid(x, y) ? &nodes_[CellIndex(x, y)] : nullptr;
}

std::vector<Node*> AStarGrid::GetConnections(const Node& node) {
  std::array<Node*, 4> found{};
  const int count = Connections(node, found);
  return std::vector<Node*>(found.begin(), found.begin() + count);
}

void AStarGrid::AddWalkable(std::vector<Node*>& found, int x, int y) {
  Node* node = GetNodeFromPosition(x, y);
  if (node && node->walkable()) {
    found.push_back(node);
  }
}

// The order of the result is fixed: y + flipY, y - flipY, left, right. Blocked cells and cells
// outside the grid are left out, so it may be empty.
std::vector<Node*> AStarGrid::GetNearbyWalkableNode4(int x, int y) {
  std::vector<Node*> found;
  AddWalkable(found, x, y + flipY_);
  AddWalkable(found, x, y - flipY_);
  AddWalkable(found, x - 1, y);
  AddWalkable(found, x + 1, y);
  return found;
}

// Looks up to four cells away and stops after the first distance that yields a node, finishing all
// eight directions at that distance. Only straight and diagonal cells are tried: at distance 2, (x
// + 2, y + 2) is tested but (x + 1, y + 2) is not.
std::vector<Node*> AStarGrid::GetNearbyWalkableNode(int x, int y) {
  static constexpr std::array<Offset, 8> kRing = {
      {{0, 1}, {0, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}}};
  std::vector<Node*> found;
  for (int ring = 1; ring <= 4 && found.empty(); ++ring) {
    for (const Offset& offset : kRing) {
      AddWalkable(found, x + ring * offset.x, y + ring * offset.y * flipY_);
    }
  }
  return found;
}

// Looks on the side opposite to `dir`: direction 2 scans towards +x, so this takes the cell at x -
// 1. An unknown direction leaves the offset at zero and tests the cell itself. Sea is accepted
// even where it is not walkable.
Node* AStarGrid::GetNearbyWalkableNodeByDir(int x, int y, int dir) {
  Offset near = {0, 0};
  if (IsDirection(dir)) {
    const Offset& scan = kScanOffsets[static_cast<std::size_t>(dir - 1)];
    near = {-scan.x, -scan.y};
  }
  Node* node = GetNodeFromPosition(x + near.x, y + near.y * flipY_);
  return node && (node->walkable() || node->sea()) ? node : nullptr;
}

// Straight directions scan on to the first obstacle; diagonal ones look a single step ahead. A
// start at sea may pass over any walkable cell, while any other start, even one outside the grid,
// treats sea as an obstacle.
Node* AStarGrid::GetUnwalkableNodeByDir(int x, int y, int dir) {
  if (!IsDirection(dir)) {
    return nullptr;
  }
  const Offset& offset = kScanOffsets[static_cast<std::size_t>(dir - 1)];
  const int dx = offset.x;
  const int dy = offset.y * flipY_;
  Node* start = GetNodeFromPosition(x, y);
  const bool landWalker = !start || !start->sea();
  const auto passable = [landWalker](const Node* node) {
    return node && (landWalker ? node->Meta() == MetaType::None : node->walkable());
  };
  if (dx == 0 || dy == 0) {
    Node* last = start;
    // Ends at the obstacle or at the last cell before the edge. From (2,0) towards +x, a blocked
    // (5,0) is returned; on a clear row of eight cells it is (7,0). A start already at the edge
    // returns itself.
    for (int cx = x + dx, cy = y + dy;; cx += dx, cy += dy) {
      Node* next = GetNodeFromPosition(cx, cy);
      if (!next) {
        return last;
      }
      if (!next->walkable() || (landWalker && next->sea())) {
        return next;
      }
      last = next;
    }
  }
  Node* diagonal = GetNodeFromPosition(x + dx, y + dy);
  Node* vertical = GetNodeFromPosition(x, y + dy);
  Node* horizontal = GetNodeFromPosition(x + dx, y);
  // An open diagonal counts only if at least one of the two cells beside it is open, so corners
  // are not cut between two blocked cells. A closed diagonal falls back to the vertical neighbour
  // first, then the horizontal one.
  if (passable(diagonal)) {
    return passable(horizontal) || passable(vertical) ? diagonal : nullptr;
  }
  if (!vertical) {
    return nullptr;
  }
  if (passable(vertical)) {
    return vertical;
  }
  return passable(horizontal) ? horizontal : nullptr;
}

// Cells outside the grid are remembered too, so IsExcept answers for them, but they never enter
// the flags the search reads.
void AStarGrid::AddExcept(int x, int y) {
  if (!InGrid(x, y)) {
    exceptOutside_.insert(Vector2Int(x, y));
    return;
  }
  if (exceptList_.empty()) {
    exceptList_.assign(nodes_.size(), 0);
  }
  exceptList_[CellIndex(x, y)] = 1;
}

bool AStarGrid::IsExcept(int x, int y) const {
  if (!InGrid(x, y)) {
    return exceptOutside_.contains(Vector2Int(x, y));
  }
  return !exceptList_.empty() && exceptList_[CellIndex(x, y)];
}

void AStarGrid::RemoveExcept(int x, int y) {
  if (!InGrid(x, y)) {
    exceptOutside_.erase(Vector2Int(x, y));
  } else if (!exceptList_.empty()) {
    // The array stays allocated after its last flag is cleared, so ExceptFlags keeps returning a
    // pointer.
    exceptList_[CellIndex(x, y)] = 0;
  }
}

// The first value for a cell wins, inside and outside the grid alike: adding 5 and then 9 leaves
// 5.
void AStarGrid::AddEstimate(int x, int y, int v) {
  if (!InGrid(x, y)) {
    estimatesOutside_.emplace(Vector2Int(x, y), v);
    return;
  }
  if (estimates_.empty()) {
    estimates_.resize(nodes_.size());
  }
  std::optional<int>& slot = estimates_[CellIndex(x, y)];
  if (!slot) {
    slot = v;
  }
}

bool AStarGrid::IsEstimated(int x, int y) const {
  if (!InGrid(x, y)) {
    return estimatesOutside_.contains(Vector2Int(x, y));
  }
  return !estimates_.empty() && estimates_[CellIndex(x, y)].has_value();
}

// Zero means either a recorded 0 or nothing recorded; IsEstimated tells them apart.
int AStarGrid::GetEstimateValue(int x, int y) const {
  if (!InGrid(x, y)) {
    const auto found = estimatesOutside_.find(Vector2Int(x, y));
    return found == estimatesOutside_.end() ? 0 : found->second;
  }
  return IsEstimated(x, y) ? *estimates_[CellIndex(x, y)] : 0;
}

int AStarGrid::BoatX() const { return boatX_; }

void AStarGrid::SetBoatX(int x) { boatX_ = x; }

int AStarGrid::BoatY() const { return boatY_; }

void AStarGrid::SetBoatY(int y) { boatY_ = y; }

bool AStarGrid::IsBoatVisible() const { return boatVisible_; }

void AStarGrid::SetBoatVisible(bool visible) { boatVisible_ = visible; }

// Null when the boat is hidden or its position lies outside the grid.
Node* AStarGrid::GetBoatNode() {
  return boatVisible_ ? GetNodeFromPosition(boatX_, boatY_) : nullptr;
}

bool AStarGrid::IsPolygonValid() const { return polygons_ != nullptr; }

std::string AStarGrid::PolygonIdOf(int x, int y) const {
  return polygons_ ? polygons_->PolygonIdOf(x, y) : std::string();
}

// Without polygons the answer is Block, so no id is ever taken for sea.
MetaType AStarGrid::PolygonTypeOf(const std::string& id) const {
  return polygons_ ? polygons_->PolygonType(id) : MetaType::Block;
}

std::optional<std::vector<std::string>> AStarGrid::GetConnectionPolygons(int x1, int y1, int x2,
                                                                         int y2) const {
  if (!polygons_) {
    return std::nullopt;
  }
  return polygons_->ConnectionPolygons(x1, y1, x2, y2);
}

bool AStarGrid::HasSea() const { return hasSea_; }

// One byte per cell in node order, or null before the first exception inside the grid, which lets
// a search skip the test. A null fetched earlier does not show exceptions added later.
const std::uint8_t* AStarGrid::ExceptFlags() const {
  return exceptList_.empty() ? nullptr : exceptList_.data();
}

const std::optional<int>* AStarGrid::RecordedEstimates() const {
  return estimates_.empty() ? nullptr : estimates_.data();
}

// Compares addresses, so a copy of a node, or another grid's node with the same coordinates, is
// refused. The range test must come first because the coordinates are used as an index.
bool AStarGrid::Owns(const Node* node) const {
  return node && InGrid(node->m_x, node->m_y) && &nodes_[CellIndex(node->m_x, node->m_y)] == node;
}

}  // namespace vesk
