/*
 * Keeps one shared reference to the resource bundle, which the loading calls fill on first use and
 * Close empties again, so that a later call reopens the file.
 */
#include "engine/assets/Resources.h"

#include "engine/assets/AssetBundle.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {

Ref<AssetBundle>& OpenBundle() {
  // Allocated once and not deleted, so no destructor runs on the reference during program exit.
  static Ref<AssetBundle>* bundle = new Ref<AssetBundle>();
  return *bundle;
}

}  // namespace

Ref<AssetBundle> Resources::Bundle() {
  Ref<AssetBundle>& bundle = OpenBundle();
  // A load that gave nothing leaves the reference empty, so the next call tries the file again.
  if (!bundle) {
    bundle = AssetBundle::LoadFromFile(Application::DataPath() + "/" + std::string(kFileName));
  }
  return bundle;
}

Ref<Object> Resources::Load(std::string_view name, std::string_view type) {
  Ref<AssetBundle> bundle = Bundle();
  return bundle ? bundle->LoadAsset(name, type) : Ref<Object>();
}

std::vector<Ref<Object>> Resources::LoadAll(std::string_view type) {
  Ref<AssetBundle> bundle = Bundle();
  return bundle ? bundle->LoadAllAssets(type) : std::vector<Ref<Object>>();
}

bool Resources::Open() { return static_cast<bool>(Bundle()); }

void Resources::Close() {
  Ref<AssetBundle>& bundle = OpenBundle();
  if (bundle) bundle->Unload(true);
  bundle = nullptr;
}

}  // namespace engine
