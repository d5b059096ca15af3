#pragma once

#include <string>

#include "vesk/assets/AssetBundleLoadAssetOperationFull.h"

namespace vesk {

// Loading the manifest "AssetBundleManifest" of the manifest bundle: it
// stays in the manager's list until the manifest is stored (an asset of
// another type stores none).
class AssetBundleLoadManifestOperation final : public AssetBundleLoadAssetOperationFull {
 public:
  using AssetBundleLoadAssetOperationFull::AssetBundleLoadAssetOperationFull;

  bool Update() override;
};

}  // namespace vesk
