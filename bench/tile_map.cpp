// A 256x256 tile map in both mesh modes: building the chunk from a tile grid
// (settings, every tile set, and the frame that uploads a painted texture),
// drawing one 1280x720 frame of it (the whole map in view, and a game's view
// of 16 pixels a tile), and setting one tile of a single-quad map with its
// upload.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/CameraRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "vesk/tilemap/TileMapBehaviour.h"

namespace tilemapbench {

constexpr int kTiles = 256;
constexpr int kResolution = 16;
constexpr int kSheetTiles = 8;

// Eight 16-texel tiles side by side, each its own colour.
struct Sheet {
  std::unique_ptr<engine::Texture2D> texture;
  std::vector<std::unique_ptr<engine::Sprite>> sprites;

  Sheet() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < kResolution; ++y) {
      for (int x = 0; x < kResolution * kSheetTiles; ++x) {
        const int tile = x / kResolution;
        rgba.insert(rgba.end(),
                    {static_cast<std::uint8_t>(tile * 32), static_cast<std::uint8_t>(y * 16),
                     static_cast<std::uint8_t>(x), 255});
      }
    }
    texture = std::make_unique<engine::Texture2D>("sheet", kResolution * kSheetTiles, kResolution,
                                                  std::move(rgba));
    texture->SetFilterMode(engine::FilterMode::Point);
    for (int i = 0; i < kSheetTiles; ++i) {
      sprites.push_back(engine::Sprite::Create(
          "tile", texture.get(),
          {static_cast<float>(i * kResolution), 0, kResolution, kResolution}));
    }
  }
};

// The tile grid the map is built from: a sprite index per tile.
std::vector<int> TileGrid() {
  std::vector<int> grid(kTiles * kTiles);
  for (int i = 0; i < kTiles * kTiles; ++i) grid[i] = (i * 7 + i / kTiles) % kSheetTiles;
  return grid;
}

void Build(vesk::TileMapBehaviour& map, const Sheet& sheet, const std::vector<int>& grid,
           vesk::MeshMode mode) {
  const vesk::TileMeshSettings settings(kTiles, kTiles, kResolution, 1, mode);
  map.SetMeshSettings(&settings);
  for (int y = 0; y < kTiles; ++y) {
    for (int x = 0; x < kTiles; ++x) {
      map.SetTile(x, y, sheet.sprites[static_cast<std::size_t>(grid[y * kTiles + x])].get());
    }
  }
}

void BuildMap(benchmark::State& state, vesk::MeshMode mode) {
  engine::Player player(engine::PlayerClock::Manual);
  const Sheet sheet;
  const std::vector<int> grid = TileGrid();
  for (auto _ : state) {
    engine::SceneObject* object = engine::SceneObject::Create("Map");
    auto* map = object->AddComponent<vesk::TileMapBehaviour>();
    Build(*map, sheet, grid, mode);
    player.Step(1.0 / 30);  // uploads what was painted
    state.PauseTiming();
    engine::Object::DestroyImmediate(object);
    player.Step(0);
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BuildMap, SingleQuad, vesk::MeshMode::SingleQuad)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildMap, QuadGrid, vesk::MeshMode::QuadGrid)->Unit(benchmark::kMillisecond);

// `size`: half the view's height in tiles (128: the whole map; 22.5: 16
// pixels a tile on 720 rows).
void DrawMap(benchmark::State& state, vesk::MeshMode mode, float size) {
  engine::Player player(engine::PlayerClock::Manual);
  const Sheet sheet;
  engine::SceneObject* object = engine::SceneObject::Create("Map");
  auto* map = object->AddComponent<vesk::TileMapBehaviour>();
  Build(*map, sheet, TileGrid(), mode);
  player.Step(1.0 / 30);
  engine::SceneObject* cameraObject = engine::SceneObject::Create("Camera");
  cameraObject->GetTransform()->SetPosition({kTiles / 2.0f, kTiles / 2.0f, -10});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->SetOrthographicSize(size);
  engine::RenderTarget target(1280, 720);
  engine::CameraRenderer renderer;
  for (auto _ : state) {
    renderer.Render(*camera, target);
    benchmark::DoNotOptimize(target.Colors());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(DrawMap, SingleQuad_WholeMap, vesk::MeshMode::SingleQuad, 128.0f)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawMap, SingleQuad_16PixelTiles, vesk::MeshMode::SingleQuad, 22.5f)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawMap, QuadGrid_WholeMap, vesk::MeshMode::QuadGrid, 128.0f)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawMap, QuadGrid_16PixelTiles, vesk::MeshMode::QuadGrid, 22.5f)
    ->Unit(benchmark::kMillisecond);

// One tile painted and uploaded per call: the frame after it hands the
// painted block to drawing.
void SetTileSingleQuad(benchmark::State& state) {
  engine::Player player(engine::PlayerClock::Manual);
  const Sheet sheet;
  engine::SceneObject* object = engine::SceneObject::Create("Map");
  auto* map = object->AddComponent<vesk::TileMapBehaviour>();
  Build(*map, sheet, TileGrid(), vesk::MeshMode::SingleQuad);
  player.Step(1.0 / 30);
  int i = 0;
  for (auto _ : state) {
    const int x = (i * 37) % kTiles;
    const int y = (i * 11) % kTiles;
    map->SetTile(x, y, sheet.sprites[static_cast<std::size_t>(i % kSheetTiles)].get());
    player.Step(1.0 / 30);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SetTileSingleQuad)->Unit(benchmark::kMicrosecond);

}  // namespace tilemapbench

BENCHMARK_MAIN();
