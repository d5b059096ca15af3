#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A small fixed pool of worker threads for the loaders. Work runs in the
// order it was handed over; a long job occupies one worker only.
class ThreadPool {
 public:
  explicit ThreadPool(std::size_t workerCount);
  ~ThreadPool();  // finishes queued work, then joins the workers
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Throws std::runtime_error once the pool has been shut down.
  void Submit(std::function<void()> work);
  // Refuses new work; already queued work still runs.
  void Shutdown();
  std::size_t WorkerCount() const { return workers_.size(); }

  // The process-wide pool. It is never destroyed, so a job still running when
  // the process exits cannot block the exit.
  static ThreadPool& Shared();

 private:
  void WorkerLoop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace engine
