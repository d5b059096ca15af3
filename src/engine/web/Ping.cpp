/*
 * Sends one echo and then waits for its answer by polling. Send builds the object and Start opens
 * the socket; after that each Poll looks for an answer and then at the clock. Every outcome, a
 * failed start included, goes through Finish, which fills the reply, closes the socket and
 * completes the operation.
 */
#include "engine/web/Ping.h"

#include <arpa/inet.h>

#include <atomic>
#include <cmath>
#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/core/Console.h"
#include "engine/web/icmp/IcmpSocket.h"

namespace engine {
namespace {

// Echoes of one process tell their answers apart by sequence number.
std::atomic<std::uint16_t> nextSequence{1};

double Now() { return Clock::Current().RealtimeSinceStartup(); }

bool IsIpv4(const std::string& address) {
  in_addr parsed{};
  return inet_pton(AF_INET, address.c_str(), &parsed) == 1;
}

}  // namespace

std::unique_ptr<Ping> Ping::Send(const std::string& address, int timeoutMilliseconds,
                                 Options options, const std::vector<std::uint8_t>& payload) {
  std::unique_ptr<Ping> ping(new Ping(address, timeoutMilliseconds, options));
  ping->Start(payload);
  return ping;
}

Ping::Ping(std::string address, int timeoutMilliseconds, Options options)
    : address_(std::move(address)), timeoutMilliseconds_(timeoutMilliseconds), options_(options) {}

// Defined here because the header only declares IcmpSocket, and unique_ptr needs the full type to
// delete it.
Ping::~Ping() = default;

void Ping::Start(const std::vector<std::uint8_t>& payload) {
  sentAt_ = Now();
  sequence_ = nextSequence.fetch_add(1);
  try {
    // Thrown inside the try so that a bad address ends the same way as a socket failure.
    if (!IsIpv4(address_)) throw std::runtime_error("not an IPv4 address");
    socket_ = std::make_unique<IcmpSocket>();
    socket_->SendEcho(address_, options_.ttl, sequence_, payload);
  } catch (const std::runtime_error& error) {
    Console::Warning("Ping " + address_ + ": " + error.what() + "; the echo counts as timed out.");
    socket_.reset();
    Finish(IPStatus::TimedOut, {});
  }
}

bool Ping::Poll() {
  // Finish has released the socket by then, so this check must come before Receive.
  if (IsDone()) return true;
  // Reading before the time-out check lets an answer that is already waiting win, even when Poll
  // is called late.
  if (auto answer = socket_->Receive(sequence_)) {
    Finish(answer->status, std::move(answer->from));
  } else if (ElapsedMilliseconds() > timeoutMilliseconds_) {
    Finish(IPStatus::TimedOut, {});
  }
  return IsDone();
}

long Ping::ElapsedMilliseconds() const { return std::lround((Now() - sentAt_) * 1000.0); }

void Ping::Finish(IPStatus status, std::string from) {
  reply_.status = status;
  reply_.address = std::move(from);
  // Measured when Poll picks the answer up, so the wait between arrival and that call is included.
  reply_.roundtripTime = status == IPStatus::TimedOut ? 0 : ElapsedMilliseconds();
  socket_.reset();
  Complete();
}

}  // namespace engine
