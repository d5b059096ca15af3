/*
 * Closes an open bundle on behalf of its holder, turning a failed unload into a log line; an entry
 * without a bundle is left alone.
 */
#include "vesk/assets/LoadedAssetBundle.h"

#include <exception>

#include "engine/core/Console.h"
#include "engine/core/Formatter.h"

namespace vesk {

void LoadedAssetBundle::Dispose(bool unloadAllLoadedObjects) {
  if (!m_AssetBundle) return;
  try {
    m_AssetBundle->Unload(unloadAllLoadedObjects);
  } catch (const std::exception& e) {
    engine::Console::Error(
        engine::Formatter::Format("error:{0}, ab:{1}", {std::string(e.what()), m_AssetBundleName}));
  }
}

}  // namespace vesk
