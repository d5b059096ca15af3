#pragma once

#include <string>

#include "engine/scene/Behaviour.h"

namespace vesk {

// On an instance of a bundle's object template: the reference that keeps
// the bundle open, released (destroying the bundle's objects with it) when
// the instance is destroyed.
class AssetBundleReference : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "AssetBundleReference";

  std::string assetBundleName;

  // Adds one when missing and names the bundle.
  static AssetBundleReference& Attach(engine::SceneObject& object, std::string bundleName);

 protected:
  void OnDestroy() override;
};

}  // namespace vesk
