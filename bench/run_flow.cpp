// `vesk run examples/hello` headless, from the command to the Lua "main"
// running, with no update due: packing the content into the run's folder,
// serving it on loopback, the bootstrap, the version check against the
// served site description and the Lua start (the scripts start in frame 5,
// the run ends there); wall time.
#include <benchmark/benchmark.h>

#include <string>

#include "cli/VeskRun.h"
#include "support/TempDir.h"

namespace {

void BM_RunExampleToMain(benchmark::State& state) {
  vesktest::TempDir data;
  for (auto _ : state) {
    const vesk::cli::RunResult result = vesk::cli::RunVesk(
        {"run", VESK_SOURCE_DIR "/examples/hello", "--frames", "5", "--data", data.Str()});
    if (result.exitCode != 0) {
      state.SkipWithError(result.err.c_str());
      break;
    }
  }
}
BENCHMARK(BM_RunExampleToMain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
