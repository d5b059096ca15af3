// Opening a bundle of 1,000 small assets and loading one by name, against
// reading the same bytes from plain files, in one run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/pack/BundleWriter.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetTypes.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/FileIo.h"
#include "support/TempDir.h"

namespace {

// Makes a temporary folder in which the same texts exist twice, packed in a bundle and as separate
// files, and times opening the bundle, a first load by name, a repeated load and a plain read. The
// fixture is built by whichever benchmark first asks for it and then shared. Each benchmark asks
// before its timed loop, so packing and writing stay off the clock.
constexpr int kAssets = 1000;

std::string Name(int i) { return "asset" + std::to_string(i); }

// The length varies with i: asset 0 has 15 + 200 = 215 characters, asset 999 has 17 + 299 = 316.
std::string Content(int i) {
  return "small asset " + std::to_string(i) + ": " + std::string(200 + i % 100, 'x');
}

struct Fixture {
  Fixture() {
    vesk::pack::BundleWriter writer("small.zpk");
    for (int i = 0; i < kAssets; ++i) {
      writer.AddAsset(std::string(engine::AssetTypes::kTextAsset), Name(i), Content(i));
      std::ofstream(dir.Path() / Name(i), std::ios::binary) << Content(i);
    }
    // Comes after the loop, once the writer has been given the whole set.
    writer.Write(Bundle());
  }
  std::string Bundle() const { return (dir.Path() / "small.zpk").string(); }

  vesktest::TempDir dir;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_OpenBundle(benchmark::State& state) {
  const std::string path = Shared().Bundle();
  for (auto _ : state) {
    auto bundle = engine::AssetBundle::LoadFromFile(path);
    if (!bundle) {
      state.SkipWithError("not opened");
      return;
    }
    // The bundle is unloaded in each pass, with the clock stopped, so that the next pass opens it
    // anew.
    state.PauseTiming();
    bundle->Unload(true);
    state.ResumeTiming();
  }
  state.counters["assets"] = kAssets;
}
BENCHMARK(BM_OpenBundle)->Unit(benchmark::kMicrosecond);

// Each asset loaded for the first time: the bundle is reopened, untimed,
// once all of them have been loaded.
void BM_LoadAssetFromOpenBundle(benchmark::State& state) {
  const std::string path = Shared().Bundle();
  std::vector<std::string> names;
  for (int i = 0; i < kAssets; ++i) names.push_back(Name(i));
  auto bundle = engine::AssetBundle::LoadFromFile(path);
  int next = 0;
  for (auto _ : state) {
    // After asset999, next is 1000, one past the end of names. Pass 1,001 therefore reopens the
    // bundle and starts again at asset0.
    if (next == kAssets) {
      state.PauseTiming();
      bundle->Unload(true);
      bundle = engine::AssetBundle::LoadFromFile(path);
      next = 0;
      state.ResumeTiming();
    }
    auto asset = bundle->LoadAsset(names[next++], engine::AssetTypes::kTextAsset);
    benchmark::DoNotOptimize(asset);
  }
  bundle->Unload(true);
}
BENCHMARK(BM_LoadAssetFromOpenBundle)->Unit(benchmark::kMicrosecond);

// The same asset again: the object the first load made.
void BM_LoadCachedAsset(benchmark::State& state) {
  auto bundle = engine::AssetBundle::LoadFromFile(Shared().Bundle());
  const std::string name = Name(500);
  // Nothing is loaded ahead of the loop, so the first pass still makes the object, and its cost is
  // averaged in.
  for (auto _ : state) {
    auto asset = bundle->LoadAsset(name, engine::AssetTypes::kTextAsset);
    benchmark::DoNotOptimize(asset);
  }
  bundle->Unload(true);
}
BENCHMARK(BM_LoadCachedAsset)->Unit(benchmark::kMicrosecond);

void BM_ReadPlainFile(benchmark::State& state) {
  std::vector<std::filesystem::path> files;
  for (int i = 0; i < kAssets; ++i) files.push_back(Shared().dir.Path() / Name(i));
  int next = 0;
  for (auto _ : state) {
    auto bytes = engine::FileIo::ReadBytes(files[next]);
    benchmark::DoNotOptimize(bytes);
    // Wraps from 999 to 0.
    next = (next + 1) % kAssets;
  }
}
BENCHMARK(BM_ReadPlainFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
