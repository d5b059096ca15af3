#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "support/IoTestSandbox.h"
#include "support/ManualClockScope.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"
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
      events_.push_back({state, task.url, increment, speed, length});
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

// Equal texts; a difference is shown by the lengths and the first differing
// byte instead of two long texts.
inline ::testing::AssertionResult SameBytes(const std::string& actual,
                                            const std::string& expected) {
  if (actual == expected) {
    return ::testing::AssertionSuccess();
  }
  auto at = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first -
            actual.begin();
  return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                       << ", first difference at byte " << at;
}

// What a folder holds: each file with its bytes, each link with where it
// points ("-> target").
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> items;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    auto name = item.path().lexically_relative(root).generic_string();
    if (item.is_symlink()) {
      items[name] = "-> " + std::filesystem::read_symlink(item.path()).string();
    } else if (item.is_regular_file()) {
      items[name] = FileText(item.path());
    } else {
      items[name] = "(folder)";
    }
  }
  return items;
}

// A writable data folder of its own (inside a sandbox folder that holds
// nothing else), a loopback server, a captured console and a manual clock:
// the loaders' time limits and progress reports move only when a test
// advances it.
class HttpTestSandbox : public ::testing::Test {
 protected:
  HttpTestSandbox() {
    std::filesystem::create_directories(Data());
    ResetFrameworkState();
    engine::Application::SetPersistentDataPath(Data().string());
  }
  ~HttpTestSandbox() override { ResetFrameworkState(); }

  std::filesystem::path Data() const { return sandbox.Path() / "data"; }
  // A folder beside the data folder, holding one file, for links that lead
  // out of the data folder.
  std::filesystem::path Outside() const {
    sandbox.Write("outside/victim.txt", "not to be touched");
    return sandbox.Path() / "outside";
  }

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

  ManualClockScope clock;
  TempDir sandbox;
  engine::ConsoleCapture console;
  TestHttpServer server;
  LoadEventLog events;
};

}  // namespace vesktest
