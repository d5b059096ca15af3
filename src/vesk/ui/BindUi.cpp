/*
 * Registers the UI classes with a Lua state through the builders that state.Vesk() hands out. List
 * gives the binding functions in order, and each of them describes one script class or enum.
 * Lambdas stand in where a C++ function has default arguments or overloads, or where scripts see
 * another type. Script callbacks become native delegates in CloseDelegate and ShowedDelegate, and
 * ViewOf turns a script's behaviour back into a dialog view.
 */
#include "vesk/ui/BindUi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/Camera.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"
#include "luabind/LuaDelegate.h"
#include "luabind/LuaFunction.h"
#include "luabind/LuaState.h"
#include "vesk/ui/Dialog.h"
#include "vesk/ui/DragEventListener.h"
#include "vesk/ui/DropEventListener.h"
#include "vesk/ui/Ease.h"
#include "vesk/ui/EventListener.h"
#include "vesk/ui/ObjectPool.h"
#include "vesk/ui/TooltipManager.h"
#include "vesk/ui/UIButton.h"
#include "vesk/ui/UIDialogView.h"
#include "vesk/ui/UIEffectType.h"
#include "vesk/ui/UIManager.h"
#include "vesk/ui/UiBehaviours.h"

namespace vesk {
namespace {

using luabind::LuaFunction;
using UI::Dialog;
using UI::DialogCloseDelegate;
using UI::DialogShowedDelegate;
using UI::DialogState;

// Scripts see a dialog's view as the behaviour it is.
engine::Behaviour* Source(UIDialogView* view) { return view; }

// The view passed on is null when Dialog::Hide finds no dialog open, so a script's close callback
// has to cope with having no view.
DialogCloseDelegate CloseDelegate(const LuaFunction& function) {
  // Nil stands for no callback. Without this test the delegate would hold a nil function and try
  // to call it on close.
  if (function.IsNil()) return {};
  // The function is captured by value, because the delegate can run long after the binding call
  // that supplied the reference has returned.
  return DialogCloseDelegate(
      [function](UIDialogView* view, DialogState state) { function.Call(Source(view), state); });
}

DialogShowedDelegate ShowedDelegate(const LuaFunction& function) {
  if (function.IsNil()) return {};
  return DialogShowedDelegate([function](UIDialogView* view) { function.Call(Source(view)); });
}

// The reverse of Source. A null pointer or a behaviour of another class gives null and no error,
// so the Invoke methods below may pass on a null view.
UIDialogView* ViewOf(engine::Behaviour* source) { return dynamic_cast<UIDialogView*>(source); }

using engine::PointerEventData;
using engine::SceneObject;
using engine::Transform;
using luabind::LuaTable;

// The four Get forms of a drag or drop listener: object or transform, with
// or without a target.
template <typename L>
void AddTargetGets(luabind::ClassBuilder<L>& builder) {
  // Lambdas with fixed parameter lists choose the overload and leave out the target where a script
  // gives none. L must offer Get for both SceneObject and Transform. The entries go into the
  // caller's builder, which can then take further fields.
  builder
      .StaticMethod("Get", [](SceneObject* go, LuaTable target) { return L::Get(go, target); },
                    {"go", "target"})
      .StaticMethod("Get", [](SceneObject* go) { return L::Get(go); }, {"go"})
      .StaticMethod("Get", [](Transform* tf, LuaTable target) { return L::Get(tf, target); },
                    {"tf", "target"})
      .StaticMethod("Get", [](Transform* tf) { return L::Get(tf); }, {"tf"});
}

}  // namespace

// DialogState and Dialog come before the delegate classes whose script names begin with "Dialog.".
// The binding functions are private and called nowhere else in this class, so a new one has to be
// added to this list to take effect.
luabind::RegistrationList BindUi::List() {
  return luabind::RegistrationList({
      &BindUi::RegisterEase,
      &BindUi::RegisterObjectPool,
      &BindUi::RegisterUIManager,
      &BindUi::RegisterDialogState,
      &BindUi::RegisterDialog,
      &BindUi::RegisterDialogCloseDelegate,
      &BindUi::RegisterDialogShowedDelegate,
      &BindUi::RegisterTooltipManager,
      &BindUi::RegisterEventListener,
      &BindUi::RegisterDragEventListener,
      &BindUi::RegisterDropEventListener,
      &BindUi::RegisterUIEffectType,
      &BindUi::RegisterUIButton,
  });
}

void BindUi::RegisterEase(luabind::LuaState& state) {
  using E = Ease;
  using Curve = float (*)(float);
  // One pointer type covers the whole table, so only a function that takes one float and returns a
  // float fits. Wave, Loop and BSplineCurve have other parameters and are bound singly below.
  static constexpr std::pair<const char*, Curve> kCurves[] = {
      {"Linear", &E::Linear},
      {"QuadIn", &E::QuadIn},
      {"QuadOut", &E::QuadOut},
      {"QuadInOut", &E::QuadInOut},
      {"CubeIn", &E::CubeIn},
      {"CubeOut", &E::CubeOut},
      {"CubeInOut", &E::CubeInOut},
      {"BackIn", &E::BackIn},
      {"BackOut", &E::BackOut},
      {"BackInOut", &E::BackInOut},
      {"ExpoIn", &E::ExpoIn},
      {"ExpoOut", &E::ExpoOut},
      {"ExpoInOut", &E::ExpoInOut},
      {"SineIn", &E::SineIn},
      {"SineOut", &E::SineOut},
      {"SineInOut", &E::SineInOut},
      {"ElasticIn", &E::ElasticIn},
      {"ElasticOut", &E::ElasticOut},
      {"ElasticInOut", &E::ElasticInOut},
      {"Spring", &E::Spring},
  };
  luabind::ClassBuilder<void> ease = state.Vesk().StaticClass("Ease");
  ease.Description("Easing curves of a progress t, game-time oscillators and a curve point.");
  for (const auto& [name, curve] : kCurves) {
    ease.StaticMethod(name, curve, {"t"});
  }
  // A function pointer carries no default arguments, so the form without offsetPercent needs a
  // lambda, while the plain pointer serves the form with all four. Loop is bound the same way.
  ease.StaticMethod("Wave", [](float d, float from, float to) { return E::Wave(d, from, to); },
                    {"duration", "from", "to"})
      .StaticMethod("Wave", &E::Wave, {"duration", "from", "to", "offsetPercent"})
      .StaticMethod("Loop", [](float d, float from, float to) { return E::Loop(d, from, to); },
                    {"duration", "from", "to"})
      .StaticMethod("Loop", &E::Loop, {"duration", "from", "to", "offsetPercent"})
      .StaticMethod("BSplineCurve", &E::BSplineCurve, {"form", "to", "off", "t"});
}

void BindUi::RegisterObjectPool(luabind::LuaState& state) {
  using P = ObjectPool;
  state.Vesk()
      .Class<P, engine::Behaviour>("ObjectPool")
      .StaticMethod("IsValid", &P::IsValid)
      .StaticMethod(
          "Spawn",
          [](std::string_view bundle, std::string_view asset) { return P::Spawn(bundle, asset); },
          {"assetBundleName", "assetName"})
      .StaticMethod("Spawn", [] { return P::Spawn(); })
      .StaticMethod("Recycle", &P::Recycle, {"obj"})
      .StaticMethod("DestroyAll", &P::DestroyAll)
      .StaticMethod("SetPoolMaxCount", &P::SetPoolMaxCount, {"n"})
      .StaticProperty("MaxCount", &P::MaxCount)
      .StaticProperty("emptyObjectKey", &P::emptyObjectKey);
}

void BindUi::RegisterUIManager(luabind::LuaState& state) {
  // Templates and scripts add the UI behaviours by name from here on.
  UiBehaviours::Register();
  using M = UIManager;
  using Root = engine::RectTransform* (M::*)() const;
  // The getters share one signature, so a loop can bind them. A new root needs only an entry here,
  // provided its getter is const and returns a RectTransform pointer.
  static constexpr std::pair<const char*, Root> kRoots[] = {
      {"ContentRoot", &M::ContentRoot}, {"HUD4BattleRoot", &M::HUD4BattleRoot},
      {"HUDRoot", &M::HUDRoot},         {"HUD4BuildingRoot", &M::HUD4BuildingRoot},
      {"DialogRoot", &M::DialogRoot},   {"GuideRoot", &M::GuideRoot},
      {"WaitingRoot", &M::WaitingRoot}, {"AlertRoot", &M::AlertRoot},
      {"TooltipRoot", &M::TooltipRoot},
  };
  luabind::ClassBuilder<M> manager = state.Vesk().Class<M, engine::Behaviour>("UIManager");
  manager.Description("The UI object's layer roots and the modal backdrop.")
      .StaticProperty("Instance", &M::Instance)
      .StaticProperty(
          "onInit", [] { return luabind::LuaDelegate<void()>::Unwrap(M::onInit()); },
          [](const LuaFunction& function) {
            // The script function is stored wrapped as a native delegate. The getter above unwraps
            // it, so a script reads back a function and not the delegate.
            M::setOnInit(luabind::LuaDelegate<void()>::Wrap(function));
          })
      .Property("size", &M::size)
      .Property("canvas", [](const M& m) -> engine::Behaviour* { return m.canvas(); })
      .Property("uiCamera", &M::uiCamera);
  for (const auto& [name, root] : kRoots) manager.Property(name, root);
  // These three names are overloaded, and without the static_cast the member pointer would be
  // ambiguous. The cast must match the declaration exactly: the second AddAlert takes a Transform,
  // where AddDialog and AddWaiting take a RectTransform.
  manager.Method("AddDialog", static_cast<void (M::*)(engine::SceneObject*)>(&M::AddDialog), {"go"})
      .Method("AddDialog", static_cast<void (M::*)(engine::RectTransform*)>(&M::AddDialog),
              {"rect"})
      .Method("AddWaiting", static_cast<void (M::*)(engine::SceneObject*)>(&M::AddWaiting), {"go"})
      .Method("AddWaiting", static_cast<void (M::*)(engine::RectTransform*)>(&M::AddWaiting),
              {"rect"})
      .Method("AddAlert", static_cast<void (M::*)(engine::SceneObject*)>(&M::AddAlert), {"go"})
      .Method("AddAlert", static_cast<void (M::*)(engine::Transform*)>(&M::AddAlert), {"transform"})
      .Method("ShowModal", &M::ShowModal, {"animation"})
      .Method("HideModal", &M::HideModal, {"animation"})
      .Method("ForceHideModal", &M::ForceHideModal, {"animation"});
}

void BindUi::RegisterDialogState(luabind::LuaState& state) {
  state.Vesk().Enum<DialogState>(
      "DialogState",
      {{"OK", DialogState::OK}, {"CANCEL", DialogState::CANCEL}, {"CLOSE", DialogState::CLOSE}});
}

// The forms of a function differ in which arguments a script leaves out. Close is the pointer type
// that the constructors in RegisterDialogCloseDelegate produce, which lets a script build a
// delegate object first and pass it to Show.
void BindUi::RegisterDialog(luabind::LuaState& state) {
  using G = engine::SceneObject*;
  using Close = std::shared_ptr<DialogCloseDelegate>;
  state.Vesk()
      .StaticClass("Dialog")
      .Description("Dialogs (one at a time), alerts and the waiting indicator.")
      .StaticMethod("Show", [](G go) { Dialog::Show(go); }, {"go"})
      .StaticMethod("Show",
                    [](G go, bool isModal, const LuaFunction& close) {
                      Dialog::Show(go, isModal, CloseDelegate(close));
                    },
                    {"go", "isModal", "closeCallback"})
      .StaticMethod("Show",
                    [](G go, bool isModal, const LuaFunction& close, const LuaFunction& showed) {
                      // The callbacks are converted independently, so either may be nil: Show(go,
                      // true, nil, f) registers f for the opening and adds no script function for
                      // the close.
                      Dialog::Show(go, isModal, CloseDelegate(close), ShowedDelegate(showed));
                    },
                    {"go", "isModal", "closeCallback", "showCallback"})
      .StaticMethod("Show",
                    [](G go, bool isModal, const Close& close) {
                      // Takes a delegate object that may hold several callbacks. A null pointer
                      // becomes an empty delegate, just as CloseDelegate makes one from nil, so a
                      // nil third argument has the same result in whichever of the two
                      // three-argument forms receives it.
                      Dialog::Show(go, isModal, close ? *close : DialogCloseDelegate());
                    },
                    {"go", "isModal", "closeCallback"})
      .StaticMethod("Hide", [] { Dialog::Hide(); })
      .StaticMethod("Hide",
                    [](const LuaFunction& m) { Dialog::Hide(DialogState::OK, CloseDelegate(m)); },
                    {"m"})
      .StaticMethod("Hide",
                    [](DialogState hideState, const LuaFunction& m) {
                      // With no dialog open, Dialog::Hide calls the function straight away with
                      // this state and no view; otherwise the function joins the open dialog's
                      // close callbacks. The form without a state passes DialogState::OK.
                      Dialog::Hide(hideState, CloseDelegate(m));
                    },
                    {"state", "m"})
      .StaticMethod("ShowMessage", [](std::string_view message) { Dialog::ShowMessage(message); },
                    {"message"})
      .StaticMethod("ShowMessage",
                    [](std::string_view message, const LuaFunction& close) {
                      Dialog::ShowMessage(message, CloseDelegate(close));
                    },
                    {"message", "closeCallback"})
      .StaticMethod(
          "ShowMessage",
          [](std::string_view message, const LuaFunction& close, bool showCancel, bool showClose) {
            Dialog::ShowMessage(message, CloseDelegate(close), showCancel, showClose);
          },
          {"message", "closeCallback", "showCancel", "showClose"})
      .StaticMethod("ShowWaiting", [] { Dialog::ShowWaiting(); })
      .StaticMethod("ShowWaiting", [](std::string_view message) { Dialog::ShowWaiting(message); },
                    {"message"})
      .StaticMethod("CloseWaiting", &Dialog::CloseWaiting)
      .StaticMethod("Alert", &Dialog::Alert, {"message"})
      .StaticProperty("isShow", &Dialog::isShow)
      .StaticMethod("Reset", &Dialog::Reset);
}

void BindUi::RegisterDialogCloseDelegate(luabind::LuaState& state) {
  using D = DialogCloseDelegate;
  // Both constructors return a shared pointer, the type that Dialog.Show accepts, so script and
  // native code can hold the same delegate. Building one from nil gives an empty delegate, as the
  // constructor without arguments does.
  state.Vesk()
      .Class<D>("Dialog.DialogCloseDelegate")
      .Description("Close callbacks (view, state), called in the order added.")
      .Constructor([] { return std::make_shared<D>(); })
      .Constructor([](const LuaFunction& f) { return std::make_shared<D>(CloseDelegate(f)); },
                   {"function"})
      .Method("Add", [](D& d, const LuaFunction& f) { d.Append(CloseDelegate(f)); }, {"function"})
      .Method("Clear", &D::Clear)
      .Property("Count", [](const D& d) { return static_cast<std::int32_t>(d.Count()); })
      .Method("Invoke",
              [](const D& d, engine::Behaviour* source, DialogState closeState) {
                // Scripts can fire the delegate themselves. A source that is no dialog view
                // reaches the callbacks as null, not as the behaviour passed in.
                d.Invoke(ViewOf(source), closeState);
              },
              {"source", "state"});
}

void BindUi::RegisterDialogShowedDelegate(luabind::LuaState& state) {
  using D = DialogShowedDelegate;
  // Built like the close delegate, but its callbacks take the view alone. Dialog.Show has no form
  // that accepts this object; it takes the opened callback as a script function.
  state.Vesk()
      .Class<D>("Dialog.DialogShowedDelegate")
      .Description("Opened callbacks (view), called in the order added.")
      .Constructor([] { return std::make_shared<D>(); })
      .Constructor([](const LuaFunction& f) { return std::make_shared<D>(ShowedDelegate(f)); },
                   {"function"})
      .Method("Add", [](D& d, const LuaFunction& f) { d.Append(ShowedDelegate(f)); }, {"function"})
      .Method("Clear", &D::Clear)
      .Property("Count", [](const D& d) { return static_cast<std::int32_t>(d.Count()); })
      .Method("Invoke", [](const D& d, engine::Behaviour* source) { d.Invoke(ViewOf(source)); },
              {"source"});
}

void BindUi::RegisterTooltipManager(luabind::LuaState& state) {
  using T = TooltipManager;
  // The form without a sprite has the message as its first argument, so a script can write
  // Show("text") and need not pass nil for the sprite.
  state.Vesk()
      .Class<T, engine::Behaviour>("TooltipManager")
      .Description("One tooltip at a time, shown 0.3 s after it is asked for.")
      .StaticMethod("Show", [](std::string_view msg) { T::Show(msg); }, {"msg"})
      .StaticMethod("Show", [](engine::Sprite* sp, std::string_view msg) { T::Show(sp, msg); },
                    {"sp", "msg"})
      .StaticMethod("Hide", &T::Hide);
}

void BindUi::RegisterEventListener(luabind::LuaState& state) {
  using L = EventListener;
  // Called here too, so that this binding does not depend on RegisterUIManager having run first.
  // The other listener bindings, RegisterUIButton and Dialog make the same call, so
  // UiBehaviours::Register has to tolerate being called repeatedly.
  UiBehaviours::Register();
  // The Get forms are written out because AddTargetGets has none with the effect flag. The script
  // base is LuaBehaviourBase, while the drag and drop listeners have engine::Behaviour. Mind the
  // case of the names: onSelect and onSubmit are fields that scripts assign, OnSelect and OnSubmit
  // are methods that take an event.
  state.Vesk()
      .Class<L, LuaBehaviourBase>("EventListener")
      .Description(
          "Hands an element's clicks, presses, releases, hover and submit to script functions; "
          "plays the click feedback script unless mClickEffect is off.")
      .StaticMethod(
          "Get",
          [](SceneObject* go, LuaTable target, bool effect) { return L::Get(go, target, effect); },
          {"go", "target", "effect"})
      .StaticMethod("Get", [](SceneObject* go, LuaTable target) { return L::Get(go, target); },
                    {"go", "target"})
      .StaticMethod("Get", [](SceneObject* go) { return L::Get(go); }, {"go"})
      .StaticMethod(
          "Get",
          [](Transform* tf, LuaTable target, bool effect) { return L::Get(tf, target, effect); },
          {"tf", "target", "effect"})
      .StaticMethod("Get", [](Transform* tf, LuaTable target) { return L::Get(tf, target); },
                    {"tf", "target"})
      .StaticMethod("Get", [](Transform* tf) { return L::Get(tf); }, {"tf"})
      .Field("onClick", &L::onClick)
      .Field("onDown", &L::onDown)
      .Field("onUp", &L::onUp)
      .Field("onEnter", &L::onEnter)
      .Field("onExit", &L::onExit)
      .Field("onSelect", &L::onSelect)
      .Field("onUpdateSelect", &L::onUpdateSelect)
      .Field("onSubmit", &L::onSubmit)
      .Field("mTarget", &L::mTarget)
      .Field("mClickEffect", &L::mClickEffect)
      .Method("OnPointerClick", [](L& l, PointerEventData& data) { l.OnPointerClick(data); },
              {"eventData"})
      .Method("OnPointerDown", [](L& l, PointerEventData& data) { l.OnPointerDown(data); },
              {"eventData"})
      .Method("OnPointerUp", [](L& l, PointerEventData& data) { l.OnPointerUp(data); },
              {"eventData"})
      .Method("OnPointerEnter", [](L& l, PointerEventData& data) { l.OnPointerEnter(data); },
              {"eventData"})
      .Method("OnPointerExit", [](L& l, PointerEventData& data) { l.OnPointerExit(data); },
              {"eventData"})
      .Method("OnSelect", &L::OnSelect, {"eventData"})
      .Method("OnSubmit", [](L& l, PointerEventData& data) { l.OnSubmit(data); }, {"eventData"})
      .Method("PassPointerDownEvent", &L::PassPointerDownEvent, {"data"})
      .Method("PassPointerUpEvent", &L::PassPointerUpEvent, {"data"})
      .Method("PassPointerClickEvent", &L::PassPointerClickEvent, {"data"});
}

void BindUi::RegisterDragEventListener(luabind::LuaState& state) {
  using L = DragEventListener;
  UiBehaviours::Register();
  // The builder needs a name, because AddTargetGets takes it by non-const reference and a
  // temporary cannot bind to that.
  auto builder = state.Vesk().Class<L, engine::Behaviour>("DragEventListener");
  builder.Description("Hands an element's drag begin, drag and drag end to script functions.");
  AddTargetGets(builder);
  // Only the case of the first letter tells the two groups apart: onDrag is a field that scripts
  // assign, OnDrag the method that takes an event.
  builder.Field("onBeginDrag", &L::onBeginDrag)
      .Field("onDrag", &L::onDrag)
      .Field("onEndDrag", &L::onEndDrag)
      .Field("mTarget", &L::mTarget)
      .Method("OnBeginDrag", [](L& l, PointerEventData& data) { l.OnBeginDrag(data); },
              {"eventData"})
      .Method("OnDrag", [](L& l, PointerEventData& data) { l.OnDrag(data); }, {"eventData"})
      .Method("OnEndDrag", [](L& l, PointerEventData& data) { l.OnEndDrag(data); }, {"eventData"});
}

void BindUi::RegisterDropEventListener(luabind::LuaState& state) {
  using L = DropEventListener;
  UiBehaviours::Register();
  auto builder = state.Vesk().Class<L, engine::Behaviour>("DropEventListener");
  builder.Description("Hands a drop target's drops, pointer enter and exit to script functions.");
  AddTargetGets(builder);
  // The hover fields are called onPointerEnter and onPointerExit here but onEnter and onExit in
  // EventListener, so script code cannot be moved between the two unchanged.
  builder.Field("onPointerEnter", &L::onPointerEnter)
      .Field("onPointerExit", &L::onPointerExit)
      .Field("onDrop", &L::onDrop)
      .Field("mTarget", &L::mTarget)
      .Method("OnDrop", [](L& l, PointerEventData& data) { l.OnDrop(data); }, {"eventData"})
      .Method("OnPointerEnter", [](L& l, PointerEventData& data) { l.OnPointerEnter(data); },
              {"eventData"})
      .Method("OnPointerExit", [](L& l, PointerEventData& data) { l.OnPointerExit(data); },
              {"eventData"});
}

void BindUi::RegisterUIEffectType(luabind::LuaState& state) {
  using T = UIEffectType;
  state.Vesk().Enum<T>(
      "UIEffectType",
      {{"None", T::None}, {"Light", T::Light}, {"Dark", T::Dark}, {"Gray", T::Gray}});
}

void BindUi::RegisterUIButton(luabind::LuaState& state) {
  using B = UIButton;
  UiBehaviours::Register();
  // SetUIEffect has two forms, so a script may pass a UIEffectType value or a plain integer; the
  // parameter type of each lambda selects the C++ overload.
  state.Vesk()
      .Class<B, engine::Behaviour>("UIButton")
      .Description("Switches its image to a grey, light or dark look.")
      .Property("mGray", &B::mGray)
      .Method("SetGray", &B::SetGray, {"gray"})
      .Method("SetUIEffect", [](B& b, UIEffectType type) { b.SetUIEffect(type); }, {"type"})
      .Method("SetUIEffect", [](B& b, std::int32_t type) { b.SetUIEffect(type); }, {"type"});
}

}  // namespace vesk
