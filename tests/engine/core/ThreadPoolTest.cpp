/*
 * Checks that ThreadPool runs jobs on its own threads, side by side, and finishes queued work
 * before its destructor returns. Several tests rely on that last rule: they destroy the pool first
 * and then read the counters their jobs changed. Where jobs must overlap, a mutex and condition
 * variable hold them in place, with a ten-second limit so that a failure does not hang the wait.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Console.h"
#include "engine/core/ThreadPool.h"

namespace {

using engine::ThreadPool;

TEST(ThreadPoolTest, RunsEveryJobOnAWorkerThread) {
  std::atomic<int> done{0};
  std::atomic<bool> ranOnCaller{false};
  auto caller = std::this_thread::get_id();
  {
    ThreadPool pool(3);
    for (int i = 0; i < 50; ++i) {
      pool.Submit([&] {
        ranOnCaller = ranOnCaller || std::this_thread::get_id() == caller;
        ++done;
      });
    }
  }  // the destructor finishes queued work
  EXPECT_EQ(done.load(), 50);
  EXPECT_FALSE(ranOnCaller.load());
}

TEST(ThreadPoolTest, ALongJobDoesNotBlockTheOtherWorkers) {
  ThreadPool pool(2);
  std::mutex mutex;
  std::condition_variable changed;
  bool releaseLongJob = false;
  bool shortJobDone = false;
  // Occupies one of the two workers until it is released, so the short job can finish only if the
  // other worker picks it up.
  pool.Submit([&] {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return releaseLongJob; });
  });
  pool.Submit([&] {
    std::lock_guard lock(mutex);
    shortJobDone = true;
    changed.notify_all();
  });
  std::unique_lock lock(mutex);
  // Waiting gives up the mutex, which both jobs need; holding it throughout would keep the short
  // job from setting its flag.
  EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return shortJobDone; }));
  releaseLongJob = true;
  changed.notify_all();
}

TEST(ThreadPoolTest, RefusesWorkAfterShutdownButFinishesQueuedWork) {
  std::atomic<int> done{0};
  auto pool = std::make_unique<ThreadPool>(1);
  pool->Submit([&] { ++done; });
  pool->Shutdown();
  EXPECT_THROW(pool->Submit([&] { ++done; }), std::runtime_error);
  // The counter is read after destruction, so the queued job has run by then. A result of 1 also
  // shows that the refused job was not run.
  pool.reset();
  EXPECT_EQ(done.load(), 1);
}

TEST(ThreadPoolTest, AFailingJobIsReportedAndLeavesTheWorkerAlive) {
  engine::ConsoleCapture console;
  std::atomic<int> done{0};
  {
    // With a single worker, the second job can run only if that same thread survived the exception
    // from the first.
    ThreadPool pool(1);
    pool.Submit([] { throw std::runtime_error("job failed"); });
    pool.Submit([&] { ++done; });
  }
  EXPECT_EQ(done.load(), 1);
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error), std::vector<std::string>{"job failed"});
}

TEST(ThreadPoolTest, TheSharedPoolRunsAsManyJobsSideBySideAsItHasWorkers) {
  const std::size_t workers = ThreadPool::Shared().WorkerCount();
  ASSERT_GT(workers, 1u);
  // Shared with the jobs, which outlive this test if it fails.
  struct Meeting {
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::thread::id> threads;
    bool release = false;
  };
  // Each job keeps its own reference, so the state lives until the last job has let go of it.
  auto meeting = std::make_shared<Meeting>();
  for (std::size_t i = 0; i < workers; ++i) {
    ThreadPool::Shared().Submit([meeting] {
      std::unique_lock lock(meeting->mutex);
      // A job records its thread and then stays on it until release. The set can therefore reach
      // the worker count only while that many jobs are running at the same moment on different
      // threads.
      meeting->threads.insert(std::this_thread::get_id());
      meeting->changed.notify_all();
      meeting->changed.wait(lock, [&] { return meeting->release; });
    });
  }
  std::unique_lock lock(meeting->mutex);
  const bool allMet = meeting->changed.wait_for(lock, std::chrono::seconds(10),
                                                [&] { return meeting->threads.size() == workers; });
  // Released before the result is checked, so the shared workers become free again whether or not
  // all the jobs met.
  meeting->release = true;
  meeting->changed.notify_all();
  EXPECT_TRUE(allMet) << meeting->threads.size() << " of " << workers << " jobs ran at once";
  EXPECT_FALSE(meeting->threads.contains(std::this_thread::get_id()));
}

}  // namespace
