// Lines per second through LoggerHelper (one writer thread fed by a queue)
// against a writer that starts one thread per line, all of them taking one
// shared lock. Both files are checked for lines out of issue order.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/core/Clock.h"
#include "support/TempDir.h"
#include "vesk/support/LogTimeFormat.h"
#include "vesk/support/LoggerHelper.h"

namespace {

constexpr int kLinesPerBatch = 1000;

// The baseline: every line gets a short-lived thread that takes the lock,
// writes the line and flushes.
class ThreadPerLineWriter {
 public:
  explicit ThreadPerLineWriter(const std::string& file) : file_(std::fopen(file.c_str(), "ab")) {}
  ~ThreadPerLineWriter() {
    Wait();
    std::fclose(file_);
  }

  void WriteLog(std::string line) {
    threads_.emplace_back([this, line = std::move(line)] {
      std::lock_guard lock(locker_);
      std::fputs(line.c_str(), file_);
      std::fputc('\n', file_);
      std::fflush(file_);
    });
  }

  void Wait() {
    for (auto& thread : threads_) {
      thread.join();
    }
    threads_.clear();
  }

 private:
  std::FILE* file_;
  std::mutex locker_;
  std::vector<std::thread> threads_;
};

std::string Line(int number) {
  return vesk::LogTimeFormat::LineStamp(engine::Clock::Current().Now()) +
         " [INFO]: benchmark line " + std::to_string(number);
}

// Lines whose number is not one more than the line before's.
int OutOfOrderLines(const std::string& file) {
  std::ifstream in(file);
  int outOfOrder = 0;
  long previous = -1;
  for (std::string line; std::getline(in, line);) {
    long number = std::stol(line.substr(line.rfind(' ') + 1));
    if (number != previous + 1) {
      ++outOfOrder;
    }
    previous = number;
  }
  return outOfOrder;
}

void BM_LoggerHelper(benchmark::State& state) {
  vesktest::TempDir dir;
  engine::Application::SetPersistentDataPath(dir.Str());
  vesk::LoggerHelper::ResetForTests();
  int number = 0;
  for (auto _ : state) {
    for (int i = 0; i < kLinesPerBatch; ++i) {
      vesk::LoggerHelper::Info("benchmark line " + std::to_string(number++));
    }
    vesk::LoggerHelper::Release();  // every line on disk
  }
  state.SetItemsProcessed(state.iterations() * kLinesPerBatch);
  std::string file =
      (dir.Path() / "log" /
       ("log_" + vesk::LogTimeFormat::DayStamp(engine::Clock::Current().Now()) + ".txt"))
          .string();
  vesk::LoggerHelper::ResetForTests();
  state.counters["out_of_order"] = OutOfOrderLines(file);
}
BENCHMARK(BM_LoggerHelper)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThreadPerLine(benchmark::State& state) {
  vesktest::TempDir dir;
  std::string file = (dir.Path() / "baseline.txt").string();
  int number = 0;
  {
    ThreadPerLineWriter writer(file);
    for (auto _ : state) {
      for (int i = 0; i < kLinesPerBatch; ++i) {
        writer.WriteLog(Line(number++));
      }
      writer.Wait();
    }
  }
  state.SetItemsProcessed(state.iterations() * kLinesPerBatch);
  state.counters["out_of_order"] = OutOfOrderLines(file);
}
BENCHMARK(BM_ThreadPerLine)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
