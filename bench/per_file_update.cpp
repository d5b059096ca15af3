// The per-file update of 1,000 files of 4 KB from a loopback server (each
// file staged, checked against its MD5, journalled and moved into place),
// with 1 and with 8 transfers, against the curl command fetching the same
// files 8 at a time on parallel connections. A curl run includes starting a
// shell and curl: its counter "after_start_ms" is its time without that.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ShellAndCurlStart.h"
#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/MobileUtil.h"
#include "vesk/startup/flow/PerFileUpdate.h"

namespace {

// Compares two ways of fetching one set of small files from the same local server. The shared
// fixture generates the files, serves them, and describes them twice: as entries and list for
// PerFileUpdate, and as a config file for curl. The update row runs the download as a task on a
// scene object and steps the player until the callback delivers an outcome; the curl row runs a
// single command over the same URLs.
constexpr int kFiles = 1000;
constexpr std::size_t kFileSize = 4096;

class Host : public engine::Behaviour {};

struct Fixture {
  Fixture() {
    for (int i = 0; i < kFiles; ++i) {
      std::string body(kFileSize, static_cast<char>('a' + i % 26));
      // Overwrites as many characters as the number has, so the size stays 4096. File 27 becomes
      // "27bbb...": files 1 and 27 share the fill letter b, and the number keeps their contents
      // and MD5s apart.
      body.replace(0, std::to_string(i).size(), std::to_string(i));
      auto md5 = vesk::MobileUtil::GenMD5(std::vector<std::uint8_t>(body.begin(), body.end()));
      server.Serve("/Android/" + Name(i), body);
      entries.emplace_back(Name(i), static_cast<std::int32_t>(kFileSize), md5);
      // One line per file, name$size$md5, with no newline after the last; it describes the same
      // files as entries.
      list += Name(i) + "$" + std::to_string(kFileSize) + "$" + md5 + (i + 1 < kFiles ? "\n" : "");
    }
    engine::Application::SetPersistentDataPath((dir.Path() / "data").string());
    vesk::GameUtil::ResetCache();
    std::ofstream config(dir.Path() / "curl.cfg");
    for (int i = 0; i < kFiles; ++i) {
      // curl pairs each output with its url, so the two lines must be written together for each
      // file.
      config << "url = \"" << server.Url("/Android/" + Name(i)) << "\"\noutput = \""
             << (dir.Path() / "curl" / Name(i)).string() << "\"\n";
    }
  }
  static std::string Name(int i) { return "files/f" + std::to_string(i) + ".bin"; }

  vesktest::TempDir dir;
  vesktest::TestHttpServer server;
  std::vector<vesk::AssetConfig> entries;
  std::string list;
};

Fixture& Shared() {
  // Built on the first call, which both benchmarks make before their timed loops.
  static Fixture fixture;
  return fixture;
}

// state.range(0): transfers at once.
void BM_PerFileUpdate(benchmark::State& state) {
  auto& fixture = Shared();
  engine::ConsoleCapture quiet;
  engine::Player player;
  for (auto _ : state) {
    state.PauseTiming();
    // Removes the previous iteration's downloads, untimed, so that each run starts without them.
    std::filesystem::remove_all(fixture.dir.Path() / "data");
    // Empty until the callback fills it in by reference, which is also what ends the wait below.
    std::optional<vesk::PerFileUpdate::Outcome> outcome;
    vesk::PerFileUpdate update(
        fixture.server.Url("/Android/"), {},
        [&](vesk::PerFileUpdate::Outcome result) { outcome = result; },
        static_cast<std::size_t>(state.range(0)));
    update.needDownLoadList = fixture.entries;
    update.serverAssetConfig = fixture.list;
    update.requestVersion = "apkVersion:1.0.1\nassetVersion:1.0.0.6\nassetChecksum:x";
    auto* host = engine::SceneObject::Create("host")->AddComponent<Host>();
    state.ResumeTiming();
    host->StartTask(update.AssetDownLoad());
    while (!outcome) {
      // Each step passes 0.1 as the frame length, however little real time went by; the short
      // sleep keeps the wait from spinning.
      player.Step(0.1);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    if (*outcome != vesk::PerFileUpdate::Outcome::Updated) {
      state.SkipWithError("update failed");
      return;
    }
  }
  // Counts file contents only: 1000 * 4096 = 4,096,000 bytes per iteration.
  state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_PerFileUpdate)
    ->ArgName("transfers")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_CurlParallel8(benchmark::State& state) {
  auto& fixture = Shared();
  // The limit of 8 matches the update row with 8 transfers.
  auto command = "curl -s --create-dirs --parallel --parallel-max 8 -K " +
                 (fixture.dir.Path() / "curl.cfg").string();
  benchhttp::RunCurlRow(state, command, fixture.dir.Path() / "curl");
  state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_CurlParallel8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
