#include "vesk/ui/BindUi.h"

#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"
#include "luabind/LuaState.h"
#include "vesk/ui/DragEventListener.h"
#include "vesk/ui/DropEventListener.h"
#include "vesk/ui/Ease.h"
#include "vesk/ui/EventListener.h"
#include "vesk/ui/ObjectPool.h"
#include "vesk/ui/UIButton.h"
#include "vesk/ui/UIEffectType.h"
#include "vesk/ui/UiBehaviours.h"

namespace vesk {
namespace {

using engine::PointerEventData;
using engine::SceneObject;
using engine::Transform;
using luabind::LuaTable;

// The four Get forms of a drag or drop listener: object or transform, with
// or without a target.
template <typename L>
void AddTargetGets(luabind::ClassBuilder<L>& builder) {
  builder
      .StaticMethod("Get", [](SceneObject* go, LuaTable target) { return L::Get(go, target); },
                    {"go", "target"})
      .StaticMethod("Get", [](SceneObject* go) { return L::Get(go); }, {"go"})
      .StaticMethod("Get", [](Transform* tf, LuaTable target) { return L::Get(tf, target); },
                    {"tf", "target"})
      .StaticMethod("Get", [](Transform* tf) { return L::Get(tf); }, {"tf"});
}

}  // namespace

luabind::RegistrationList BindUi::List() {
  return luabind::RegistrationList({
      &BindUi::RegisterEase,
      &BindUi::RegisterObjectPool,
      &BindUi::RegisterRaycastResult,
      &BindUi::RegisterPointerEventData,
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

void BindUi::RegisterRaycastResult(luabind::LuaState& state) {
  using R = engine::RaycastResult;
  state.Engine()
      .Class<R>("RaycastResult")
      .Description("One UI element under a screen point.")
      .Field("gameObject", &R::gameObject)
      .Field("sortingOrder", &R::sortingOrder)
      .Field("depth", &R::depth)
      .Field("screenPosition", &R::screenPosition)
      .Property("isValid", &R::IsValid);
}

void BindUi::RegisterPointerEventData(luabind::LuaState& state) {
  using P = PointerEventData;
  state.Engine()
      .Class<P>("PointerEventData")
      .Description("What a pointer is doing, as the UI event handlers hear it.")
      .Constructor<>()
      .Field("pointerId", &P::pointerId)
      .Field("position", &P::position)
      .Field("delta", &P::delta)
      .Field("pressPosition", &P::pressPosition)
      .Field("scrollDelta", &P::scrollDelta)
      .Field("clickCount", &P::clickCount)
      .Field("clickTime", &P::clickTime)
      .Field("dragging", &P::dragging)
      .Field("eligibleForClick", &P::eligibleForClick)
      .Field("used", &P::used)
      .Field("pointerEnter", &P::pointerEnter)
      .Field("pointerPress", &P::pointerPress)
      .Field("rawPointerPress", &P::rawPointerPress)
      .Field("pointerDrag", &P::pointerDrag)
      .Field("pointerCurrentRaycast", &P::pointerCurrentRaycast)
      .Field("pointerPressRaycast", &P::pointerPressRaycast);
}

void BindUi::RegisterEventListener(luabind::LuaState& state) {
  using L = EventListener;
  UiBehaviours::Register();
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
  auto builder = state.Vesk().Class<L, engine::Behaviour>("DragEventListener");
  builder.Description("Hands an element's drag begin, drag and drag end to script functions.");
  AddTargetGets(builder);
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
  state.Vesk()
      .Class<B, engine::Behaviour>("UIButton")
      .Description("Switches its image to a grey, light or dark look.")
      .Property("mGray", &B::mGray)
      .Method("SetGray", &B::SetGray, {"gray"})
      .Method("SetUIEffect", [](B& b, UIEffectType type) { b.SetUIEffect(type); }, {"type"})
      .Method("SetUIEffect", [](B& b, std::int32_t type) { b.SetUIEffect(type); }, {"type"});
}

}  // namespace vesk
