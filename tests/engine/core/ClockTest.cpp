#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::system_clock::time_point;

const TimePoint kStart = TimePoint{} + std::chrono::seconds{1700000000};

class ClockTest : public testing::Test {
 protected:
  void TearDown() override { Clock::Install(nullptr); }
};

TEST_F(ClockTest, SystemClockIsInstalledByDefault) {
  const auto before = std::chrono::system_clock::now();
  const auto now = Clock::Current().Now();
  EXPECT_GE(now, before);
  EXPECT_LE(now - before, 60s);
  EXPECT_NE(dynamic_cast<SystemClock*>(Clock::CurrentShared().get()), nullptr);
}

TEST_F(ClockTest, SystemRealtimeNeverGoesBack) {
  SystemClock clock;
  double previous = clock.RealtimeSinceStartup();
  EXPECT_GE(previous, 0.0);
  for (int i = 0; i < 1000; ++i) {
    const double current = clock.RealtimeSinceStartup();
    ASSERT_GE(current, previous);
    previous = current;
  }
}

TEST_F(ClockTest, ManualClockStartsAtTheGivenTimeAndMovesOnlyWhenAdvanced) {
  ManualClock clock(kStart);
  EXPECT_EQ(clock.Now(), kStart);
  EXPECT_EQ(clock.RealtimeSinceStartup(), 0.0);
  clock.Advance(0.5);
  EXPECT_EQ(clock.Now(), kStart + 500ms);
  EXPECT_EQ(clock.RealtimeSinceStartup(), 0.5);
  clock.Advance(30);
  EXPECT_EQ(clock.Now(), kStart + 30500ms);
  EXPECT_EQ(clock.RealtimeSinceStartup(), 30.5);
}

TEST_F(ClockTest, ManyFrameStepsAddUpWithoutDrift) {
  ManualClock clock(kStart);
  for (int i = 0; i < 10; ++i) {
    clock.Advance(0.1);
  }
  EXPECT_EQ(clock.RealtimeSinceStartup(), 1.0);
  EXPECT_EQ(clock.Now(), kStart + 1s);
}

TEST_F(ClockTest, SetNowMovesWallTimeButNotRealtime) {
  ManualClock clock(kStart);
  clock.Advance(2);
  clock.SetNow(kStart - 3600s);
  EXPECT_EQ(clock.Now(), kStart - 3600s);
  EXPECT_EQ(clock.RealtimeSinceStartup(), 2.0);
}

TEST_F(ClockTest, AdvanceRejectsStepsThatWouldMoveRealtimeBack) {
  ManualClock clock(kStart);
  for (double bad : {-0.001, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(clock.Advance(bad), std::invalid_argument) << bad;
  }
  EXPECT_EQ(clock.RealtimeSinceStartup(), 0.0);
  EXPECT_EQ(clock.Now(), kStart);
}

TEST_F(ClockTest, InstallSwitchesWhatCurrentReportsAndNullRestoresTheSystemClock) {
  Clock& current = Clock::Current();  // held across installs on purpose
  auto manual = std::make_shared<ManualClock>(kStart);
  Clock::Install(manual);
  EXPECT_EQ(current.Now(), kStart);
  manual->Advance(5);
  EXPECT_EQ(Clock::Current().Now(), kStart + 5s);
  EXPECT_EQ(Clock::Current().RealtimeSinceStartup(), 5.0);
  EXPECT_EQ(Clock::CurrentShared(), manual);

  Clock::Install(nullptr);
  EXPECT_GT(current.Now(), kStart + 24h * 365);
  EXPECT_NE(dynamic_cast<SystemClock*>(Clock::CurrentShared().get()), nullptr);
}

TEST_F(ClockTest, WorkersReadWhileTheMainThreadStepsAndInstalls) {
  auto manual = std::make_shared<ManualClock>(kStart);
  Clock::Install(manual);
  std::atomic<bool> stop{false};
  std::atomic<bool> wentBack{false};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      double previous = 0;
      while (!stop.load()) {
        const double now = manual->RealtimeSinceStartup();
        wentBack = wentBack || now < previous;
        previous = now;
        Clock::Current().Now();
      }
    });
  }
  for (int i = 0; i < 2000; ++i) {
    manual->Advance(1.0 / 30);
    if (i % 100 == 0) {
      Clock::Install(i % 200 == 0 ? nullptr : manual);
    }
  }
  stop = true;
  for (auto& reader : readers) {
    reader.join();
  }
  EXPECT_FALSE(wentBack.load());
  EXPECT_NEAR(manual->RealtimeSinceStartup(), 2000.0 / 30, 1e-6);
}

}  // namespace
}  // namespace engine
