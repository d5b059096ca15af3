#include "vesk/ui/UiBehaviours.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UiComponents.h"
#include "vesk/ui/DragEventListener.h"
#include "vesk/ui/DropEventListener.h"
#include "vesk/ui/EventListener.h"
#include "vesk/ui/UIButton.h"

namespace vesk {

void UiBehaviours::Register() {
  engine::UiComponents::Register();
  engine::ComponentRegistry::RegisterComponent<EventListener>("EventListener");
  engine::ComponentRegistry::RegisterComponent<DragEventListener>("DragEventListener");
  engine::ComponentRegistry::RegisterComponent<DropEventListener>("DropEventListener");
  engine::ComponentRegistry::RegisterComponent<UIButton>("UIButton");
}

}  // namespace vesk
