// What logging costs. "Caller" times only the calling thread issuing a batch
// of lines (what a game frame pays); the writer drains it afterwards, outside
// the timing. "Drain" times a batch from its first line until every line is in
// the file, so its rate is lines per second to disk.
//
// Contestants: LoggerHelper; a synchronous writer that writes every line under
// one lock and flushes once per batch; spdlog's asynchronous logger with a
// file sink; and a writer that starts one thread per line. Every file is read
// back at the end: lines out of issue order and lines lost are counted.
#include <benchmark/benchmark.h>
#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/base_sink.h>

#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/platform/Application.h"
#include "support/TempDir.h"
#include "vesk/support/LogTimeFormat.h"
#include "vesk/support/LoggerHelper.h"

namespace {

constexpr int kLinesPerBatch = 1000;

std::string StampedLine(std::string_view message) {
  std::string line = vesk::LogTimeFormat::LineStamp(engine::Clock::Current().Now());
  line += " [INFO]: ";
  line += message;
  return line;
}

// The scripts' logger, writing below a data folder of its own.
class LoggerHelperContestant {
 public:
  LoggerHelperContestant() {
    engine::Application::SetPersistentDataPath(dir_.Str());
    vesk::LoggerHelper::ResetForTests();
  }
  ~LoggerHelperContestant() { engine::Application::Reset(); }

  void Log(const std::string& message) { vesk::LoggerHelper::Info(message); }
  void WaitWritten() { vesk::LoggerHelper::Release(); }
  // Writes out what is still queued, as at the end of the process.
  void Close() { vesk::LoggerHelper::ResetForTests(); }
  std::filesystem::path File() const {
    return dir_.Path() / "log" /
           ("log_" + vesk::LogTimeFormat::DayStamp(engine::Clock::Current().Now()) + ".txt");
  }

 private:
  vesktest::TempDir dir_;
};

// Formats and writes every line on the caller's thread under one lock;
// flushes once per batch.
class SyncBatchContestant {
 public:
  SyncBatchContestant() : file_(std::fopen(File().c_str(), "ab")) {}
  ~SyncBatchContestant() { Close(); }

  void Log(const std::string& message) {
    std::string line = StampedLine(message);
    std::lock_guard lock(locker_);
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
  }
  void WaitWritten() {
    std::lock_guard lock(locker_);
    std::fflush(file_);
  }
  void Close() {
    if (file_ != nullptr) {
      std::fclose(file_);
      file_ = nullptr;
    }
  }
  std::filesystem::path File() const { return dir_.Path() / "sync.txt"; }

 private:
  vesktest::TempDir dir_;
  std::mutex locker_;
  std::FILE* file_;
};

// spdlog's file sink, plus a count of completed flushes so the benchmark can
// wait for the background thread.
class CountingFileSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit CountingFileSink(const std::filesystem::path& path)
      : file_(std::fopen(path.c_str(), "ab")) {}
  ~CountingFileSink() override { std::fclose(file_); }

  void WaitForFlushes(int count) {
    std::unique_lock lock(flushMutex_);
    flushed_.wait(lock, [&] { return flushes_ >= count; });
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    std::fwrite(formatted.data(), 1, formatted.size(), file_);
  }
  void flush_() override {
    std::fflush(file_);
    std::lock_guard lock(flushMutex_);
    ++flushes_;
    flushed_.notify_all();
  }

 private:
  std::FILE* file_;
  std::mutex flushMutex_;
  std::condition_variable flushed_;
  int flushes_ = 0;
};

class SpdlogAsyncContestant {
 public:
  SpdlogAsyncContestant()
      : pool_(std::make_shared<spdlog::details::thread_pool>(8192, 1)),
        sink_(std::make_shared<CountingFileSink>(File())),
        logger_(std::make_shared<spdlog::async_logger>("bench", sink_, pool_,
                                                       spdlog::async_overflow_policy::block)) {
    logger_->set_pattern("%Y-%m-%d %H:%M:%S,%e [INFO]: %v");
  }
  ~SpdlogAsyncContestant() { Close(); }

  void Log(const std::string& message) { logger_->info(std::string_view(message)); }
  void WaitWritten() {
    logger_->flush();
    sink_->WaitForFlushes(++flushes_);
  }
  // The pool's destructor writes out the queue and joins its thread.
  void Close() {
    logger_.reset();
    pool_.reset();
  }
  std::filesystem::path File() const { return dir_.Path() / "spdlog.txt"; }

