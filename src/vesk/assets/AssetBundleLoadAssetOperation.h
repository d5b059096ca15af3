#pragma once

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "vesk/assets/AssetBundleLoadOperation.h"

namespace vesk {

// An operation that ends with an asset.
class AssetBundleLoadAssetOperation : public AssetBundleLoadOperation {
 public:
  // The asset once done, else nothing.
  virtual engine::Ref<engine::Object> GetAsset() const = 0;
  // A new copy of the object template once done, tagged with a reference to
  // its bundle; nothing otherwise.
  virtual engine::SceneObject* GetSceneObject() = 0;
};

}  // namespace vesk
