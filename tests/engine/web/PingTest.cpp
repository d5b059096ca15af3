#include <gtest/gtest.h>
#include <linux/capability.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Console.h"
#include "engine/web/HostName.h"
#include "engine/web/Ping.h"
#include "support/ChildProcess.h"
#include "support/ManualClockScope.h"
#include "support/TunRouter.h"

namespace {

using namespace std::chrono_literals;
using engine::IPStatus;
using engine::Ping;

const std::vector<std::uint8_t> kPayload = {0};

// Polls until done; false after a generous real limit (the answer comes
// from the system, not from the clock).
bool Finish(Ping& ping) {
  const auto limit = std::chrono::steady_clock::now() + 20s;
  while (!ping.Poll()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(PingTest, LoopbackAnswersWithItsAddressAndTheClocksRoundTrip) {
  vesktest::ManualClockScope clock;
  for (const int ttl : {1, 64}) {
    const auto ping = Ping::Send("127.0.0.1", 3000, {ttl}, kPayload);
    clock.Advance(0.25);
    ASSERT_TRUE(Finish(*ping)) << ttl;
    EXPECT_EQ(ping->Reply().status, IPStatus::Success);
    EXPECT_EQ(ping->Reply().address, "127.0.0.1");
    EXPECT_EQ(ping->Reply().roundtripTime, 250);
    EXPECT_EQ(ping->GetOptions().ttl, ttl);
  }
}

// Echoes to the loopback broadcast address get no answer (the system
// ignores broadcast echoes), so the time-out decides.
TEST(PingTest, UnansweredEchoTimesOutOnTheEngineClock) {
  vesktest::ManualClockScope clock;
  const auto ping = Ping::Send("127.255.255.255", 3000, {1}, kPayload);
  // Loopback answers in order: once a later echo is answered, any answer to
  // the first would have arrived.
  const auto later = Ping::Send("127.0.0.1", 3000, {1}, kPayload);
  ASSERT_TRUE(Finish(*later));
  EXPECT_FALSE(ping->Poll());
  clock.Advance(2.999);
  EXPECT_FALSE(ping->Poll()) << "not before the time-out";
  clock.Advance(0.002);
  ASSERT_TRUE(ping->Poll());
  EXPECT_EQ(ping->Reply().status, IPStatus::TimedOut);
  EXPECT_EQ(ping->Reply().address, "");
  EXPECT_EQ(ping->Reply().roundtripTime, 0);
}

TEST(PingTest, EchoThatCannotBeSentCountsAsTimedOutWithAWarning) {
  for (const std::string address : {"::1", "localhost", "", "300.1.1.1"}) {
    engine::ConsoleCapture console;
    const auto ping = Ping::Send(address, 3000, {1}, kPayload);
    EXPECT_TRUE(ping->IsDone()) << address;
    EXPECT_EQ(ping->Reply().status, IPStatus::TimedOut);
    const auto warnings = console.Texts(engine::LogSeverity::Warning);
    ASSERT_EQ(warnings.size(), 1u) << address;
    EXPECT_EQ(warnings[0],
              "Ping " + address + ": not an IPv4 address; the echo counts as timed out.");
  }
}

TEST(PingTest, EchoesRunningTogetherEachGetTheirOwnAnswer) {
  vesktest::ManualClockScope clock;
  const auto late = Ping::Send("127.255.255.255", 3000, {1}, kPayload);
  const auto first = Ping::Send("127.0.0.1", 3000, {1}, kPayload);
  const auto second = Ping::Send("127.0.0.2", 3000, {1}, kPayload);
  ASSERT_TRUE(Finish(*second));
  ASSERT_TRUE(Finish(*first));
  EXPECT_EQ(first->Reply().address, "127.0.0.1");
  EXPECT_EQ(second->Reply().address, "127.0.0.2");
  EXPECT_FALSE(late->Poll()) << "another echo's answer is not this one's";
}

// In a network namespace of its own (only its loopback), the child may
// change which groups open unprivileged ICMP sockets and give up the right to
// raw sockets without touching the machine's settings.
bool PrivateNetwork(const std::string& pingGroups) {
  if (unshare(CLONE_NEWNET) != 0) return false;
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ifreq loopback{};
  std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
  loopback.ifr_flags = IFF_UP | IFF_LOOPBACK | IFF_RUNNING;
  const bool up = ioctl(fd, SIOCSIFFLAGS, &loopback) == 0;
  close(fd);
  std::ofstream("/proc/sys/net/ipv4/ping_group_range") << pingGroups;
  return up;
}

bool DropRawSockets() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  data[0].effective &= ~(1u << CAP_NET_RAW);
  data[0].permitted &= ~(1u << CAP_NET_RAW);
  return syscall(SYS_capset, &header, data) == 0;
}

// The child's exit code: 10 + the reply's status, 10 more when the echo
// warned that no ICMP socket could be opened.
int EchoStatusInChild(const std::string& pingGroups) {
  return vesktest::RunInChild([&] {
    if (!PrivateNetwork(pingGroups) || !DropRawSockets()) return 2;
    vesktest::ManualClockScope clock;
    engine::ConsoleCapture console;
    const auto ping = Ping::Send("127.0.0.1", 3000, {1}, kPayload);
    if (!Finish(*ping)) return 3;
    const auto lines = console.Texts(engine::LogSeverity::Warning);
    const bool addressRight =
        ping->Reply().status != IPStatus::Success || ping->Reply().address == "127.0.0.1";
    if (!addressRight) return 4;
    const bool noSocket =
        lines.size() == 1 &&
        lines[0].starts_with("Ping 127.0.0.1: no ICMP socket: datagram socket refused (") &&
        lines[0].ends_with("); the echo counts as timed out.");
    return (noSocket ? 20 : 10) + static_cast<int>(ping->Reply().status);
  });
}

TEST(PingTest, UnprivilegedDatagramSocketServesWhenThePingGroupAllows) {
  EXPECT_EQ(EchoStatusInChild("0 0"), 10 + static_cast<int>(IPStatus::Success));
}

TEST(PingTest, WithoutAnyIcmpSocketTheEchoTimesOutAtOnceWithAWarning) {
  EXPECT_EQ(EchoStatusInChild("1 0"), 20 + static_cast<int>(IPStatus::TimedOut));
}

// A two-hop route played by the test: the router's "time exceeded" for TTL
// 1, then the target's reply for TTL 2. 0 when both came through as such.
int RouteInChild(bool datagramSocket) {
  return vesktest::RunInChild([&] {
    vesktest::TunRouter route;
    if (!route.Open()) return 2;
    if (datagramSocket) {
      vesktest::TunRouter::SetPingGroups("0 0");
      if (!DropRawSockets()) return 3;
    }
    vesktest::ManualClockScope clock;
    const auto first = Ping::Send("198.51.100.7", 3000, {1}, kPayload);
    if (!route.Answer("198.51.100.2") || !Finish(*first)) return 4;
    if (first->Reply().status != IPStatus::TtlExpired) return 5;
    if (first->Reply().address != "198.51.100.2") return 6;
    const auto second = Ping::Send("198.51.100.7", 3000, {2}, kPayload);
    if (!route.Answer("") || !Finish(*second)) return 7;
    if (second->Reply().status != IPStatus::Success) return 8;
    return second->Reply().address == "198.51.100.7" ? 0 : 9;
  });
}

TEST(PingTest, RoutersOnTheWayAnswerWithTimeExceeded) {
  EXPECT_EQ(RouteInChild(false), 0) << "raw socket";
  EXPECT_EQ(RouteInChild(true), 0) << "datagram socket";
}

TEST(HostNameTest, AddressTextsAreKnownWithoutLookup) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"127.0.0.1", true},  {"::1", true},    {"10.0.0.256", false},
      {"localhost", false}, {"1.2.3", false}, {"", false},
  };
  for (const auto& [text, address] : cases) {
    EXPECT_EQ(engine::HostName::IsAddress(text), address) << text;
  }
}

TEST(HostNameTest, LocalNamesResolveAndBrokenOnesSayWhy) {
  const std::vector<std::string> addresses = engine::HostName::Resolve("localhost");
  EXPECT_NE(std::find(addresses.begin(), addresses.end(), "127.0.0.1"), addresses.end());
  try {
    // An empty label is refused before any query leaves the machine.
    engine::HostName::Resolve("bad..name");
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with("Cannot resolve host name bad..name: "))
        << error.what();
    EXPECT_GT(std::string(error.what()).size(),
              std::string("Cannot resolve host name bad..name: ").size());
  }
}

}  // namespace
