// The game-server connection: frame assembly and decoding on the main thread
// against a plain copy of the same bytes, messages from the game server to
// the receiving callback over loopback (rate, and round-trip latency on the
// real clock), and the codec's encode + decode of a 4 KB body.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/gameserver/GameServer.h"
#include "vesk/net/game/ReceiveBufferPool.h"
#include "vesk/net/game/SocketMessageProcess.h"
#include "vesk/net/game/TcpClient.h"
#include "vesk/net/game/api.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using vesk::ReceiveBufferPool;
using vesk::SocketMessageProcess;
using vesk::pbproc::api;

// Something like a game message: field tags, small numbers, short texts.
Bytes GameLikeBody(std::size_t size) {
  std::mt19937 random(7);
  Bytes body;
  while (body.size() < size) {
    body.push_back(static_cast<std::uint8_t>(0x08 + 8 * (random() % 6)));
    body.push_back(static_cast<std::uint8_t>(random() % 100));
    if (random() % 3 == 0) {
      for (const char c : std::string("player_name")) {
        body.push_back(static_cast<std::uint8_t>(c));
      }
    }
  }
  body.resize(size);
  return body;
}

Bytes RandomBody(std::size_t size) {
  std::mt19937 random(11);
  Bytes body(size);
  for (auto& byte : body) {
    byte = static_cast<std::uint8_t>(random());
  }
  return body;
}

void UseLibrary() {
  api::SetLibraryPath(VESK_PBPROC_LIBRARY);
  api::pbproc_set_encode_compress(0);
}

// About 1 MB of frames of one body size, as one stream.
Bytes FrameStream(std::size_t bodySize, int& frames) {
  const Bytes body = GameLikeBody(bodySize);
  Bytes stream;
  frames = 0;
  while (stream.size() < 1000000) {
    const auto frame = *api::encode(body, 1, static_cast<std::uint16_t>(frames + 1));
    stream.insert(stream.end(), frame.begin(), frame.end());
    frames += 1;
  }
  return stream;
}

// The receive path's copy alone: the stream into pooled 5,000-byte chunks.
void BM_CopyIntoChunks(benchmark::State& state) {
  UseLibrary();
  int frames = 0;
  const Bytes stream = FrameStream(static_cast<std::size_t>(state.range(0)), frames);
  std::vector<Bytes> chunks;
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.size(); at += ReceiveBufferPool::BufferSize) {
      Bytes chunk = ReceiveBufferPool::SpawnBuffer();
      const std::size_t size = std::min(ReceiveBufferPool::BufferSize, stream.size() - at);
      std::memcpy(chunk.data(), stream.data() + at, size);
      chunks.push_back(std::move(chunk));
    }
    benchmark::DoNotOptimize(chunks.data());
    for (auto& chunk : chunks) {
      ReceiveBufferPool::RecycleBuffer(std::move(chunk));
    }
    chunks.clear();
  }
  state.SetItemsProcessed(state.iterations() * frames);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_CopyIntoChunks)->Arg(64)->Arg(4096);

// The same chunks through the assembler, each frame decoded by the codec.
void BM_AssembleAndDecode(benchmark::State& state) {
  UseLibrary();
  int frames = 0;
  const Bytes stream = FrameStream(static_cast<std::size_t>(state.range(0)), frames);
  SocketMessageProcess process;
  int decoded = 0;
  process.AddSendMessageCallback([&](const Bytes& frame) {
    std::uint16_t id = 0;
    std::uint16_t index = 0;
    decoded += api::decode(frame, id, index) ? 1 : 0;
  });
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.size(); at += ReceiveBufferPool::BufferSize) {
      Bytes chunk = ReceiveBufferPool::SpawnBuffer();
      const std::size_t size = std::min(ReceiveBufferPool::BufferSize, stream.size() - at);
      std::memcpy(chunk.data(), stream.data() + at, size);
      process.AddData(std::move(chunk), static_cast<std::int32_t>(size));
    }
    process.IncomingData();
  }
  if (decoded != frames * static_cast<int>(state.iterations())) {
    state.SkipWithError("frames lost");
  }
  state.SetItemsProcessed(state.iterations() * frames);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_AssembleAndDecode)->Arg(64)->Arg(4096);

