#pragma once

#include <string>
#include <vector>

namespace engine {

// Messages the Android host sends to named scene objects: a method name and
// one text each. The host posts from any thread; the player takes them on
// the main thread at the start of every frame. Thread-safe.
class HostMessageQueue {
 public:
  struct Message {
    std::string objectName;
    std::string method;
    std::string argument;

    bool operator==(const Message&) const = default;
  };

  static void Post(Message message);
  // Every message posted so far, in posting order; the queue is left empty.
  static std::vector<Message> TakeAll();
  static std::size_t Pending();
  static void Clear();
};

}  // namespace engine
