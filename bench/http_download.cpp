// One 200 MB file from a loopback server through HttpDownLoad (length probe,
// ranged GET into the part file, move into place), against `curl -o`; both
// write a file that did not exist before. A curl run includes starting a
// shell and curl: BM_ShellAndCurlStart measures that alone, and the curl
// row's counter "after_start_ms" is its time without it.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ShellAndCurlStart.h"
#include "engine/core/Console.h"
#include "support/TempDir.h"
#include "vesk/net/http/HttpDownLoad.h"

namespace {

// Runs an HTTP server on a thread of this process and fetches its one in-memory file of
// 209,715,200 bytes, through HttpDownLoad in one benchmark and through a curl process in another.
// Both share the server and its temporary folder but write to different names. Each pass deletes
// its old output with the clock stopped, downloads, and checks the length of the result before it
// counts.
constexpr std::size_t kSize = 200u * 1024 * 1024;

// Serves one file from memory without copying it per request.
struct Server {
  Server() : body(kSize, '\0') {
    for (std::size_t i = 0; i < body.size(); ++i) {
      // Keeps bits 13 to 20 of the product, so the content is the same in each run: byte 0 is 0,
      // byte 1 is 187.
      body[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    server.set_tcp_nodelay(true);
    server.Get("/big.bin", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(
          body.size(), "application/octet-stream",
          [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            // The library calls this again with a higher offset until the requested length is
            // sent. At 1 MiB a call at most, a request for the whole file takes at least 200
            // calls.
            sink.write(body.data() + offset, std::min<std::size_t>(length, 1 << 20));
            return true;
          });
    });
    // Binding on this thread sets port before the listener starts, so Url() is valid once the
    // constructor returns.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~Server() {
    // stop() makes listen_after_bind return, which lets join() finish. Destroying a thread that is
    // still joinable would end the program.
    server.stop();
    thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/big.bin"; }

  std::string body;
  httplib::Server server;
  int port = 0;
  std::thread thread;
  vesktest::TempDir dir;
};

Server& Shared() {
  static Server server;
  return server;
}

void BM_HttpDownLoad(benchmark::State& state) {
  auto& server = Shared();
  engine::ConsoleCapture quiet;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(server.dir.Path() / "ours.bin");
    state.ResumeTiming();
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool success = false;
    // Declared after the mutex, condition and flags that its callback refers to, so it is
    // destroyed before them at the end of the pass.
    vesk::HttpDownLoad download;
    download.DownLoad(server.Url(), server.dir.Str(), "ours.bin",
                      [&](bool ok, const std::string& text) {
                        if (text != server.Url()) {
                          return;  // a failure's description; the final call follows
                        }
                        std::lock_guard lock(mutex);
                        finished = true;
                        success = ok;
                        // Notifying under the lock keeps the waiting thread from going on, and
                        // destroying the condition, while this call is still running.
                        done.notify_all();
                      });
    std::unique_lock lock(mutex);
    // The predicate covers a download that finished before the wait began, as well as spurious
    // wake-ups.
    done.wait(lock, [&] { return finished; });
    // The size is asked for only after a success, since file_size throws when the file is missing.
    if (!success || std::filesystem::file_size(server.dir.Path() / "ours.bin") != kSize) {
      state.SkipWithError("download failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kSize));
}
BENCHMARK(BM_HttpDownLoad)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

using benchhttp::BM_ShellAndCurlStart;

BENCHMARK(BM_ShellAndCurlStart)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_CurlOutput(benchmark::State& state) {
  auto& server = Shared();
  auto target = (server.dir.Path() / "curl.bin").string();
  auto command = "curl -s -o " + target + " " + server.Url();
  benchhttp::ShellAndCurlStartMs();  // measured once, before the timed loop
  double totalMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(target);
    state.ResumeTiming();
    // A second clock beside the benchmark's own, because the counter needs the sum in
    // milliseconds.
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0 || std::filesystem::file_size(target) != kSize) {
      state.SkipWithError("curl failed");
      return;
    }
    totalMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  // The median start was stored before the loop, so no curl is started here. With a total of 900
  // ms over 2 passes and a start of 10 ms, the counter is 450 - 10 = 440.
  benchhttp::ReportWithoutStart(state, totalMs);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kSize));
}
BENCHMARK(BM_CurlOutput)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
