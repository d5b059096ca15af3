#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Every row that runs the curl command pays for starting a shell and curl;
// this measures that alone, so a reader (or a counter) can take it off.
namespace benchhttp {

constexpr const char* kShellAndCurlStart = "curl --version > /dev/null";

inline void BM_ShellAndCurlStart(benchmark::State& state) {
  for (auto _ : state) {
    if (std::system(kShellAndCurlStart) != 0) {
      state.SkipWithError("curl failed");
      return;
    }
  }
}

// The median of 21 starts, in milliseconds.
inline double ShellAndCurlStartMs() {
  static const double median = [] {
    std::vector<double> runs;
    for (int i = 0; i < 21; ++i) {
      auto start = std::chrono::steady_clock::now();
      if (std::system(kShellAndCurlStart) != 0) {
        return 0.0;
      }
      runs.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    }
    std::nth_element(runs.begin(), runs.begin() + 10, runs.end());
    return runs[10];
  }();
  return median;
}

// Sets the counter "after_start_ms": the mean time of one curl run (of
// `totalMs` over the state's iterations) without the start. Called after
// the timed loop, and after a call of ShellAndCurlStartMs before it.
inline void ReportWithoutStart(benchmark::State& state, double totalMs) {
  state.counters["after_start_ms"] =
      totalMs / static_cast<double>(state.iterations()) - ShellAndCurlStartMs();
}

// The timed loop of a curl row: runs `command` once per iteration, with
// `outputFolder` emptied (untimed) before each run, then reports the time
// without the start as ReportWithoutStart does.
inline void RunCurlRow(benchmark::State& state, const std::string& command,
                       const std::filesystem::path& outputFolder) {
  ShellAndCurlStartMs();  // measured once, before the timed loop
  double totalMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(outputFolder);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("curl failed");
      return;
    }
    totalMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  ReportWithoutStart(state, totalMs);
}

}  // namespace benchhttp