 private:
  vesktest::TempDir dir_;
  std::shared_ptr<spdlog::details::thread_pool> pool_;
  std::shared_ptr<CountingFileSink> sink_;
  std::shared_ptr<spdlog::async_logger> logger_;
  int flushes_ = 0;
};

// Every line gets a short-lived thread that takes the lock, writes the line
// and flushes.
class ThreadPerLineContestant {
 public:
  ThreadPerLineContestant() : file_(std::fopen(File().c_str(), "ab")) {}
  ~ThreadPerLineContestant() { Close(); }

  void Log(const std::string& message) {
    threads_.emplace_back([this, line = StampedLine(message)] {
      std::lock_guard lock(locker_);
      std::fwrite(line.data(), 1, line.size(), file_);
      std::fputc('\n', file_);
      std::fflush(file_);
    });
  }
  void WaitWritten() {
    for (auto& thread : threads_) {
      thread.join();
    }
    threads_.clear();
  }
  void Close() {
    WaitWritten();
    if (file_ != nullptr) {
      std::fclose(file_);
      file_ = nullptr;
    }
  }
  std::filesystem::path File() const { return dir_.Path() / "thread-per-line.txt"; }

 private:
  vesktest::TempDir dir_;
  std::mutex locker_;
  std::FILE* file_;
  std::vector<std::thread> threads_;
};

// "benchmark line <n>", built in place so the message costs the same for all.
class Messages {
 public:
  const std::string& Next() {
    text_.resize(kPrefix.size());
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, issued_++).ptr;
    text_.append(digits, end);
    return text_;
  }
  long Issued() const { return issued_; }

 private:
  static constexpr std::string_view kPrefix = "benchmark line ";
  std::string text_{kPrefix};
  long issued_ = 0;
};

// Lines out of issue order and lines missing from the file.
void CheckFile(benchmark::State& state, const std::filesystem::path& file, long issued) {
  std::ifstream in(file);
  long outOfOrder = 0;
  long lines = 0;
  long previous = -1;
  for (std::string line; std::getline(in, line); ++lines) {
    long number = std::stol(line.substr(line.rfind(' ') + 1));
    outOfOrder += number != previous + 1;
    previous = number;
  }
  state.counters["out_of_order"] = static_cast<double>(outOfOrder);
  state.counters["lost"] = static_cast<double>(issued - lines);
}

template <typename Contestant>
void BM_Caller(benchmark::State& state) {
  Contestant logger;
  Messages messages;
  for (auto _ : state) {
    for (int i = 0; i < kLinesPerBatch; ++i) {
      logger.Log(messages.Next());
    }
    state.PauseTiming();
    logger.WaitWritten();
    state.ResumeTiming();
  }
  state.counters["per_line"] = benchmark::Counter(
      kLinesPerBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  logger.Close();
  CheckFile(state, logger.File(), messages.Issued());
}

template <typename Contestant>
void BM_Drain(benchmark::State& state) {
  Contestant logger;
  Messages messages;
  for (auto _ : state) {
    for (int i = 0; i < kLinesPerBatch; ++i) {
      logger.Log(messages.Next());
    }
    logger.WaitWritten();
  }
  state.SetItemsProcessed(state.iterations() * kLinesPerBatch);
  logger.Close();
  CheckFile(state, logger.File(), messages.Issued());
}

// Lines queued at the end of the process must still reach the file.
void BM_LoggerHelperCloseWithQueuedLines(benchmark::State& state) {
  long issued = 0;
  long lost = 0;
  for (auto _ : state) {
    LoggerHelperContestant logger;
    Messages messages;
    for (int i = 0; i < kLinesPerBatch; ++i) {
      logger.Log(messages.Next());
    }
    logger.Close();
    std::ifstream in(logger.File());
    long lines = 0;
    for (std::string line; std::getline(in, line);) {
      ++lines;
    }
    issued += messages.Issued();
    lost += messages.Issued() - lines;
  }
  state.SetItemsProcessed(issued);
  state.counters["lost"] = static_cast<double>(lost);
}

BENCHMARK_TEMPLATE(BM_Caller, LoggerHelperContestant)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Caller, SyncBatchContestant)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Caller, SpdlogAsyncContestant)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Caller, ThreadPerLineContestant)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_Drain, LoggerHelperContestant)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Drain, SyncBatchContestant)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Drain, SpdlogAsyncContestant)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Drain, ThreadPerLineContestant)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LoggerHelperCloseWithQueuedLines)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
