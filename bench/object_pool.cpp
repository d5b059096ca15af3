// ObjectPool::Spawn of a parked instance against
// AssetBundleManager::InstantiateSceneObject of the same 50-object template.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "support/ContentFolder.h"
#include "vesk/assets/AssetBundleManager.h"
#include "vesk/ui/ObjectPool.h"

namespace {

constexpr const char* kBundle = "big.zpk";
constexpr const char* kTemplate = "panel";

// A root with 7 rows of 7 rect-transform children: 50 objects.
std::string FiftyObjects() {
  // The count comes from the loops: 1 root + 7 rows + 7 × 6 cells = 50. A changed loop bound
  // changes the size of the template both benchmarks use.
  std::string rows;
  for (int row = 0; row < 7; ++row) {
    std::string cells;
    for (int cell = 0; cell < 6; ++cell) {
      // The comma goes before every cell but the first, because JSON allows none after the last
      // element; the rows are joined the same way.
      cells += std::string(cells.empty() ? "" : ",") + R"({"name": "cell)" + std::to_string(cell) +
               R"(", "rect": true, "layer": 5, "transform": {"anchoredPosition": [10, 20]}})";
    }
    rows += std::string(rows.empty() ? "" : ",") + R"({"name": "row)" + std::to_string(row) +
            R"(", "rect": true, "children": [)" + cells + "]}";
  }
  return R"({"rect": true, "layer": 5, "children": [)" + rows + "]}";
}

// Packs the template into a temporary folder, then points the engine's paths at the result. `dir`
// must stay declared before `content`, which is constructed from it.
struct Fixture {
  Fixture() : content(dir) {
    content.WriteSample();
    content.Write(std::string("bundles/") + kBundle + "/" + kTemplate + ".template.json",
                  FiftyObjects());
    content.Pack(dir.Path() / "out");
    engine::Application::SetPersistentDataPath(dir.Str() + "/data");
    engine::Application::SetStreamingAssetsPath((dir.Path() / "out" / "app").string());
  }

  vesktest::TempDir dir;
  vesktest::ContentFolder content;
};

// Built on the first call and kept until the process exits, so packing happens once, outside the
// timed loops. The benchmarks call it for the paths it sets and ignore the result.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_PoolSpawnParked(benchmark::State& state) {
  Shared();
  engine::ConsoleCapture quiet;
  // Parks one instance before timing, so the first timed Spawn has one to take; the untimed
  // Recycle in the loop does this for the next iteration.
  vesk::ObjectPool::Recycle(vesk::ObjectPool::Spawn(kBundle, kTemplate));
  for (auto _ : state) {
    engine::SceneObject* panel = vesk::ObjectPool::Spawn(kBundle, kTemplate);
    benchmark::DoNotOptimize(panel);
    state.PauseTiming();
    vesk::ObjectPool::Recycle(panel);
    state.ResumeTiming();
  }
  engine::SceneManager::Reset();
}
BENCHMARK(BM_PoolSpawnParked)->Unit(benchmark::kMicrosecond);

void BM_InstantiateSceneObject(benchmark::State& state) {
  Shared();
  engine::ConsoleCapture quiet;
  vesk::AssetBundleManager::LoadAtlas(kBundle);  // the bundle stays open throughout
  for (auto _ : state) {
    engine::SceneObject* panel =
        vesk::AssetBundleManager::InstantiateSceneObject(kBundle, kTemplate);
    benchmark::DoNotOptimize(panel);
    state.PauseTiming();
    // Destroyed while timing is paused, so the figure covers creation alone and panels don't pile
    // up across iterations.
    engine::Object::DestroyImmediate(panel);
    state.ResumeTiming();
  }
  engine::SceneManager::Reset();
}
BENCHMARK(BM_InstantiateSceneObject)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
