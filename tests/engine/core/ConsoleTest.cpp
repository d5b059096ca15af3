/*
 * Checks where console lines end up: on stderr with a severity tag when no ConsoleCapture is
 * alive, or in the most recently created live capture otherwise. The tests write through the
 * static Console calls and read the result back from either gtest's stderr capture or the
 * ConsoleCapture object. A capture's lifetime is what switches the target, so scopes and resets in
 * these tests are part of what is tested.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Console.h"

namespace engine {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(ConsoleTest, PrintsTaggedLinesToStderrWithoutCapture) {
  CaptureStderr();
  Console::Message("hello");
  Console::Warning("careful");
  Console::Error("broken");
  EXPECT_EQ(GetCapturedStderr(), "[message] hello\n[warning] careful\n[error] broken\n");
}

TEST(ConsoleTest, CaptureRecordsLinesInsteadOfPrinting) {
  // Stderr is captured as well, so the empty string expected below proves that recorded lines are
  // not also printed.
  CaptureStderr();
  ConsoleCapture capture;
  Console::Message("one");
  Console::Write(LogSeverity::Warning, "two");
  Console::Error("three");
  EXPECT_EQ(GetCapturedStderr(), "");
  const std::vector<ConsoleLine> expected = {
      {LogSeverity::Message, "one"}, {LogSeverity::Warning, "two"}, {LogSeverity::Error, "three"}};
  EXPECT_EQ(capture.Lines(), expected);
  EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(capture.Texts(LogSeverity::Warning), std::vector<std::string>{"two"});
  capture.Clear();
  EXPECT_TRUE(capture.Lines().empty());
}

TEST(ConsoleTest, InnermostCaptureRecordsAndOuterResumesAfterIt) {
  ConsoleCapture outer;
  Console::Message("before");
  {
    ConsoleCapture inner;
    Console::Message("inside");
    // Only the inner capture sees this line; the outer one's expected list below has no "inside",
    // so lines are not copied outwards.
    EXPECT_EQ(inner.Texts(), std::vector<std::string>{"inside"});
  }
  Console::Message("after");
  EXPECT_EQ(outer.Texts(), (std::vector<std::string>{"before", "after"}));
}

TEST(ConsoleTest, OuterCaptureEndingFirstLeavesInnerRecording) {
  CaptureStderr();
  auto outer = std::make_unique<ConsoleCapture>();
  {
    ConsoleCapture inner;
    // Ends the captures out of stack order. The inner one has to go on recording, and once it ends
    // too, output must return to stderr rather than to the capture that is already gone.
    outer.reset();
    Console::Message("still captured");
    EXPECT_EQ(inner.Texts(), std::vector<std::string>{"still captured"});
  }
  Console::Message("printed");
  EXPECT_EQ(GetCapturedStderr(), "[message] printed\n");
}

TEST(ConsoleTest, LinesFromManyThreadsAreAllRecorded) {
  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  ConsoleCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        Console::Warning("thread " + std::to_string(t));
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  // Every write must be kept: 4 threads times 200 lines gives 800, and a lost update between
  // threads would make the count smaller.
  EXPECT_EQ(capture.Texts(LogSeverity::Warning).size(), std::size_t{kThreads * kLines});
}

}  // namespace
}  // namespace engine
