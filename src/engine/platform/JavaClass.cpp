/*
 * Keeps the static fields in a map under the class's own mutex and passes static methods on to a
 * JavaMethodTable with a separate lock, so a running method may read or set fields of the same
 * class.
 */
#include "engine/platform/JavaClass.h"

#include <utility>

namespace engine {

JavaClass::JavaClass(std::string name) : name_(std::move(name)) {}

JavaClass& JavaClass::SetStaticField(std::string_view field, JavaValue value) {
  std::lock_guard lock(mutex_);
  fields_.insert_or_assign(std::string(field), std::move(value));
  return *this;
}

JavaClass& JavaClass::SetStaticMethod(std::string_view method, JavaMethod body) {
  methods_.Set(method, std::move(body));
  return *this;
}

JavaValue JavaClass::GetStatic(std::string_view field) const {
  std::lock_guard lock(mutex_);
  const auto found = fields_.find(field);
  if (found == fields_.end()) {
    throw JavaException("java.lang.NoSuchFieldError: " + std::string(field));
  }
  // The copy is made before the lock is released; a copied object handle still refers to the same
  // JavaObject.
  return found->second;
}

JavaValue JavaClass::CallStatic(std::string_view method, const std::vector<JavaValue>& args) const {
  return methods_.Call(method, args);
}

}  // namespace engine
