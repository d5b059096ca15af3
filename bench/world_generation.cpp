// Maps per second for each routine of the dungeon generator facade at 51 x 51,
// for the two generators alone, and for the room layout generator with its
// default 50 rooms. Every map is drawn from its own seed.
#include <benchmark/benchmark.h>

#include "engine/core/Random.h"
#include "engine/scene/Player.h"
#include "vesk/world/DungeonGenerator.h"
#include "vesk/world/RandomDungenon.h"
#include "vesk/world/RandomLevelGenerator.h"
#include "vesk/world/RoomGeneratorProd.h"

namespace {

constexpr int kSize = 51;

template <typename Generate>
void RunMaps(benchmark::State& state, Generate generate) {
  int seed = 0;
  for (auto _ : state) {
    engine::Random::InitState(seed++);
    generate();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FacadeSquare(benchmark::State& state) {
  RunMaps(state, [] {
    vesk::DungeonGenerator generator;
    benchmark::DoNotOptimize(&generator.Generate(kSize, kSize, "square"));
  });
}
BENCHMARK(BM_FacadeSquare);

void BM_FacadeRandomLevel(benchmark::State& state) {
  RunMaps(state, [] {
    vesk::DungeonGenerator generator;
    benchmark::DoNotOptimize(&generator.Generate(kSize, kSize, "cave"));
  });
}
BENCHMARK(BM_FacadeRandomLevel)->Unit(benchmark::kMicrosecond);

void BM_FacadeRoomsAndMaze(benchmark::State& state) {
  RunMaps(state, [] {
    vesk::DungeonGenerator generator;
    generator.GenerateRoomsAndMaze(kSize, kSize);
    benchmark::DoNotOptimize(&generator.GetGrid());
  });
}
BENCHMARK(BM_FacadeRoomsAndMaze)->Unit(benchmark::kMicrosecond);

void BM_RandomLevelGenerator(benchmark::State& state) {
  RunMaps(state, [] {
    vesk::RandomLevelGenerator level;
    level.Generate(kSize, kSize);
    benchmark::DoNotOptimize(&level.DungenonData());
  });
}
BENCHMARK(BM_RandomLevelGenerator)->Unit(benchmark::kMicrosecond);

void BM_RandomDungenon(benchmark::State& state) {
  RunMaps(state, [] {
    vesk::RandomDungenon dungeon;
    dungeon.RandomRooms(2, 5);
    dungeon.SetWindingPercent(15);
    dungeon.Generate(kSize, kSize);
    benchmark::DoNotOptimize(&dungeon.DungenonData());
  });
}
BENCHMARK(BM_RandomDungenon)->Unit(benchmark::kMicrosecond);

// Halls accumulate on an instance over runs, so every run gets a fresh one.
void BM_RoomGeneratorProdGenerateRoom(benchmark::State& state) {
  engine::Player player;
  int seed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    vesk::RoomGeneratorProd* generator = vesk::RoomGeneratorProd::GetInstance();
    engine::Random::InitState(seed++);
    state.ResumeTiming();
    generator->GenerateRoom();
    benchmark::DoNotOptimize(&generator->allRooms());
    state.PauseTiming();
    engine::Object::DestroyImmediate(generator->GetSceneObject());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoomGeneratorProdGenerateRoom)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
