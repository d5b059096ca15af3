#pragma once

#include "engine/assets/FilterMode.h"
#include "engine/assets/TextureFormat.h"
#include "vesk/tilemap/MeshMode.h"

namespace vesk {

// What a tile map is: how many tiles, how many texels a tile side has in a
// painted texture, how many world units a tile side takes, and how it is
// drawn. Two settings are equal when all but the filter mode are.
class TileMeshSettings {
 public:
  static constexpr int kDefaultTileResolution = 16;

  TileMeshSettings(int tilesX, int tilesY, int tileResolution = kDefaultTileResolution,
                   float tileSize = 1, vesk::MeshMode meshMode = vesk::MeshMode::SingleQuad,
                   engine::TextureFormat textureFormat = engine::TextureFormat::RGBA32)
      : tilesX_(tilesX),
        tilesY_(tilesY),
        tileResolution_(tileResolution),
        tileSize_(tileSize),
        textureFormat_(textureFormat),
        meshMode_(meshMode) {}

  int TilesX() const { return tilesX_; }
  void SetTilesX(int tiles) { tilesX_ = tiles; }
  int TilesY() const { return tilesY_; }
  void SetTilesY(int tiles) { tilesY_ = tiles; }
  int TileResolution() const { return tileResolution_; }
  void SetTileResolution(int texels) { tileResolution_ = texels; }
  float TileSize() const { return tileSize_; }
  void SetTileSize(float size) { tileSize_ = size; }
  engine::TextureFormat TextureFormat() const { return textureFormat_; }
  void SetTextureFormat(engine::TextureFormat format) { textureFormat_ = format; }
  engine::FilterMode TextureFilterMode() const { return textureFilterMode_; }
  void SetTextureFilterMode(engine::FilterMode mode) { textureFilterMode_ = mode; }
  vesk::MeshMode MeshMode() const { return meshMode_; }
  void SetMeshMode(vesk::MeshMode mode) { meshMode_ = mode; }

  bool Equals(const TileMeshSettings& other) const;
  bool operator==(const TileMeshSettings& other) const { return Equals(other); }
  // The six compared fields combined by XOR.
  int GetHashCode() const;

 private:
  int tilesX_;
  int tilesY_;
  int tileResolution_;
  float tileSize_;
  engine::TextureFormat textureFormat_;
  engine::FilterMode textureFilterMode_ = engine::FilterMode::Point;
  vesk::MeshMode meshMode_;
};

}  // namespace vesk
