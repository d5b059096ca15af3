#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class DataFields;

// What the manifest bundle knows of every bundle of a build: its variant,
// its direct dependencies and a hash of its content. Stored as JSON:
//   {"bundles": [{"name": "ui.zpk", "variant": "", "hash": "…",
//                 "dependencies": ["atlasitem.zpk"]}]}
class AssetBundleManifest final : public Object {
 public:
  static constexpr std::string_view kAssetName = "AssetBundleManifest";

  struct Bundle {
    std::string name;
    std::string variant;
    std::string hash;
    std::vector<std::string> dependencies;
  };

  // Throws std::runtime_error for a bundle listed twice, a dependency on a
  // bundle the manifest does not list, or a cycle of dependencies.
  AssetBundleManifest(std::string name, std::vector<Bundle> bundles);
  static std::unique_ptr<AssetBundleManifest> FromFields(std::string name,
                                                         const DataFields& fields);

  // In the order listed.
  std::vector<std::string> GetAllAssetBundles() const;
  std::vector<std::string> GetAllAssetBundlesWithVariant() const;
  std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
  // Direct and indirect dependencies, each once: depth first, in the order
  // the dependencies are listed. Empty for a bundle not listed.
  std::vector<std::string> GetAllDependencies(std::string_view bundle) const;
  std::string GetAssetBundleHash(std::string_view bundle) const;

  std::string ToJson() const;

 private:
  const Bundle* Find(std::string_view bundle) const;
  void Check() const;
  void CollectDependencies(const Bundle& bundle, std::vector<std::string>& found) const;

  std::vector<Bundle> bundles_;
  std::map<std::string, std::size_t, std::less<>> byName_;
};

}  // namespace engine
