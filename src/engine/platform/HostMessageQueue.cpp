/*
 * Keeps one process-wide message list behind a mutex: posting appends at the back, and taking
 * removes the whole list at once, so a message is handed over a single time.
 */
#include "engine/platform/HostMessageQueue.h"

#include <mutex>
#include <utility>

namespace engine {
namespace {

struct Queue {
  std::mutex mutex;
  std::vector<HostMessageQueue::Message> messages;
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

}  // namespace

void HostMessageQueue::Post(Message message) {
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  queue.messages.push_back(std::move(message));
}

std::vector<HostMessageQueue::Message> HostMessageQueue::TakeAll() {
  std::vector<Message> taken;
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  // The swap leaves the empty vector in the queue, so the lock is held briefly however many
  // messages wait.
  taken.swap(queue.messages);
  return taken;
}

std::size_t HostMessageQueue::Pending() {
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  return queue.messages.size();
}

void HostMessageQueue::Clear() { TakeAll(); }

}  // namespace engine
