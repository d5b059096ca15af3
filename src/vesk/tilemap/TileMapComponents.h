#pragma once

namespace vesk {

// Makes the tile-map behaviours known by class name ("TileMapBehaviour",
// "TileMeshSingleQuadBehaviour", "TileMeshQuadGridBehaviour"), so scripts
// and object templates can add them. A template gives a map its settings as
// "tilesX", "tilesY", "tileResolution", "tileSize" and "meshMode" (by name).
// Main thread only; registering again changes nothing.
class TileMapComponents {
 public:
  static void Register();
};

}  // namespace vesk
