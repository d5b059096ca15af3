#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/JavaMethodTable.h"
#include "engine/platform/JavaValue.h"

namespace engine {

// A host class registered with the Java bridge: static fields and static
// methods by name. Thread-safe.
class JavaClass {
 public:
  explicit JavaClass(std::string name);

  const std::string& Name() const { return name_; }

  // Script the host; both add or replace and return the class for chaining.
  JavaClass& SetStaticField(std::string_view field, JavaValue value);
  JavaClass& SetStaticMethod(std::string_view method, JavaMethod body);

  // Throws JavaException "java.lang.NoSuchFieldError: <field>".
  JavaValue GetStatic(std::string_view field) const;
  // Throws JavaException "java.lang.NoSuchMethodError: <method>".
  JavaValue CallStatic(std::string_view method, const std::vector<JavaValue>& args = {}) const;

 private:
  std::string name_;
  mutable std::mutex mutex_;
  std::map<std::string, JavaValue, std::less<>> fields_;
  JavaMethodTable methods_;
};

}  // namespace engine
