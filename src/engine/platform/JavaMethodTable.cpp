/*
 * Stores callables by name in a mutex-guarded map and runs a copy of the one asked for.
 */
#include "engine/platform/JavaMethodTable.h"

#include <utility>

namespace engine {

void JavaMethodTable::Set(std::string_view name, JavaMethod method) {
  std::lock_guard lock(mutex_);
  methods_.insert_or_assign(std::string(name), std::move(method));
}

bool JavaMethodTable::Has(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return methods_.find(name) != methods_.end();
}

JavaValue JavaMethodTable::Call(std::string_view name, const std::vector<JavaValue>& args) const {
  JavaMethod target;
  {
    std::lock_guard lock(mutex_);
    const auto found = methods_.find(name);
    if (found == methods_.end()) {
      throw JavaException("java.lang.NoSuchMethodError: " + std::string(name));
    }
    // The copy keeps the function alive if Set replaces the entry during the call, and lets the
    // method use this table again, since the mutex is not recursive.
    target = found->second;
  }
  return target(args);
}

}  // namespace engine
