#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vesk/world/AStarScratch.h"
#include "vesk/world/Grid.h"
#include "vesk/world/MetaType.h"
#include "vesk/world/Node.h"
#include "vesk/world/TileType.h"
#include "vesk/world/TiledPolygons.h"
#include "vesk/world/Vector2Int.h"

namespace vesk {

// The walkability model of one map: a node per cell with its terrain, an
// optional boat, excluded cells, fixed step costs and an optional polygon
// index. flipY (+1 or -1) turns every vertical offset to the map's
// orientation. Main thread only.
class AStarGrid {
 public:
  enum class DirectionType {
    UP = 1,
    RIGHT = 2,
    DOWN = 3,
    LEFT = 4,
    LEFTUP = 5,
    RIGHTUP = 6,
    LEFTDOWN = 7,
    RIGHTDOWN = 8,
  };

  // Empty and Wall tiles block; every other tile is land. flipY is -1.
  explicit AStarGrid(const Grid<TileType>& tiles);
  // Node (x, y) takes terrain[x + y * sizeX], land where the array is short.
  AStarGrid(int sizeX, int sizeY, std::span<const MetaType> terrain);
  AStarGrid(int sizeX, int sizeY, std::span<const MetaType> terrain,
            std::shared_ptr<const TiledPolygons> polygons);
  AStarGrid(const AStarGrid&) = delete;
  AStarGrid& operator=(const AStarGrid&) = delete;

  int sizeX() const;
  int sizeY() const;
  int flipY() const;

  std::vector<Node>& GetNodes();
  Node* GetNodeFromPosition(int x, int y);
  // In-grid neighbours left, up, down, right, without excluded cells.
  std::vector<Node*> GetConnections(const Node& node);
  std::vector<Node*> GetNearbyWalkableNode4(int x, int y);
  std::vector<Node*> GetNearbyWalkableNode(int x, int y);
  Node* GetNearbyWalkableNodeByDir(int x, int y, int dir);
  Node* GetUnwalkableNodeByDir(int x, int y, int dir);

  // Cells outside the grid are recorded too, though no search reaches them.
  void AddExcept(int x, int y);
  bool IsExcept(int x, int y) const;
  void RemoveExcept(int x, int y);
  // The first value recorded for a cell stays.
  void AddEstimate(int x, int y, int v);
  bool IsEstimated(int x, int y) const;
  int GetEstimateValue(int x, int y) const;

  int BoatX() const;
  void SetBoatX(int x);
  int BoatY() const;
  void SetBoatY(int y);
  bool IsBoatVisible() const;
  void SetBoatVisible(bool visible);
  Node* GetBoatNode();

  bool IsPolygonValid() const;
  std::string PolygonIdOf(int x, int y) const;
  MetaType PolygonTypeOf(const std::string& id) const;
  std::optional<std::vector<std::string>> GetConnectionPolygons(int x1, int y1, int x2,
                                                                int y2) const;

  // For the search, which reads these once and then works on cell indices.
  bool Owns(const Node* node) const;
  std::size_t IndexOf(const Node& node) const { return CellIndex(node.m_x, node.m_y); }
  // Whether a node was sea at construction; nodes only ever leave the sea.
  bool HasSea() const;
  // One flag per cell, or null while no cell was ever excluded.
  const std::uint8_t* ExceptFlags() const;
  // One slot per cell, or null while no estimate was ever recorded.
  const std::optional<int>* RecordedEstimates() const;
  AStarScratch& Scratch() { return scratch_; }

 private:
  void BuildNodes(std::span<const MetaType> terrain);
  bool InGrid(int x, int y) const { return x >= 0 && x < sizeX_ && y >= 0 && y < sizeY_; }
  std::size_t CellIndex(int x, int y) const {
    return static_cast<std::size_t>(x) +
           static_cast<std::size_t>(y) * static_cast<std::size_t>(sizeX_);
  }
  void AddWalkable(std::vector<Node*>& found, int x, int y);
  // Fills `out` like GetConnections and returns how many it holds.
  int Connections(const Node& node, std::array<Node*, 4>& out) {
    int count = 0;
    const auto add = [&](int x, int y) {
      if (InGrid(x, y) && (exceptList_.empty() || !exceptList_[CellIndex(x, y)])) {
        out[static_cast<std::size_t>(count++)] = &nodes_[CellIndex(x, y)];
      }
    };
    add(node.m_x - 1, node.m_y);
    add(node.m_x, node.m_y - flipY_);
    add(node.m_x, node.m_y + flipY_);
    add(node.m_x + 1, node.m_y);
    return count;
  }

  int sizeX_;
  int sizeY_;
  int flipY_;
  std::vector<Node> nodes_;
  bool hasSea_ = false;
  bool boatVisible_ = false;
  int boatX_ = 0;
  int boatY_ = 0;
  std::shared_ptr<const TiledPolygons> polygons_;
  std::vector<std::uint8_t> exceptList_;       // one flag per cell once used
  std::vector<std::optional<int>> estimates_;  // one slot per cell once used
  std::unordered_set<Vector2Int> exceptOutside_;
  std::unordered_map<Vector2Int, int> estimatesOutside_;
  AStarScratch scratch_;
};

}  // namespace vesk
