#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Console.h"
#include "engine/scene/Player.h"
#include "tools/gameserver/GameServer.h"
#include "vesk/net/game/SocketMessageProcess.h"
#include "vesk/net/game/TcpClient.h"
#include "vesk/net/game/api.h"

namespace vesktest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Counts events from the socket threads and the server, so that the main
// thread can wait for the next one instead of sleeping.
class Activity {
 public:
  void Bump() {
    {
      std::lock_guard lock(mutex_);
      version_ += 1;
    }
    changed_.notify_all();
  }
  std::uint64_t Version() const {
    std::lock_guard lock(mutex_);
    return version_;
  }
  // False when nothing happened before `limit`.
  bool WaitPast(std::uint64_t seen, std::chrono::steady_clock::time_point limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_until(lock, limit, [&] { return version_ != seen; });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::uint64_t version_ = 0;
};

struct ReceivedFrame {
  std::uint16_t id;
  std::uint16_t index;
  Bytes body;
};

// A TcpClient with a frame processor, as the game client wires them, that
// records what it hears. Handlers run on the socket threads.
class ClientProbe {
 public:
  explicit ClientProbe(Activity& activity) : activity_(activity) {
    client.AddSocketMessageReceivedFromServer([this](vesk::SocketMessageReceivedFromServer& args) {
      chunks_.fetch_add(1);
      process.AddData(std::move(args.Message), args.BytesTransferred);
      activity_.Bump();
    });
    client.AddConnectHandler([this](vesk::CreateConnectionAsyncArgs& args) {
      Record([&] { connects_.push_back(args.ConnectionOk); });
    });
    client.AddCloseHandler([this](vesk::SocketMessageArgs& args) {
      Record([&] { closes_.push_back(args.Message); });
    });
    process.AddSendMessageCallback([this](const Bytes& frame) {
      std::uint16_t id = 0;
      std::uint16_t index = 0;
      auto body = vesk::pbproc::api::decode(frame, id, index);
      if (body) {
        frames_.push_back({id, index, std::move(*body)});
      } else {
        undecoded_ += 1;
      }
    });
  }

  // The main thread's share of a frame.
  void Frame() {
    client.Update();
    process.IncomingData();
  }

  std::vector<bool> Connects() const {
    std::lock_guard lock(mutex_);
    return connects_;
  }
  std::vector<std::string> Closes() const {
    std::lock_guard lock(mutex_);
    return closes_;
  }
  int Chunks() const { return chunks_.load(); }
  // Main thread.
  const std::vector<ReceivedFrame>& Frames() const { return frames_; }
  int Undecoded() const { return undecoded_; }

 private:
  template <typename Change>
  void Record(Change&& change) {
    {
      std::lock_guard lock(mutex_);
      change();
    }
    activity_.Bump();
  }

  Activity& activity_;
  mutable std::mutex mutex_;
  std::vector<bool> connects_;
  std::vector<std::string> closes_;
  std::atomic<int> chunks_{0};
  std::vector<ReceivedFrame> frames_;
  int undecoded_ = 0;

 public:
  // Last, so that they go first: once the client is gone no handler runs.
  vesk::SocketMessageProcess process;
  vesk::TcpClient client;
};

// Real sockets on loopback against the in-process game server, the codec
// loaded from the build, the engine's player on the manual clock and the
// console captured.
class GameNetTest : public ::testing::Test {
 protected:
  GameNetTest() {
    CodecDefaults();
    hook_ = player_.AddHook(engine::PlayerPhase::Input, [this] {
      for (auto& probe : probes_) {
        probe->Frame();
      }
    });
    server_.OnActivity([this] { activity_.Bump(); });
    server_.Start();
  }
  ~GameNetTest() override {
    server_.Stop();
    CodecDefaults();
  }

  static void CodecDefaults() {
    using vesk::pbproc::api;
    api::SetLibraryPath(VESK_PBPROC_LIBRARY);
    api::pbproc_set_little_endian(1);
    api::pbproc_set_expected_flag(0);
    api::pbproc_set_encode_compress(0);
    api::pbproc_set_magic_code(0);
  }

  // A client the frames drive until the fixture ends or it is dropped.
  ClientProbe& Probe() {
    probes_.push_back(std::make_unique<ClientProbe>(activity_));
    return *probes_.back();
  }
  void Drop(ClientProbe& probe) {
    std::erase_if(probes_, [&](const auto& owned) { return owned.get() == &probe; });
  }

  // Runs zero-length frames until `condition` holds, waiting between them
  // for socket or server activity (or a few milliseconds, for what raises
  // none, such as a log line); false after a generous real-time limit.
  bool PumpUntil(const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (true) {
      const auto seen = activity_.Version();
      player_.Step(0);
      if (condition()) {
        return true;
      }
      const auto now = std::chrono::steady_clock::now();
      if (now > limit) {
        return false;
      }
      activity_.WaitPast(seen, std::min(limit, now + std::chrono::milliseconds(5)));
    }
  }

  // Frames of `step` seconds until `seconds` of frame time have passed.
  void RunFor(double seconds, double step = 0.1) {
    for (double run = 0; run + step / 2 < seconds; run += step) {
      player_.Step(step);
    }
  }

  std::vector<std::string> Logged() const { return console_.Texts(); }
  bool WasLogged(const std::string& text) const {
    const auto lines = console_.Texts();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }

  engine::ConsoleCapture console_;
  engine::Player player_;
  int hook_ = 0;
  Activity activity_;
  vesk::gameserver::GameServer server_;
  std::vector<std::unique_ptr<ClientProbe>> probes_;
};

}  // namespace vesktest
