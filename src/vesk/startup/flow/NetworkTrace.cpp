/*
 * Traces the route to a host by sending echoes one after another and collecting the result as text
 * in tracertRecord_. TracertDomain starts the record and picks the target, SendProbe starts a
 * Probe task, and IcmpPingCompleted adds a line and either sends the next probe or finishes. Since
 * each probe starts only after the previous one has ended, the lines stay in hop order. Reports
 * run as separate tasks that the trace does not wait for.
 */
#include "vesk/startup/flow/NetworkTrace.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/Formatter.h"
#include "engine/scene/Behaviour.h"
#include "engine/web/HostName.h"
#include "engine/web/WebRequest.h"
#include "vesk/io/GameUtil.h"
#include "vesk/startup/GameConfig.h"

namespace vesk {
namespace {

constexpr double kTicksPerSecond = 1e7;
constexpr std::int64_t kTicksPerMillisecond = 10000;

std::int64_t NowTicks() {
  return static_cast<std::int64_t>(engine::Clock::Current().RealtimeSinceStartup() *
                                   kTicksPerSecond);
}

// Four dot-separated groups of digits.
bool IsIpv4Text(std::string_view text) {
  int groups = 0;
  for (std::size_t start = 0; start <= text.size(); ++groups) {
    const std::size_t dot = std::min(text.find('.', start), text.size());
    const std::string_view group = text.substr(start, dot - start);
    if (group.empty() || !std::all_of(group.begin(), group.end(),
                                      [](unsigned char c) { return std::isdigit(c) != 0; })) {
      return false;
    }
    start = dot + 1;
  }
  return groups == 4;
}

}  // namespace

const std::vector<std::uint8_t> NetworkTrace::PING_BUFFER = {0};

NetworkTrace::NetworkTrace(engine::Behaviour& owner, std::function<void()> onDone)
    : owner_(owner), onDone_(std::move(onDone)) {}

bool NetworkTrace::MakeTracertReport(std::int32_t loadTry, std::string_view domain,
                                     std::string_view fileUrl) {
  if (loadTry != 2 || GameConfig::localConfig().tracertDomain().empty()) return false;
  TracertDomain(domain, fileUrl);
  return true;
}

void NetworkTrace::TracertDomain(std::string_view domain, std::string_view fileUrl) {
  // A probe left from an earlier trace would add its lines to the record that is about to be
  // restarted.
  if (probe_.IsRunning()) owner_.StopTask(probe_);
  tracertRecord_ = engine::Formatter::Format("URL: {0} \n", std::string(fileUrl));
  const std::string target = TargetOf(std::string(domain));
  // Sent even when no address was found, because the record then holds the reason.
  SendTracertReport(tracertRecord_);
  if (!target.empty()) SendProbe(target, 1);
}

std::string NetworkTrace::TargetOf(const std::string& domain) {
  if (engine::HostName::IsAddress(domain)) {
    tracertRecord_ += engine::Formatter::Format("Tracing route to {0} : \n", domain);
    return domain;
  }
  try {
    for (const std::string& address : engine::HostName::Resolve(domain)) {
      if (IsIpv4Text(address)) {
        tracertRecord_ +=
            engine::Formatter::Format("Tracing route to {0}[{1}] : \n", domain, address);
        return address;
      }
    }
    tracertRecord_ += engine::Formatter::Format("try to get {0} ip address failed.", domain);
  } catch (const std::runtime_error& error) {
    tracertRecord_ += error.what();
  }
  return {};
}

void NetworkTrace::SendTracertReport(std::string_view tracertInfo) {
  std::string address = GameUtil::getTracertInfoUrl(tracertInfo);
  if (!address.empty()) owner_.StartTask(Report(std::move(address)));
}

void NetworkTrace::SendProbe(const std::string& target, int ttl) {
  probe_ = owner_.StartTask(Probe({NowTicks(), target, {ttl}}));
}

// The parameter is taken by value so that the target and send time live in the task's frame while
// it waits for the reply.
engine::FrameTask NetworkTrace::Probe(ICMP_PARAM param) {
  const std::unique_ptr<engine::Ping> ping =
      engine::Ping::Send(param.target, TRACERT_TIMEOUT, param.options, PING_BUFFER);
  co_await *ping;
  IcmpPingCompleted(param, ping->Reply());
}

void NetworkTrace::IcmpPingCompleted(const ICMP_PARAM& param, const engine::PingReply& reply) {
  const bool timedOut = reply.status == engine::IPStatus::TimedOut;
  // The send time was taken in 100 ns ticks, so a difference of 450000 is written as 45 ms.
  const std::string echo =
      timedOut ? "*" : std::to_string((NowTicks() - param.sendTicks) / kTicksPerMillisecond);
  const int ttl = param.options.ttl;
  tracertRecord_ += engine::Formatter::Format("{0}:\t{1} ms\t{2} \n", ttl, echo,
                                              reply.address.empty() ? "*" : reply.address);
  if (!reply.address.empty() && reply.address == param.target) {
    // The target itself answered, so larger time-to-live values would add nothing.
    tracertRecord_ += "tracert complete.";
  } else if (ttl < TRACERT_HOPS) {
    SendProbe(param.target, ttl + 1);
    return;
  } else {
    tracertRecord_ += "max tracert node.";
  }
  // Reached only when the trace ends; the branch that sends another probe has already returned.
  SendTracertReport(tracertRecord_);
  if (onDone_) onDone_();
}

engine::FrameTask NetworkTrace::Report(std::string address) {
  // The task's frame owns the request, which keeps it alive until the answer arrives.
  const std::unique_ptr<engine::WebRequest> request = engine::WebRequest::Get(std::move(address));
  request->Send();
  co_await *request;
}

}  // namespace vesk
