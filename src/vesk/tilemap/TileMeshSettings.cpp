/*
 * Compares and hashes tile-map settings over the same six fields, so settings that compare equal
 * also hash alike.
 */
#include "vesk/tilemap/TileMeshSettings.h"

#include <bit>
#include <cstdint>

namespace vesk {

bool TileMeshSettings::Equals(const TileMeshSettings& other) const {
  return tilesX_ == other.tilesX_ && tilesY_ == other.tilesY_ &&
         tileResolution_ == other.tileResolution_ && tileSize_ == other.tileSize_ &&
         meshMode_ == other.meshMode_ && textureFormat_ == other.textureFormat_;
}

// 0.0 and -0.0 compare equal but differ in their bits, so both enter as 0.0. Swapped counts
// collide: 2 x 3 and 3 x 2 hash alike though they are unequal.
int TileMeshSettings::GetHashCode() const {
  // The size enters by its bits, so equal sizes hash alike.
  const auto sizeBits = std::bit_cast<std::int32_t>(tileSize_ == 0 ? 0.0f : tileSize_);
  return tilesX_ ^ tilesY_ ^ tileResolution_ ^ sizeBits ^ static_cast<int>(meshMode_) ^
         static_cast<int>(textureFormat_);
}

}  // namespace vesk
