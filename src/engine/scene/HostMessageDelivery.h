#pragma once

#include "engine/platform/HostMessageQueue.h"

namespace engine {

// Hands the host's queued messages to their scene objects on the main
// thread; the player does so at the start of every frame. A message goes to
// every HostMessageReceiver on the active scene object of that name. A
// message nobody takes is reported as a console warning; an exception of a
// receiver as a console error, and the other messages still go out.
class HostMessageDelivery {
 public:
  static void DeliverQueued();

 private:
  static void Deliver(const HostMessageQueue::Message& message);
};

}  // namespace engine
