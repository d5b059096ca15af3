#include "vesk/ui/BindUi.h"

#include <string>
#include <string_view>
#include <utility>

#include "luabind/LuaState.h"
#include "vesk/ui/Ease.h"
#include "vesk/ui/ObjectPool.h"

namespace vesk {

luabind::RegistrationList BindUi::List() {
  return luabind::RegistrationList({&BindUi::RegisterEase, &BindUi::RegisterObjectPool});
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

}  // namespace vesk
