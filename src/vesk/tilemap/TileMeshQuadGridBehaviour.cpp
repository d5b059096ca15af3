/*
 * Builds a mesh with four vertices of its own for each tile and shows a sprite by rewriting that
 * tile's texture coordinates. CreateMesh and SetTile must agree on two orders: tiles row by row
 * from the bottom, and corners as lower left, lower right, upper left, upper right. The material
 * holds a single texture, so the first sprite set decides which texture later ones must come from.
 */
#include "vesk/tilemap/TileMeshQuadGridBehaviour.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace vesk {

void TileMeshQuadGridBehaviour::CheckSettings(const TileMeshSettings& settings) {
  TileMeshBehaviour::CheckSettings(settings);
  // Counted in 64 bits: 65536 x 65536 tiles make 4294967296 quads, which would wrap to 0 in 32
  // bits and pass the limit.
  const std::int64_t quads =
      static_cast<std::int64_t>(settings.TilesX()) * static_cast<std::int64_t>(settings.TilesY());
  if (quads * 4 > engine::Mesh::kMaxVertexCount) {
    throw std::invalid_argument("A quad-grid map of " + std::to_string(settings.TilesX()) + " x " +
                                std::to_string(settings.TilesY()) + " tiles needs more than " +
                                std::to_string(engine::Mesh::kMaxVertexCount) +
                                " vertices, the most a mesh holds");
  }
}

std::shared_ptr<engine::Mesh> TileMeshQuadGridBehaviour::CreateMesh() {
  const TileMeshSettings& settings = *Settings();
  const int tilesX = settings.TilesX();
  const int tilesY = settings.TilesY();
  const float s = settings.TileSize();
  const std::size_t quads = static_cast<std::size_t>(tilesX) * static_cast<std::size_t>(tilesY);
  std::vector<engine::Vector3> vertices;
  std::vector<std::uint32_t> triangles;
  vertices.reserve(quads * 4);
  triangles.reserve(quads * 6);
  for (int y = 0; y < tilesY; ++y) {
    for (int x = 0; x < tilesX; ++x) {
      const float left = s * static_cast<float>(x);
      const float bottom = s * static_cast<float>(y);
      const auto first = static_cast<std::uint32_t>(vertices.size());
      vertices.insert(vertices.end(), {{left, bottom, 0},
                                       {left + s, bottom, 0},
                                       {left, bottom + s, 0},
                                       {left + s, bottom + s, 0}});
      // Two triangles share the diagonal from lower left to upper right, both clockwise with x
      // right and y up. The second quad starts at vertex 4 and gets 4, 6, 7 and 4, 7, 5.
      triangles.insert(triangles.end(), {first, first + 2, first + 3, first, first + 3, first + 1});
    }
  }
  auto mesh = std::make_shared<engine::Mesh>("TileMapMesh");
  mesh->SetVertices(std::move(vertices));
  // Sized from quads, because vertices has been moved from by now.
  mesh->SetNormals(std::vector<engine::Vector3>(quads * 4, {0, 0, 1}));
  mesh->SetUv(std::vector<engine::Vector2>(quads * 4));
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

void TileMeshQuadGridBehaviour::SetTile(int x, int y, engine::Ref<engine::Sprite> sprite) {
  if (!sprite) throw std::invalid_argument(NullValueMessage("sprite"));
  const engine::Ref<engine::Texture2D>& texture = sprite->Texture();
  if (!texture) {
    throw std::invalid_argument("The texture of the sprite '" + sprite->Name() + "' is gone");
  }
  CheckTile(x, y);
  // Empty until the first sprite is set, so that one may bring any texture. Every refusal comes
  // before SetMaterialTexture, so a refused sprite changes neither texture nor coordinates.
  const engine::Ref<engine::Texture2D> current = MaterialTexture();
  if (current && !(current == texture)) {
    throw std::invalid_argument(
        "Sprites from different textures is not supported in QuadGrid mode.");
  }
  SetMaterialTexture(texture);
  const engine::Rect rect = sprite->TextureRect();
  const auto w = static_cast<float>(texture->Width());
  const auto h = static_cast<float>(texture->Height());
  // Texels become fractions of the texture: a 16 x 16 sprite at (16, 32) in a 64 x 64 texture
  // spans 0.25 to 0.5 across and 0.5 to 0.75 up.
  const float xMin = rect.x / w, xMax = (rect.x + rect.width) / w;
  const float yMin = rect.y / h, yMax = (rect.y + rect.height) / h;
  const engine::Vector2 corners[4] = {{xMin, yMin}, {xMax, yMin}, {xMin, yMax}, {xMax, yMax}};
  // On a map 10 tiles wide, tile (3, 2) is quad 23, whose coordinates start at vertex 92.
  const int quad = x + y * Settings()->TilesX();
  Mesh()->UpdateUv(quad * 4, corners);
}

}  // namespace vesk
