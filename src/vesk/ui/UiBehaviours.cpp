#include "vesk/ui/UiBehaviours.h"

#include "engine/scene/ComponentRegistry.h"
#include "vesk/ui/DragEventListener.h"
#include "vesk/ui/DropEventListener.h"
#include "vesk/ui/EventListener.h"

namespace vesk {

void UiBehaviours::Register() {
  engine::ComponentRegistry::RegisterComponent<EventListener>("EventListener");
  engine::ComponentRegistry::RegisterComponent<DragEventListener>("DragEventListener");
  engine::ComponentRegistry::RegisterComponent<DropEventListener>("DropEventListener");
}

}  // namespace vesk
