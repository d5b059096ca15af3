#pragma once

#include <cstdint>
#include <string_view>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "vesk/io/IButtonLook.h"
#include "vesk/ui/UIEffectType.h"

namespace vesk {

// Switches the image on its object to a grey, light or dark look: the image
// gets its own material on the shader "UIButton" of "shader.zpk" the first
// time (while it still draws with "UI/Default"), whose "_type" picks the
// look. While grey is on, only the grey look applies. Without the shader
// bundle the image keeps its material and look. Main thread only.
class UIButton final : public engine::Behaviour, public IButtonLook {
 public:
  static constexpr std::string_view kShaderBundle = "shader.zpk";
  static constexpr std::string_view kShaderName = "UIButton";

  void SetGray(bool gray) override;
  void SetUIEffect(std::int32_t type) override;
  void SetUIEffect(UIEffectType type) { SetUIEffect(static_cast<std::int32_t>(type)); }

  engine::Image* mImage() const { return image_.Get(); }
  bool mGray() const { return gray_; }

 protected:
  void Awake() override;

 private:
  void Apply(std::int32_t type);
  // The image's own effect material, made when it still has the default.
  bool EnsureEffectMaterial(engine::Image& image);

  engine::Ref<engine::Image> image_;
  bool gray_ = false;
};

}  // namespace vesk
