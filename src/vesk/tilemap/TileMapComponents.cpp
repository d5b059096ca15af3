/*
 * Registers the tile-map behaviours by class name and turns a template's fields into map settings.
 * Register hands ReadMap to the component readers under the map's class name. ReadMap gathers the
 * fields into one TileMeshSettings, taking the mode from ReadMeshMode, and passes it to the map.
 */
#include "vesk/tilemap/TileMapComponents.h"

#include <string>

#include "engine/assets/ComponentReaders.h"
#include "engine/assets/DataFields.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "vesk/tilemap/TileMapBehaviour.h"
#include "vesk/tilemap/TileMeshQuadGridBehaviour.h"
#include "vesk/tilemap/TileMeshSingleQuadBehaviour.h"

namespace vesk {
namespace {

MeshMode ReadMeshMode(const engine::DataFields& fields) {
  if (!fields.Has("meshMode")) return MeshMode::SingleQuad;
  const engine::DataFields value = fields.Get("meshMode");
  const std::string name = value.AsText();
  // The name must match MeshModeText exactly. A new mode has to join this list before a template
  // can name it.
  for (MeshMode mode : {MeshMode::SingleQuad, MeshMode::QuadGrid}) {
    if (MeshModeText(mode) == name) return mode;
  }
  value.Fail("unknown meshMode '" + name + "'");
}

// Only the two tile counts have no default here: a template with just tilesX 8 and tilesY 4 gives
// 8 x 4 single-quad tiles of 16 texels, one unit wide.
void ReadMap(TileMapBehaviour& map, const engine::DataFields& fields) {
  const TileMeshSettings settings(
      fields.GetInt("tilesX"), fields.GetInt("tilesY"),
      fields.GetInt("tileResolution", TileMeshSettings::kDefaultTileResolution),
      static_cast<float>(fields.GetNumber("tileSize", 1)), ReadMeshMode(fields));
  map.PresetMeshSettings(settings);
}

}  // namespace

void TileMapComponents::Register() {
  // Chunk objects carry a mesh filter and renderer, which a copy copies too.
  engine::RenderComponents::Register();
  engine::ComponentRegistry::RegisterComponent<TileMapBehaviour>(TileMapBehaviour::kClassName);
  engine::ComponentReaders::Register<TileMapBehaviour>(TileMapBehaviour::kClassName, &ReadMap);
  engine::ComponentRegistry::RegisterComponent<TileMeshSingleQuadBehaviour>(
      "TileMeshSingleQuadBehaviour");
  engine::ComponentRegistry::RegisterComponent<TileMeshQuadGridBehaviour>(
      "TileMeshQuadGridBehaviour");
}

}  // namespace vesk
