/*
 * Keeps a node's starting terrain apart from its current one, so SetWalkable leaves what
 * DefaultMeta and defaultCanWalk report unchanged.
 */
#include "vesk/world/Node.h"

namespace vesk {

Node::Node(int x, int y, MetaType meta) : m_x(x), m_y(y), metaType_(meta), defMetaType_(meta) {}

void Node::SetWalkable(bool walkable) { metaType_ = walkable ? MetaType::None : MetaType::Block; }

std::string Node::ToString() const {
  return "x:" + std::to_string(m_x) + ",y:" + std::to_string(m_y);
}

}  // namespace vesk
