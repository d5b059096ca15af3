#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetTypes.h"
#include "engine/scene/Ref.h"

namespace engine {

class AssetBundle;

// The application's built-in resources: the read-only bundle
// "resources.zpk" in the application folder (Application::DataPath()), which
// the host's code loads by name, such as the key data asset of the script
// cipher. The bundle opens on first use, and its scenes ("start") can then be
// loaded by name. Main thread only.
class Resources {
 public:
  static constexpr std::string_view kFileName = "resources.zpk";
  // The name the packing tool gives the bundle; content bundles may not
  // take it.
  static constexpr std::string_view kBundleName = "resources";

  // Nothing when the application has no such resource.
  static Ref<Object> Load(std::string_view name, std::string_view type = AssetTypes::kObject);
  template <typename T>
  static Ref<T> Load(std::string_view name, std::string_view type) {
    return Load(name, type).template As<T>();
  }
  static std::vector<Ref<Object>> LoadAll(std::string_view type);
  // Opens the bundle if it is not open yet; false when the application has
  // none.
  static bool Open();
  // Closes the bundle, destroying what was loaded from it (a new
  // application folder, or the end of a test).
  static void Close();

 private:
  static Ref<AssetBundle> Bundle();
};

}  // namespace engine
