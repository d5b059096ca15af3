#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"
#include "vesk/io/GameUtil.h"
#include "vesk/net/http/HttpLoader.h"

namespace vesktest {

struct LoadEvent {
  vesk::ELoadState state;
  std::string url;
  float increment;
  float speed;
  std::int32_t length;
};

// Records the loader's callbacks, which arrive on its worker thread.
class LoadEventLog {
 public:
  vesk::HttpLoadEvent Callback() {
    return [this](vesk::ELoadState state, const vesk::HttpTask& task, float increment, float speed,
                  std::int32_t length) {
      std::lock_guard lock(mutex_);
      events_.push_back({state, task._url, increment, speed, length});
      changed_.notify_all();
      return true;
    };
  }

  std::vector<LoadEvent> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

  std::vector<LoadEvent> EventsOf(const std::string& url) const {
    auto all = Events();
    std::vector<LoadEvent> matching;
    std::copy_if(all.begin(), all.end(), std::back_inserter(matching),
                 [&](const LoadEvent& e) { return e.url == url; });
    return matching;
  }

  // Waits (generously) until an event with this state arrived.
  bool WaitFor(vesk::ELoadState state) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
      return std::any_of(events_.begin(), events_.end(),
                         [&](const LoadEvent& e) { return e.state == state; });
    });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<LoadEvent> events_;
};

// Polls until the condition holds; false after a generous limit.
inline bool Eventually(const std::function<bool()>& condition) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

inline std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A writable data folder of its own (inside a sandbox folder that holds
// nothing else), a loopback server and a captured console.
class HttpTestSandbox : public ::testing::Test {
 protected:
  HttpTestSandbox() {
    std::filesystem::create_directories(Data());
    engine::Application::SetPersistentDataPath(Data().string());
    vesk::GameUtil::ResetCache();
  }
  ~HttpTestSandbox() override {
    engine::Application::Reset();
    vesk::GameUtil::ResetCache();
  }

  std::filesystem::path Data() const { return sandbox.Path() / "data"; }

  // Waits for the queue worker's last console line.
  bool WaitForQueueEnd() {
    return Eventually([&] {
      auto texts = console.Texts();
      return std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
        return text.starts_with("-----http download thread stop, curState =");
      });
    });
  }

  bool HasLine(const std::string& text) const {
    auto texts = console.Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  TempDir sandbox;
  engine::ConsoleCapture console;
  TestHttpServer server;
  LoadEventLog events;
};

}  // namespace vesktest
