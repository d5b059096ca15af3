// One queue of 1,000 files of 4 KB from a loopback server through
// HttpLoader, against the curl command fetching the same 1,000 addresses in
// one invocation, one after another on one kept-alive connection and 8 at a
// time on parallel connections, all writing the files into an emptied
// folder. A curl run includes starting a shell and curl: BM_ShellAndCurlStart
// measures that alone, and the curl rows' counter "after_start_ms" is their
// time without it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "ShellAndCurlStart.h"
#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"
#include "vesk/io/GameUtil.h"
#include "vesk/net/http/HttpLoader.h"

namespace {

constexpr int kFiles = 1000;
constexpr std::size_t kFileSize = 4096;

struct Fixture {
  Fixture() {
    for (int i = 0; i < kFiles; ++i) {
      server.Serve(Path(i), std::string(kFileSize, static_cast<char>('a' + i % 26)));
    }
    engine::Application::SetPersistentDataPath((dir.Path() / "data").string());
    vesk::GameUtil::ResetCache();
    std::ofstream config(dir.Path() / "curl.cfg");
    for (int i = 0; i < kFiles; ++i) {
      config << "url = \"" << server.Url(Path(i)) << "\"\noutput = \""
             << (dir.Path() / "curl" / ("f" + std::to_string(i) + ".bin")).string() << "\"\n";
    }
  }
  static std::string Path(int i) { return "/files/f" + std::to_string(i) + ".bin"; }

  vesktest::TempDir dir;
  vesktest::TestHttpServer server;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_HttpLoaderQueue(benchmark::State& state) {
  auto& fixture = Shared();
  engine::ConsoleCapture quiet;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(fixture.dir.Path() / "data" / "queue");
    state.ResumeTiming();
    std::deque<vesk::HttpTask> queue;
    for (int i = 0; i < kFiles; ++i) {
      queue.emplace_back(fixture.server.Url(Fixture::Path(i)),
                         "queue/f" + std::to_string(i) + ".bin", "", vesk::HFT_SIMPLE, 0);
    }
    std::mutex mutex;
    std::condition_variable done;
    int completed = 0;
    vesk::HttpLoader loader;
    loader.Download(std::move(queue), [&](vesk::ELoadState s, const vesk::HttpTask&, float, float,
                                          std::int32_t) {
      if (s == vesk::HS_COMPLETED || s == vesk::HS_FAILURE || s == vesk::HS_NOFILE) {
        std::lock_guard lock(mutex);
        if (++completed == kFiles) {
          done.notify_all();
        }
      }
      return true;
    });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return completed == kFiles; });
  }
  state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_HttpLoaderQueue)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

using benchhttp::BM_ShellAndCurlStart;

BENCHMARK(BM_ShellAndCurlStart)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// state.range(0): connections at once (1: one after another).
void BM_CurlCommand(benchmark::State& state) {
  auto& fixture = Shared();
  auto parallel = state.range(0);
  auto command = "curl -s --create-dirs " +
                 (parallel > 1 ? "--parallel --parallel-max " + std::to_string(parallel) + " "
                               : std::string()) +
                 "-K " + (fixture.dir.Path() / "curl.cfg").string();
  benchhttp::RunCurlRow(state, command, fixture.dir.Path() / "curl");
  state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_CurlCommand)
    ->ArgName("parallel")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
