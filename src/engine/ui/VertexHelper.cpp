/*
 * Builds triangle geometry in two growing lists and copies it to a mesh. Rectangles become quads
 * and quads become two indexed triangles, so the index check in AddTriangle covers all of them.
 */
#include "engine/ui/VertexHelper.h"

#include <stdexcept>

#include "engine/render/Mesh.h"

namespace engine {

void VertexHelper::Clear() {
  vertices_.clear();
  indices_.clear();
}

void VertexHelper::AddTriangle(int a, int b, int c) {
  const int count = CurrentVertCount();
  // All three indices are checked before any is stored, so a throw leaves the list unchanged.
  for (int index : {a, b, c}) {
    if (index < 0 || index >= count) throw std::out_of_range("Vertex index out of range");
  }
  indices_.insert(indices_.end(), {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b),
                                   static_cast<std::uint32_t>(c)});
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
  const int start = CurrentVertCount();
  for (const UIVertex& vertex : quad) AddVert(vertex);
  // Both triangles share the diagonal and have the same winding. With 4 vertices already present
  // they are 4, 5, 6 and 6, 7, 4.
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddRect(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color) {
  AddUIVertexQuad({UIVertex{{min.x, min.y, 0}, color, {uvMin.x, uvMin.y}},
                   UIVertex{{min.x, max.y, 0}, color, {uvMin.x, uvMax.y}},
                   UIVertex{{max.x, max.y, 0}, color, {uvMax.x, uvMax.y}},
                   UIVertex{{max.x, min.y, 0}, color, {uvMax.x, uvMin.y}}});
}

void VertexHelper::FillMesh(Mesh& mesh) const {
  std::vector<Vector3> positions;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  for (const UIVertex& vertex : vertices_) {
    positions.push_back(vertex.position);
    uv.push_back(vertex.uv);
    colors.push_back(vertex.color);
  }
  mesh.Clear();
  mesh.SetVertices(std::move(positions));
  mesh.SetUv(std::move(uv));
  mesh.SetColors(std::move(colors));
  // The indices are copied, not moved, so the helper keeps its geometry and can fill another mesh.
  mesh.SetTriangles(indices_);
}

}  // namespace engine
