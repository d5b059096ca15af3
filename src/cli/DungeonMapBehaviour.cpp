/*
 * Builds the example dungeon when the behaviour awakes: it paints one sprite per tile type into a
 * single texture, generates a level, gives each cell of a child tile map its sprite and adds a
 * child camera framing the map. MakeSheet must run before the cells are filled, because level
 * values index sprites_, whose order follows the sheet's columns. TileColour supplies base
 * colours, and Texel draws patterns by shading them.
 */
#include "cli/DungeonMapBehaviour.h"

#include <algorithm>
#include <string>

#include "engine/core/Random.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "vesk/tilemap/TileMapBehaviour.h"
#include "vesk/world/DungeonGenerator.h"

namespace vesk::cli {
namespace {

// Sets both the sheet's width and the number of sprites. The names are indexed by the numeric tile
// type, so their order has to match TileType.
constexpr int kTileTypes = 8;
const char* const kTileNames[kTileTypes] = {"Empty", "Wall", "Hall",     "Floor",
                                            "Door",  "Item", "StairsUp", "StairsDown"};

// Clamping keeps a bright channel from wrapping round: 200 + 60 gives 255, not 4. Alpha is left as
// it is.
engine::Color32 Shade(engine::Color32 c, int amount) {
  auto channel = [amount](int v) {
    return static_cast<std::uint8_t>(std::clamp(v + amount, 0, 255));
  };
  return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

// A texel of a tile type's 16 x 16 tile: bricks for walls, flagstones for
// floors, planks for doors, a mark for items and stairs.
engine::Color32 Texel(TileType type, int x, int y) {
  const engine::Color32 base = DungeonMapBehaviour::TileColour(type);
  switch (type) {
    case TileType::Wall: {
      // Every second course shifts by half a brick, so the upright joints fall at x = 7 and 15 in
      // rows 0 to 2 but at x = 3 and 11 in rows 4 to 6.
      const int offset = (y / 4) % 2 == 0 ? 0 : 4;
      const bool mortar = y % 4 == 3 || (x + offset) % 8 == 7;
      return mortar ? Shade(base, -40) : base;
    }
    case TileType::Floor:
    case TileType::Hall:
      // Only two edges are darkened, so neighbouring tiles share a joint one texel wide instead of
      // two.
      return x == 0 || y == 0 ? Shade(base, -25) : base;
    case TileType::Door:
      // Seams at x = 0, 5, 10 and 15 leave three planks of four texels.
      return x % 5 == 0 || y == 0 || y == 15 ? Shade(base, -50) : base;
    case TileType::Item:
    case TileType::StairsUp:
    case TileType::StairsDown: {
      // The mark is the middle 8 x 8 block with diagonal gaps: (4, 4) sums to 8 and is lit, (4, 5)
      // sums to 9 and is not.
      const bool mark = x >= 4 && x < 12 && y >= 4 && y < 12 && (x + y) % 3 != 0;
      return mark ? Shade(base, 60) : Shade(base, -30);
    }
    case TileType::Empty:
      break;
  }
  return base;
}

}  // namespace

engine::Color32 DungeonMapBehaviour::TileColour(TileType type) {
  switch (type) {
    case TileType::Empty:
      return {12, 10, 16, 255};
    case TileType::Wall:
      return {110, 104, 120, 255};
    case TileType::Hall:
      return {150, 132, 96, 255};
    case TileType::Floor:
      return {178, 160, 120, 255};
    case TileType::Door:
      return {140, 86, 40, 255};
    case TileType::Item:
      return {200, 170, 30, 255};
    case TileType::StairsUp:
      return {60, 150, 200, 255};
    case TileType::StairsDown:
      return {60, 90, 200, 255};
  }
  // Reached only by a value outside the cases above; magenta makes it stand out.
  return {255, 0, 255, 255};
}

void DungeonMapBehaviour::MakeSheet() {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < kTileTexels; ++y) {
    for (int x = 0; x < kTileTexels * kTileTypes; ++x) {
      // The sheet is filled row by row across all tiles, so x gives both type and column: x = 37
      // is type 2, column 5.
      const engine::Color32 c = Texel(static_cast<TileType>(x / kTileTexels), x % kTileTexels, y);
      rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
  }
  sheet_ = std::make_shared<engine::Texture2D>("DungeonSheet", kTileTexels * kTileTypes,
                                               kTileTexels, std::move(rgba));
  // Point filtering keeps texel edges sharp and stops adjacent tiles of the sheet from blending.
  sheet_->SetFilterMode(engine::FilterMode::Point);
  for (int type = 0; type < kTileTypes; ++type) {
    const engine::Rect rect{static_cast<float>(type * kTileTexels), 0, kTileTexels, kTileTexels};
    sprites_.push_back(
        engine::Sprite::Create(kTileNames[type], sheet_.get(), rect, {0, 0}, kTileTexels));
  }
}

void DungeonMapBehaviour::Awake() {
  MakeSheet();
  // Seeding has to come before Generate, or the level would differ between runs.
  engine::Random::InitState(kSeed);
  DungeonGenerator generator;
  // Held by reference, so the generator must stay in scope until the loop below has read the
  // cells.
  const DungenonGrid& level = generator.Generate(kWidth, kHeight);

  engine::SceneObject* mapObject = engine::SceneObject::Create("Map");
  mapObject->GetTransform()->SetParent(GetTransform(), false);
  auto* map = mapObject->AddComponent<TileMapBehaviour>();
  const TileMeshSettings settings(kWidth, kHeight, kTileTexels, 1, MeshMode::SingleQuad);
  map->SetMeshSettings(&settings);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto type = static_cast<std::size_t>(level.GetItem(x, y));
      // A value beyond the sheet is shown as sprite 0, the Empty tile.
      map->SetTile(x, y, sprites_[type < sprites_.size() ? type : 0].get());
    }
  }

  engine::SceneObject* cameraObject = engine::SceneObject::Create("Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->GetTransform()->SetParent(GetTransform(), false);
  cameraObject->GetTransform()->SetLocalPosition({kWidth / 2.0f, kHeight / 2.0f, -10});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  // Half the map's height plus half a cell, 24 / 2 + 0.5 = 12.5, which leaves a small margin above
  // and below.
  camera->SetOrthographicSize(kHeight / 2.0f + 0.5f);
  camera->SetBackgroundColor({0.05f, 0.04f, 0.07f, 1});
}

}  // namespace vesk::cli
