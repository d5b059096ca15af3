// FileUtil::UnpackFiles of a 100 MB archive of 5,000 files (made by the zip
// command), against `unzip -q` of the same archive, both into a fresh folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/core/Console.h"
#include "support/TempDir.h"
#include "vesk/io/FileUtil.h"

namespace {

constexpr int kFiles = 5000;

struct Archive {
  Archive() {
    // A fixed seed gives the same file contents on every run.
    std::mt19937 random(7);
    std::string text;
    for (int i = 0; i < 400; ++i) {
      text += "resource line " + std::to_string(i) + " of the game data\n";
    }
    for (int i = 0; i < kFiles; ++i) {
      // Mostly incompressible, like packed game resources, with some text.
      std::string content(20000, '\0');
      for (auto& c : content) {
        c = static_cast<char>(random());
      }
      // The text part runs from 4,096 to 8,191 bytes; text itself is 13,890 bytes long, so substr
      // never comes up short.
      content += text.substr(0, 4096 + i % 4096);
      // 50 folders of 100 files each: i = 137 becomes d37/f137.
      auto file = dir.Path() / "src" / ("d" + std::to_string(i % 50)) / ("f" + std::to_string(i));
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary) << content;
    }
    // Zipping from inside src keeps the entry names relative to it, and the archive lies outside
    // src so that it does not pack itself. After the cd, Path() has to be absolute.
    auto command = "cd " + (dir.Path() / "src").string() + " && zip -qr " + Path() + " .";
    if (std::system(command.c_str()) != 0) {
      std::abort();
    }
    std::filesystem::remove_all(dir.Path() / "src");
  }
  std::string Path() const { return (dir.Path() / "archive.zip").string(); }
  std::string Target(const char* name) const { return (dir.Path() / name).string(); }

  vesktest::TempDir dir;
};

Archive& Shared() {
  // Built on the first call and then shared. Both benchmarks call this before their loop, so
  // making the archive is not timed.
  static Archive archive;
  return archive;
}

void Report(benchmark::State& state) {
  // Throughput goes by the archive's packed size, not the unpacked size; both benchmarks use it,
  // so their figures compare.
  auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(Shared().Path()));
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["archive_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_UnpackFiles(benchmark::State& state) {
  auto& archive = Shared();
  engine::ConsoleCapture quiet;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(archive.Target("ours"));
    state.ResumeTiming();
    if (!vesk::FileUtil::UnpackFiles(archive.Path(), archive.Target("ours"))) {
      state.SkipWithError("unpack failed");
      // After SkipWithError the loop must not go on, and the return also skips Report.
      return;
    }
  }
  Report(state);
}
BENCHMARK(BM_UnpackFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_UnzipCommand(benchmark::State& state) {
  auto& archive = Shared();
  auto command = "unzip -q -o " + archive.Path() + " -d " + archive.Target("unzip");
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(archive.Target("unzip"));
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("unzip failed");
      return;
    }
  }
  Report(state);
}
// Wall time is needed here: unzip runs in a child process, whose work the CPU time of this process
// would not show.
BENCHMARK(BM_UnzipCommand)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
