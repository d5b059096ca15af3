/*
 * Holds a mesh's vertices, optional per-vertex arrays and one triangle index list per sub-mesh.
 * The setters check their input before storing it, so a call that fails a check leaves the mesh as
 * it was. Vertices go in first, because the other arrays and the triangle indices are checked
 * against their count. Setting triangles also refreshes the bounds.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  // One empty sub-mesh remains, as SetSubMeshCount also requires at least one.
  subMeshes_.assign(1, {});
  bounds_ = {};
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  if (vertices.size() > static_cast<std::size_t>(kMaxVertexCount)) {
    throw std::length_error("A mesh of " + std::to_string(vertices.size()) +
                            " vertices exceeds the limit of " + std::to_string(kMaxVertexCount));
  }
  // Stored triangles must still fit: with index 3 in use, going from 4 vertices to 3 throws. To
  // shrink a mesh, call Clear or replace its triangles first. The bounds are not touched here.
  for (const auto& triangles : subMeshes_) {
    for (std::uint32_t index : triangles) {
      if (index >= vertices.size()) {
        throw std::invalid_argument("The mesh's triangles use vertices past the new count");
      }
    }
  }
  vertices_ = std::move(vertices);
}

template <typename T>
void Mesh::CheckPerVertex(const std::vector<T>& values, const char* what) const {
  // An empty array passes and means the mesh has no such data; a mesh of 4 vertices takes 0 or 4
  // values.
  if (!values.empty() && values.size() != vertices_.size()) {
    throw std::invalid_argument(std::string("The mesh has ") + std::to_string(vertices_.size()) +
                                " vertices but " + std::to_string(values.size()) + " " + what);
  }
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
  CheckPerVertex(normals, "normals");
  normals_ = std::move(normals);
}

void Mesh::SetUv(std::vector<Vector2> uv) {
  CheckPerVertex(uv, "texture coordinates");
  uv_ = std::move(uv);
}

void Mesh::SetColors(std::vector<Color> colors) {
  CheckPerVertex(colors, "colours");
  colors_ = std::move(colors);
}

void Mesh::SetSubMeshCount(int count) {
  if (count < 1) throw std::invalid_argument("A mesh has at least one sub-mesh");
  // Growing adds empty sub-meshes; shrinking drops the last ones with their triangles.
  subMeshes_.resize(static_cast<std::size_t>(count));
}

const std::vector<std::uint32_t>& Mesh::Triangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= SubMeshCount()) {
    throw std::out_of_range("The mesh has no sub-mesh " + std::to_string(subMesh));
  }
  return subMeshes_[static_cast<std::size_t>(subMesh)];
}

void Mesh::SetTriangles(std::vector<std::uint32_t> triangles, int subMesh) {
  if (subMesh < 0 || subMesh >= SubMeshCount()) {
    throw std::out_of_range("The mesh has no sub-mesh " + std::to_string(subMesh));
  }
  if (triangles.size() % 3 != 0) {
    throw std::invalid_argument("A triangle list needs a multiple of 3 indices, not " +
                                std::to_string(triangles.size()));
  }
  // Checking here lets users of Triangles index the vertices without a check of their own.
  auto past = std::find_if(triangles.begin(), triangles.end(),
                           [this](std::uint32_t index) { return index >= vertices_.size(); });
  if (past != triangles.end()) {
    throw std::invalid_argument("Triangle index " + std::to_string(*past) + " is past the " +
                                std::to_string(vertices_.size()) + " vertices");
  }
  subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(triangles);
  RecalculateBounds();
}

int Mesh::TriangleIndexCount() const {
  std::size_t count = 0;
  // Counts indices, not triangles: a quad of two triangles adds 6.
  for (const auto& triangles : subMeshes_) count += triangles.size();
  return static_cast<int>(count);
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starts from a real vertex, since starting from zero would stretch the box to the origin.
  // Vertices that no triangle uses count too.
  Vector3 low = vertices_.front();
  Vector3 high = low;
  for (const Vector3& v : vertices_) {
    low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
    high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
  }
  bounds_ = Bounds::FromMinMax(low, high);
}

}  // namespace engine
