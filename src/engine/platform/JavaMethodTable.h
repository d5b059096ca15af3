#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/JavaValue.h"

namespace engine {

// Methods by name, shared by host classes (static methods) and host objects
// (instance methods). Thread-safe; a method runs outside the lock, so host
// code may call back into the bridge.
class JavaMethodTable {
 public:
  void Set(std::string_view name, JavaMethod method);
  bool Has(std::string_view name) const;
  // Throws JavaException "java.lang.NoSuchMethodError: <name>" for an unknown method.
  JavaValue Call(std::string_view name, const std::vector<JavaValue>& args) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, JavaMethod, std::less<>> methods_;
};

}  // namespace engine
