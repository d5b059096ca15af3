#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/ui/UIVertex.h"

namespace engine {

class Mesh;

// Collects the vertices and triangles a graphic is made of.
class VertexHelper {
 public:
  void Clear();
  int CurrentVertCount() const { return static_cast<int>(vertices_.size()); }
  int CurrentIndexCount() const { return static_cast<int>(indices_.size()); }
  void AddVert(const UIVertex& vertex) { vertices_.push_back(vertex); }
  void AddVert(Vector3 position, Color color, Vector2 uv) {
    vertices_.push_back({position, color, uv});
  }
  // Indices into the vertices added so far; throws std::out_of_range past them.
  void AddTriangle(int a, int b, int c);
  // Lower-left, upper-left, upper-right, lower-right; two triangles.
  void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);
  // A rectangle from `min` to `max` with texture coordinates from uvMin to uvMax.
  void AddRect(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color);

  const std::vector<UIVertex>& Vertices() const { return vertices_; }
  std::vector<UIVertex>& Vertices() { return vertices_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }
  void FillMesh(Mesh& mesh) const;

 private:
  std::vector<UIVertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace engine
