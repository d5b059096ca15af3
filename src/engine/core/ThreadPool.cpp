/*
 * Runs submitted jobs on worker threads that share one queue, guarded by mutex_ and signalled
 * through wake_. Submit adds at the back and WorkerLoop takes from the front. The destructor has
 * to set stopping_ before it joins, since idle workers sleep until they see work or that flag.
 */
#include "engine/core/ThreadPool.h"

#include <stdexcept>

#include "engine/core/Console.h"

namespace engine {

ThreadPool::ThreadPool(std::size_t workerCount) {
  workers_.reserve(workerCount);
  for (std::size_t i = 0; i < workerCount; ++i) {
    workers_.emplace_back([this] { WorkerLoop(); });
  }
}

ThreadPool::~ThreadPool() {
  Shutdown();
  for (auto& worker : workers_) {
    worker.join();
  }
}

void ThreadPool::Submit(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      throw std::runtime_error("The thread pool has been shut down.");
    }
    queue_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void ThreadPool::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
}

ThreadPool& ThreadPool::Shared() {
  static ThreadPool* pool = new ThreadPool(4);
  return *pool;
}

void ThreadPool::WorkerLoop() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // An empty queue after the wait means stopping_ is set; testing the queue, not the flag,
      // lets remaining jobs run first.
      if (queue_.empty()) {
        return;
      }
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    // The lock is released by now, so a job may itself call Submit.
    try {
      work();
    } catch (const std::exception& e) {
      // A job's failure must not take the worker (and the process) down.
      Console::Error(e.what());
    }
  }
}

}  // namespace engine
