#pragma once

#include <utility>

#include "engine/scene/Ref.h"
#include "engine/ui/UiEvent.h"

namespace luabind {

// A control's event (a button's onClick) as scripts hold it. It reaches the
// event through the control's handle each time, so a script that keeps it
// after the control is gone gets the engine's error, never freed memory.
template <typename Owner, typename... Args>
class UiEventHandle {
 public:
  using Event = engine::UiEvent<Args...>;
  using Accessor = Event& (Owner::*)();

  UiEventHandle(engine::Ref<Owner> owner, Accessor accessor)
      : owner_(std::move(owner)), accessor_(accessor) {}

  Event& Get() const { return ((*owner_).*accessor_)(); }

 private:
  engine::Ref<Owner> owner_;
  Accessor accessor_;
};

}  // namespace luabind
