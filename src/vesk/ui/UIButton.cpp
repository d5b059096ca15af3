/*
 * Sets the look of an image through an integer on its material, first giving the image a material
 * of its own where needed. SetGray and SetUIEffect both pass through Apply, which does nothing
 * without an image or effect material.
 */
#include "vesk/ui/UIButton.h"

#include <memory>

#include "engine/assets/AssetTypes.h"
#include "engine/assets/Shader.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"
#include "vesk/assets/AssetBundleManager.h"

namespace vesk {

void UIButton::Awake() { image_ = GetComponent<engine::Image>(); }

void UIButton::SetGray(bool gray) {
  // Set before Apply, whose grey check would otherwise drop the None that ends the grey look.
  gray_ = gray;
  Apply(static_cast<std::int32_t>(gray ? UIEffectType::Gray : UIEffectType::None));
}

void UIButton::SetUIEffect(std::int32_t type) { Apply(type); }

void UIButton::Apply(std::int32_t type) {
  engine::Image* image = image_.Get();
  if (image == nullptr) return;
  // A look refused here is not remembered; ending grey goes to None.
  if (gray_ && type != static_cast<std::int32_t>(UIEffectType::Gray)) return;
  if (!EnsureEffectMaterial(*image)) return;
  image->GetMaterial()->SetInt(engine::Material::kEffectType, type);
}

// The default material is shared by every graphic, so it is never changed:
// without the shader the look stays as it is.
bool UIButton::EnsureEffectMaterial(engine::Image& image) {
  const std::shared_ptr<engine::Material>& material = image.GetMaterial();
  if (material != engine::Graphic::DefaultMaterial() && material->Program().name != "UI/Default") {
    return true;
  }
  auto shader =
      AssetBundleManager::LoadAsset(kShaderBundle, kShaderName, engine::AssetTypes::kShader)
          .As<engine::Shader>();
  // Nothing is stored on failure, so the next look change tries the load again.
  if (!shader) return false;
  image.SetMaterial(std::make_shared<engine::Material>(shader));
  return true;
}

}  // namespace vesk
