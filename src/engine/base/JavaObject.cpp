/*
 * Stands in for a Java object with a table of named callables that can be filled and called from
 * several threads. One mutex guards the table, but not the callables while they run.
 */
#include "engine/base/JavaObject.h"

#include <utility>

namespace engine {

JavaObject::JavaObject(std::string className) : className_(std::move(className)) {}

JavaObject& JavaObject::SetMethod(std::string_view name, JavaMethod method) {
  std::lock_guard lock(mutex_);
  // Setting a name again replaces its earlier method.
  methods_.insert_or_assign(std::string(name), std::move(method));
  return *this;
}

bool JavaObject::HasMethod(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return methods_.find(name) != methods_.end();
}

JavaValue JavaObject::Call(std::string_view method, const std::vector<JavaValue>& args) const {
  JavaMethod target;
  {
    std::lock_guard lock(mutex_);
    const auto found = methods_.find(method);
    if (found == methods_.end()) {
      throw JavaException("java.lang.NoSuchMethodError: " + std::string(method));
    }
    // The copy keeps the callable alive if another thread replaces it during the call.
    target = found->second;
  }
  // Called unlocked: host code may call back into this object.
  return target(args);
}

}  // namespace engine
