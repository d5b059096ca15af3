/*
 * Makes the UI behaviours creatable by name and, for three of them, fills new components from
 * stored data fields. Register is the way in: it passes each class to one of the two Add helpers,
 * the second of which also ties a reader function to the same name. Two of the readers go through
 * ReadEnum, which turns a stored word into an enum value.
 */
#include "vesk/ui/UiBehaviours.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/assets/ComponentReaders.h"
#include "engine/assets/DataFields.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UiComponents.h"
#include "vesk/ui/DragEventListener.h"
#include "vesk/ui/DropEventListener.h"
#include "vesk/ui/EventListener.h"
#include "vesk/ui/TooltipManager.h"
#include "vesk/ui/UIAlertView.h"
#include "vesk/ui/UIButton.h"
#include "vesk/ui/UIDefaultTooltipView.h"
#include "vesk/ui/UIDialogButton.h"
#include "vesk/ui/UIDialogView.h"
#include "vesk/ui/UIManager.h"

namespace vesk {
namespace {

// A name's position in the table becomes the enum value: "positionAnim" at index 2 gives the value
// 2. The table must therefore follow the enum's own order, and a reordered enum would silently
// change what stored data means.
template <typename Enum, std::size_t N>
Enum ReadEnum(const engine::DataFields& fields, std::string_view key, Enum fallback,
              const std::array<std::string_view, N>& names) {
  // An absent key keeps the component's current value, which callers pass as the fallback.
  if (!fields.Has(key)) return fallback;
  const engine::DataFields value = fields.Get(key);
  const std::string name = value.AsText();
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<Enum>(i);
  }
  // Nothing is returned after this, so Fail must not come back. The match is exact, so "ok" ends
  // here rather than as "OK".
  value.Fail("unknown " + std::string(key) + " '" + name + "'");
}

void ReadDialogView(UIDialogView& view, const engine::DataFields& fields) {
  view.setAnimType(ReadEnum(fields, "animType", view.animType(),
                            std::array<std::string_view, 3>{"none", "scaleAnim", "positionAnim"}));
}

void ReadDialogButton(UIDialogButton& button, const engine::DataFields& fields) {
  button.setState(ReadEnum(fields, "state", button.state(),
                           std::array<std::string_view, 3>{"OK", "CANCEL", "CLOSE"}));
}

void ReadTooltipView(UIDefaultTooltipView& view, const engine::DataFields& fields) {
  view.SetPartPaths(fields.GetText("rect"), fields.GetText("text"), fields.GetText("image"));
}

template <typename T>
void Add(const char* name) {
  engine::ComponentRegistry::RegisterComponent<T>(name);
}

// Registers the type first, then its reader under the same name, so the two cannot drift apart.
template <typename T>
void Add(const char* name, void (*read)(T&, const engine::DataFields&)) {
  Add<T>(name);
  engine::ComponentReaders::Register<T>(name, read);
}

}  // namespace

void UiBehaviours::Register() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::UiComponents::Register();
  Add<UIManager>(UIManager::kClassName);
  Add<TooltipManager>(TooltipManager::kClassName);
  Add<UIDialogView>(UIDialogView::kClassName, ReadDialogView);
  Add<UIDialogButton>(UIDialogButton::kClassName, ReadDialogButton);
  Add<UIAlertView>(UIAlertView::kClassName);
  Add<UITooltipView>(UITooltipView::kClassName);
  Add<UIDefaultTooltipView>(UIDefaultTooltipView::kClassName, ReadTooltipView);
  Add<EventListener>("EventListener");
  Add<DragEventListener>("DragEventListener");
  Add<DropEventListener>("DropEventListener");
  Add<UIButton>("UIButton");
}

}  // namespace vesk
