/*
 * Runs a ServeCommand on a background thread for the life of one run: the constructor waits for
 * its port, and Publish may fill the folder afterwards.
 */
#include "cli/RunServer.h"

#include <chrono>
#include <stdexcept>
#include <vector>

namespace vesk::cli {
namespace {

constexpr auto kListenLimit = std::chrono::seconds(5);
constexpr auto kListenPoll = std::chrono::milliseconds(1);

}  // namespace

RunServer::RunServer() : log_(std::make_unique<std::ostream>(nullptr)) {
  thread_ = std::thread([this] {
    serve_.Run({served_.Path().string(), "--host", ServeCommand::kDefaultHost, "--port", "0"},
               *log_);
    // Lets the constructor stop waiting at once if serving ends before a port is known.
    ended_.store(true);
  });
  const auto limit = std::chrono::steady_clock::now() + kListenLimit;
  while (serve_.Port() == 0 && !ended_.load() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(kListenPoll);
  }
  if (serve_.Port() == 0) {
    // A throwing constructor skips the destructor, and destroying a joinable std::thread
    // terminates the process, so the thread is joined here first.
    serve_.Stop();
    thread_.join();
    throw std::runtime_error("cannot serve the game's resource folder on 127.0.0.1");
  }
  address_ =
      std::string("http://") + ServeCommand::kDefaultHost + ":" + std::to_string(serve_.Port());
}

RunServer::~RunServer() {
  serve_.Stop();
  thread_.join();
}

void RunServer::Publish(const std::filesystem::path& folder) {
  std::filesystem::copy(
      folder, served_.Path(),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

}  // namespace vesk::cli
