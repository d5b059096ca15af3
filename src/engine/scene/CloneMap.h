#pragma once

#include <unordered_map>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {

// What Instantiate copied: each original object of the hierarchy and its
// copy, so copied components can point their references at the copies.
class CloneMap {
 public:
  void Add(const Object& original, Object& copy) { copies_[&original] = &copy; }

  // The copy of `original`, or nullptr when it was not part of the copy.
  Object* CopyOf(const Object* original) const {
    auto found = copies_.find(original);
    return found == copies_.end() ? nullptr : found->second;
  }

  // A reference into the copied hierarchy becomes one to the copy; any other
  // reference stays as it is.
  template <typename T>
  Ref<T> Remap(const Ref<T>& ref) const {
    Object* copy = CopyOf(ref.Get());
    return copy ? Ref<T>(static_cast<T*>(copy)) : ref;
  }

 private:
  std::unordered_map<const Object*, Object*> copies_;
};

}  // namespace engine
