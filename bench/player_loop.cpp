// One frame of the player loop with 10,000 and 100,000 behaviours doing a
// trivial Update, against plain loops making the same number of virtual calls:
// over the very same behaviours (the loop's own overhead), and over small
// compact objects (what the size of a behaviour object costs in memory traffic
// on top). Then the cost of a scene of that many new objects unloaded before
// any frame ran.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

namespace playerbench {

constexpr double kFrameLength = 1.0 / 60;

class Counter : public engine::Behaviour {
 public:
  long count = 0;
  // Public here so the plain loop can make the same call the player makes.
  void Update() override { ++count; }
};

class Tickable {
 public:
  virtual ~Tickable() = default;
  virtual void Tick() = 0;
};

class TickCounter : public Tickable {
 public:
  long count = 0;
  void Tick() override { ++count; }
};

std::vector<Counter*> CreateCounters(std::int64_t count) {
  std::vector<Counter*> counters;
  for (std::int64_t i = 0; i < count; ++i) {
    counters.push_back(engine::SceneObject::Create("o")->AddComponent<Counter>());
  }
  return counters;
}

void PlayerFrame(benchmark::State& state) {
  engine::Player player;
  std::vector<Counter*> counters = CreateCounters(state.range(0));
  player.Step(kFrameLength);  // Start, and the first calls that drop unused lists
  for (auto _ : state) player.Step(kFrameLength);
  benchmark::DoNotOptimize(counters.front()->count);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PlayerFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void PlainLoopOverTheSameBehaviours(benchmark::State& state) {
  engine::Player player;
  std::vector<Counter*> counters = CreateCounters(state.range(0));
  for (auto _ : state) {
    for (Counter* counter : counters) counter->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PlainLoopOverTheSameBehaviours)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void PlainLoopOverSmallObjects(benchmark::State& state) {
  std::vector<std::unique_ptr<Tickable>> objects;
  std::vector<Tickable*> receivers;
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    objects.push_back(std::make_unique<TickCounter>());
    receivers.push_back(objects.back().get());
  }
  for (auto _ : state) {
    for (Tickable* receiver : receivers) receiver->Tick();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PlainLoopOverSmallObjects)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void CreateAndUnloadScene(benchmark::State& state) {
  engine::Player player;
  for (auto _ : state) {
    CreateCounters(state.range(0));
    engine::SceneManager::LoadScene("next");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CreateAndUnloadScene)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace playerbench

BENCHMARK_MAIN();
