#include "engine/scene/HostMessageDelivery.h"

#include <exception>
#include <vector>

#include "engine/core/Console.h"
#include "engine/scene/HostMessageReceiver.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// A receiver that throws has taken the message: its failure is reported,
// not the message.
bool Offer(HostMessageReceiver& receiver, const HostMessageQueue::Message& message) {
  try {
    return receiver.ReceiveHostMessage(message.method, message.argument);
  } catch (const std::exception& error) {
    Console::Error(error.what());
  } catch (...) {
    Console::Error("An exception of unknown type was thrown.");
  }
  return true;
}

}  // namespace

void HostMessageDelivery::DeliverQueued() {
  for (const HostMessageQueue::Message& message : HostMessageQueue::TakeAll()) {
    Deliver(message);
  }
}

void HostMessageDelivery::Deliver(const HostMessageQueue::Message& message) {
  // Names from the host are names, never paths.
  SceneObject* object = message.objectName.find('/') == std::string::npos
                            ? SceneObject::Find(message.objectName)
                            : nullptr;
  if (object == nullptr) {
    Console::Warning("Host message '" + message.method + "' dropped: no active scene object '" +
                     message.objectName + "'");
    return;
  }
  // A receiver may destroy the object or other receivers on it.
  std::vector<Ref<Component>> components;
  for (Component* component : object->GetComponents()) {
    components.emplace_back(component);
  }
  bool taken = false;
  for (const Ref<Component>& component : components) {
    if (auto* receiver = dynamic_cast<HostMessageReceiver*>(component.Get())) {
      taken = Offer(*receiver, message) || taken;
    }
  }
  if (!taken) {
    Console::Warning("Host message '" + message.method + "' dropped: no receiver on '" +
                     message.objectName + "'");
  }
}

}  // namespace engine
