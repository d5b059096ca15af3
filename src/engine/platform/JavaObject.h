#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/JavaMethodTable.h"
#include "engine/platform/JavaValue.h"

namespace engine {

// A host object reached through the Java bridge: its class name and its
// instance methods by name. Held as std::shared_ptr<JavaObject>. Thread-safe.
class JavaObject {
 public:
  explicit JavaObject(std::string className);

  const std::string& ClassName() const { return className_; }

  // Scripts the host: adds or replaces an instance method.
  JavaObject& SetMethod(std::string_view name, JavaMethod method);
  bool HasMethod(std::string_view name) const;

  // Throws JavaException "java.lang.NoSuchMethodError: <name>" for an unknown method.
  JavaValue Call(std::string_view method, const std::vector<JavaValue>& args = {}) const;

 private:
  std::string className_;
  JavaMethodTable methods_;
};

}  // namespace engine
