#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "cli/ServeCommand.h"
#include "cli/TemporaryFolder.h"

namespace vesk::cli {

// The resource server of one `vesk run`: `vesk serve` on an ephemeral port
// of 127.0.0.1, on a thread of its own, over a fresh folder that Publish
// fills. Stops with the run.
class RunServer {
 public:
  // Throws std::runtime_error when it cannot listen.
  RunServer();
  ~RunServer();
  RunServer(const RunServer&) = delete;
  RunServer& operator=(const RunServer&) = delete;

  // "http://127.0.0.1:PORT"
  const std::string& Address() const { return address_; }
  // Copies what `folder` holds (a packed server folder) into the served one.
  void Publish(const std::filesystem::path& folder);

 private:
  TemporaryFolder served_;
  std::unique_ptr<std::ostream> log_;
  ServeCommand serve_;
  std::atomic<bool> ended_{false};
  std::thread thread_;
  std::string address_;
};

}  // namespace vesk::cli
