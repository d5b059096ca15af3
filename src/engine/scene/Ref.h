#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/scene/Object.h"

namespace engine {

// A non-owning shared handle to an engine object. It tests false once the
// object is destroyed; reaching through a destroyed Ref throws instead of
// crashing. Main thread only.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : handle_(object ? object->Handle() : nullptr) {
    if (handle_ && handle_->typeName.empty()) handle_->typeName = object->TypeName();
  }
  template <typename U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : handle_(other.RawHandle()) {}

  explicit operator bool() const { return handle_ && handle_->object; }
  // The object, or nullptr when empty or destroyed.
  T* Get() const { return handle_ ? static_cast<T*>(handle_->object) : nullptr; }
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }

  // The object as U when it is one, else an empty Ref.
  template <typename U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

  // Same object (or both empty), alive or not.
  template <typename U>
  bool operator==(const Ref<U>& other) const {
    return handle_ == other.RawHandle();
  }
  // True when empty or destroyed, so `ref == nullptr` reads as "gone".
  bool operator==(std::nullptr_t) const { return !*this; }

  const std::shared_ptr<ObjectHandle>& RawHandle() const { return handle_; }

 private:
  T* Checked() const {
    if (!handle_) throw std::logic_error("Object reference not set to an instance of an object.");
    if (!handle_->object) {
      throw std::logic_error("The object of type '" + handle_->typeName +
                             "' has been destroyed but you are still trying to access it.");
    }
    return static_cast<T*>(handle_->object);
  }

  std::shared_ptr<ObjectHandle> handle_;
};

}  // namespace engine

template <typename T>
struct std::hash<engine::Ref<T>> {
  std::size_t operator()(const engine::Ref<T>& ref) const {
    return std::hash<const void*>()(ref.RawHandle().get());
  }
};
