#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {

class LuaState;

// The engine's UI and event system as scripts see them, under `engine`:
// canvases and their scaler and groups; graphics (images, raw images,
// texts) and the default font; selectables and buttons with their click
// event; layout groups, elements, fitters and the rebuilder; scroll rects
// and masks; the event system with its pointer data and raycast results.
// Runs after BindEngine and BindRender: graphics are behaviours and show
// sprites. Its entries make the UI components known by class name, so
// scripts can add them with AddComponent.
class BindEngineUI {
 public:
  static RegistrationList List();

 private:
  static void RegisterRectOffset(LuaState& state);
  static void RegisterColorBlock(LuaState& state);
  static void RegisterSpriteState(LuaState& state);
  static void RegisterCanvas(LuaState& state);
  static void RegisterCanvasScaler(LuaState& state);
  static void RegisterCanvasGroup(LuaState& state);
  static void RegisterGraphic(LuaState& state);
  static void RegisterImage(LuaState& state);
  static void RegisterRawImage(LuaState& state);
  static void RegisterFont(LuaState& state);
  static void RegisterText(LuaState& state);
  static void RegisterSelectable(LuaState& state);
  static void RegisterButton(LuaState& state);
  static void RegisterLayoutGroup(LuaState& state);
  static void RegisterHorizontalOrVerticalLayoutGroup(LuaState& state);
  static void RegisterHorizontalLayoutGroup(LuaState& state);
  static void RegisterVerticalLayoutGroup(LuaState& state);
  static void RegisterGridLayoutGroup(LuaState& state);
  static void RegisterLayoutElement(LuaState& state);
  static void RegisterContentSizeFitter(LuaState& state);
  static void RegisterLayoutRebuilder(LuaState& state);
  static void RegisterLayoutUtility(LuaState& state);
  static void RegisterScrollRect(LuaState& state);
  static void RegisterRectMask2D(LuaState& state);
  static void RegisterMask(LuaState& state);
  static void RegisterRaycastResult(LuaState& state);
  static void RegisterPointerEventData(LuaState& state);
  static void RegisterGraphicRaycaster(LuaState& state);
  static void RegisterEventSystem(LuaState& state);
};

}  // namespace luabind
