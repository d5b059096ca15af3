// Stored-settings writes per second, every write committed to a temp file.
// The temp folder follows TMPDIR, so a disk can be measured as well as tmpfs.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/storage/StoredSettings.h"
#include "support/TempDir.h"

namespace {

class SettingsFile {
 public:
  SettingsFile() { engine::StoredSettings::Open(dir_.Path() / "settings.db"); }
  ~SettingsFile() { engine::StoredSettings::Close(); }

 private:
  vesktest::TempDir dir_;
};

void BM_SetInt(benchmark::State& state) {
  SettingsFile file;
  int value = 0;
  for (auto _ : state) {
    engine::StoredSettings::SetInt("Vesk_SM_MusicMute", ++value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInt)->UseRealTime();

void BM_SetString(benchmark::State& state) {
  SettingsFile file;
  const std::string value(static_cast<std::size_t>(state.range(0)), 'v');
  int key = 0;
  for (auto _ : state) {
    engine::StoredSettings::SetString("server_point_data" + std::to_string(++key % 16), value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetString)->Arg(32)->Arg(4096)->UseRealTime();

void BM_GetInt(benchmark::State& state) {
  SettingsFile file;
  engine::StoredSettings::SetInt("Vesk_SM_MusicMute", 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::StoredSettings::GetInt("Vesk_SM_MusicMute"));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

}  // namespace

BENCHMARK_MAIN();
