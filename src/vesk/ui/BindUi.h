#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {
class LuaState;
}

namespace vesk {

// The UI services as scripts see them: the easing curves (Ease), the object
// pool (ObjectPool), the UI manager (UIManager), dialogs, alerts and the
// waiting indicator (Dialog, DialogState, Dialog.DialogCloseDelegate,
// Dialog.DialogShowedDelegate), tooltips (TooltipManager), the pointer
// listeners (EventListener, DragEventListener, DropEventListener) and the
// button looks (UIButton, UIEffectType).
class BindUi {
 public:
  static luabind::RegistrationList List();

 private:
  static void RegisterEase(luabind::LuaState& state);
  static void RegisterObjectPool(luabind::LuaState& state);
  static void RegisterUIManager(luabind::LuaState& state);
  static void RegisterDialogState(luabind::LuaState& state);
  static void RegisterDialog(luabind::LuaState& state);
  static void RegisterDialogCloseDelegate(luabind::LuaState& state);
  static void RegisterDialogShowedDelegate(luabind::LuaState& state);
  static void RegisterTooltipManager(luabind::LuaState& state);
  static void RegisterEventListener(luabind::LuaState& state);
  static void RegisterDragEventListener(luabind::LuaState& state);
  static void RegisterDropEventListener(luabind::LuaState& state);
  static void RegisterUIEffectType(luabind::LuaState& state);
  static void RegisterUIButton(luabind::LuaState& state);
};

}  // namespace vesk
