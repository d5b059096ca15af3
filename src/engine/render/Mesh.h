#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"
#include "engine/scene/Object.h"

namespace engine {

// Triangles to draw: vertex positions with optional normals, texture
// coordinates and colours (each empty or one per vertex), and one or more
// sub-meshes of triangle indices, each drawn with its own material.
// Main thread only.
class Mesh final : public Object {
 public:
  // The most vertices a mesh holds.
  static constexpr int kMaxVertexCount = 1 << 24;

  explicit Mesh(std::string name = "Mesh") : Object(std::move(name)) {}

  // Forgets everything; one empty sub-mesh stays.
  void Clear();

  int VertexCount() const { return static_cast<int>(vertices_.size()); }
  const std::vector<Vector3>& Vertices() const { return vertices_; }
  // Throws std::length_error beyond kMaxVertexCount, and
  // std::invalid_argument when triangles would point past the new count.
  void SetVertices(std::vector<Vector3> vertices);
  const std::vector<Vector3>& Normals() const { return normals_; }
  const std::vector<Vector2>& Uv() const { return uv_; }
  const std::vector<Color>& Colors() const { return colors_; }
  // Each throws std::invalid_argument unless empty or one per vertex.
  void SetNormals(std::vector<Vector3> normals);
  void SetUv(std::vector<Vector2> uv);
  void SetColors(std::vector<Color> colors);

  int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  // Fewer sub-meshes drop the last ones; more add empty ones. Throws
  // std::invalid_argument below 1.
  void SetSubMeshCount(int count);
  // Throws std::out_of_range for a sub-mesh that does not exist.
  const std::vector<std::uint32_t>& Triangles(int subMesh = 0) const;
  // Throws std::invalid_argument for a count that is not a multiple of 3 or
  // an index past the vertices, std::out_of_range for a missing sub-mesh.
  // Recomputes the bounds.
  void SetTriangles(std::vector<std::uint32_t> triangles, int subMesh = 0);
  int TriangleIndexCount() const;

  // The box around the vertices, as of the last RecalculateBounds (which
  // setting the triangles does).
  const Bounds& GetBounds() const { return bounds_; }
  void RecalculateBounds();

 private:
  template <typename T>
  void CheckPerVertex(const std::vector<T>& values, const char* what) const;

  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<std::vector<std::uint32_t>> subMeshes_{1};
  Bounds bounds_;
};

}  // namespace engine
