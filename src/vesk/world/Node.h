#pragma once

#include <string>

#include "vesk/world/MetaType.h"

namespace vesk {

// One cell of a path-finding grid. Searches leave their costs and parents in
// the nodes, where scripts can read them.
class Node {
 public:
  Node(int x, int y, MetaType meta);

  // Inline: the search asks these for every neighbour it looks at.
  MetaType Meta() const { return metaType_; }
  MetaType DefaultMeta() const { return defMetaType_; }
  bool walkable() const { return metaType_ != MetaType::Block; }
  bool sea() const { return metaType_ == MetaType::Sea; }
  bool defaultCanWalk() const { return defMetaType_ != MetaType::Block; }
  // gCost + hCost, wrapping like the costs themselves.
  int fCost() const {
    return static_cast<int>(static_cast<unsigned>(gCost) + static_cast<unsigned>(hCost));
  }
  // 1 for a blocked cell (crossable only when the last point may be moved).
  int cost() const { return metaType_ == MetaType::Block ? 1 : 0; }
  // Land when true, blocked when false; a sea node made walkable becomes land.
  void SetWalkable(bool walkable);
  std::string ToString() const;

  int m_x;
  int m_y;
  Node* m_parent = nullptr;
  int gCost = 0;
  int hCost = 0;

 private:
  MetaType metaType_;
  MetaType defMetaType_;
};

}  // namespace vesk
