/*
 * Passes method registration, lookup and calls on to the object's JavaMethodTable, which does the
 * locking; the class name is fixed at construction and so is read without a lock.
 */
#include "engine/platform/JavaObject.h"

#include <utility>

namespace engine {

JavaObject::JavaObject(std::string className) : className_(std::move(className)) {}

JavaObject& JavaObject::SetMethod(std::string_view name, JavaMethod method) {
  methods_.Set(name, std::move(method));
  return *this;
}

bool JavaObject::HasMethod(std::string_view name) const { return methods_.Has(name); }

JavaValue JavaObject::Call(std::string_view method, const std::vector<JavaValue>& args) const {
  return methods_.Call(method, args);
}

}  // namespace engine
