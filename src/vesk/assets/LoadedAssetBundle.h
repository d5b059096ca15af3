#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/scene/Ref.h"

namespace vesk {

// One bundle the manager holds open, with its reference count and pin.
// The fields are the ones scripts see.
class LoadedAssetBundle {
 public:
  LoadedAssetBundle(engine::Ref<engine::AssetBundle> assetBundle, std::string assetBundleName,
                    bool needUnloadFlag)
      : m_AssetBundle(std::move(assetBundle)),
        m_AssetBundleName(std::move(assetBundleName)),
        needUnload(needUnloadFlag) {}

  engine::Ref<engine::AssetBundle> m_AssetBundle;
  std::string m_AssetBundleName;
  std::int32_t m_ReferencedCount = 1;
  bool needUnload = true;  // false pins the bundle until a full reset

  // Closes the bundle; with the flag every object loaded from it is
  // destroyed too. A failure is logged, never thrown.
  void Dispose(bool unloadAllLoadedObjects);
};

}  // namespace vesk
