/*
 * Keeps host classes in one process-wide map by name and passes static field reads and method
 * calls on to them. A lookup holds the registry's mutex only long enough to copy a shared pointer,
 * so the class's own code runs unlocked and may call the bridge again without deadlock.
 */
#include "engine/platform/AndroidJavaBridge.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace engine {
namespace {

// The shared pointers keep a class alive for a call under way after the map drops it; std::less<>
// allows lookup by string_view.
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<JavaClass>, std::less<>> classes;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// A copy, so a call proceeds unlocked even if Reset runs meanwhile.
std::shared_ptr<JavaClass> FindClass(std::string_view className) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const auto found = registry.classes.find(className);
  if (found == registry.classes.end()) {
    throw JavaException("java.lang.ClassNotFoundException: " + std::string(className));
  }
  return found->second;
}

}  // namespace

JavaClass& AndroidJavaBridge::RegisterClass(std::string_view className) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto found = registry.classes.find(className);
  if (found == registry.classes.end()) {
    found =
        registry.classes
            .emplace(std::string(className), std::make_shared<JavaClass>(std::string(className)))
            .first;
  }
  // Registering more classes does not move this one, as the map holds only a pointer to it.
  return *found->second;
}

bool AndroidJavaBridge::HasClass(std::string_view className) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  return registry.classes.find(className) != registry.classes.end();
}

JavaValue AndroidJavaBridge::GetStatic(std::string_view className, std::string_view field) {
  return FindClass(className)->GetStatic(field);
}

JavaValue AndroidJavaBridge::CallStatic(std::string_view className, std::string_view method,
                                        const std::vector<JavaValue>& args) {
  return FindClass(className)->CallStatic(method, args);
}

void AndroidJavaBridge::Reset() {
  // Destroyed after the lock is released: host code in them may use the bridge.
  std::map<std::string, std::shared_ptr<JavaClass>, std::less<>> dropped;
  Registry& registry = TheRegistry();
  // Locals are destroyed in reverse order, so this guard frees the mutex before `dropped` destroys
  // the classes.
  std::lock_guard lock(registry.mutex);
  dropped.swap(registry.classes);
}

}  // namespace engine