// A connected client with its processor, as the game client wires them.
class LoopbackClient {
 public:
  explicit LoopbackClient(int port) {
    client_.AddSocketMessageReceivedFromServer([this](vesk::SocketMessageReceivedFromServer& args) {
      process_.AddData(std::move(args.Message), args.BytesTransferred);
    });
    client_.AddConnectHandler([this](vesk::CreateConnectionAsyncArgs& args) {
      connected_.store(args.ConnectionOk ? 1 : -1);
    });
    client_.AddCloseHandler([this](vesk::SocketMessageArgs&) { connected_.store(-1); });
    process_.AddSendMessageCallback([this](const Bytes& frame) {
      std::uint16_t id = 0;
      std::uint16_t index = 0;
      if (api::decode(frame, id, index)) {
        received_ += 1;
      }
    });
    client_.Connect("127.0.0.1", port);
    while (connected_.load() == 0) {
      client_.Update();
    }
    if (connected_.load() < 0) {
      throw std::runtime_error("no connection to the game server");
    }
  }

  // Runs the main thread's share until `count` more messages arrived; false
  // when the connection closed or nothing came for ten seconds.
  bool Receive(long long count) {
    const long long target = received_ + count;
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (received_ < target && connected_.load() > 0) {
      const long long before = received_;
      client_.Update();
      process_.IncomingData();
      if (received_ != before) {
        limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      } else if (std::chrono::steady_clock::now() > limit) {
        return false;
      }
    }
    return received_ >= target;
  }

  void Send(const Bytes& frame) { client_.SendMessageToServer(frame); }

 private:
  SocketMessageProcess process_;
  vesk::TcpClient client_;
  std::atomic<int> connected_{0};
  long long received_ = 0;
};

// Messages of 64 bytes from the server to the callback, in batches of 1,000
// frames per write.
void BM_ServerToCallback(benchmark::State& state) {
  UseLibrary();
  vesk::gameserver::GameServer server;
  server.Start();
  LoopbackClient client(server.Port());
  server.WaitUntil([&] { return server.OpenConnections() == 1; });
  const std::vector<std::pair<std::uint16_t, Bytes>> batch(1000, {7, GameLikeBody(64)});
  for (auto _ : state) {
    server.SendBatch(batch);
    if (!client.Receive(static_cast<long long>(batch.size()))) {
      state.SkipWithError("messages lost");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(batch.size()));
  server.Stop();
}
BENCHMARK(BM_ServerToCallback)->Unit(benchmark::kMillisecond)->UseRealTime();

// One 64-byte message to the echoing server and back to the callback, timed
// on the real clock; median and 99th percentile over the run.
void BM_RoundTripLatency(benchmark::State& state) {
  UseLibrary();
  vesk::gameserver::GameServer server;
  server.Start();
  LoopbackClient client(server.Port());
  server.WaitUntil([&] { return server.OpenConnections() == 1; });
  const Bytes frame = *api::encode(GameLikeBody(64), 9, 1);
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    client.Send(frame);
    if (!client.Receive(1)) {
      state.SkipWithError("echo lost");
      break;
    }
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  }
  server.Stop();
}
BENCHMARK(BM_RoundTripLatency)->UseRealTime()->Iterations(20000);

// Encode + decode of one 4 KB body: arguments (compress, random body).
void BM_EncodeDecode4K(benchmark::State& state) {
  UseLibrary();
  api::pbproc_set_encode_compress(static_cast<std::int32_t>(state.range(0)));
  const Bytes body = state.range(1) != 0 ? RandomBody(4096) : GameLikeBody(4096);
  std::size_t frameSize = 0;
  for (auto _ : state) {
    const auto frame = api::encode(body, 3, 1);
    std::uint16_t id = 0;
    std::uint16_t index = 0;
    const auto decoded = api::decode(*frame, id, index);
    frameSize = frame->size();
    benchmark::DoNotOptimize(decoded->data());
  }
  api::pbproc_set_encode_compress(0);
  state.counters["frame_bytes"] = static_cast<double>(frameSize);
  state.SetBytesProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_EncodeDecode4K)
    ->ArgNames({"compress", "random"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1});

}  // namespace

BENCHMARK_MAIN();
