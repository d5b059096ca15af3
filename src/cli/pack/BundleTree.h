#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cli/pack/BundleSource.h"

namespace vesk::pack {

// The bundles of one folder of the content (the "/" folder of the client,
// or one language folder): every folder below it whose name holds a "." is
// a bundle, named by its path ("bootstrap/bootstrap.zpk"). Checking works
// out the dependencies from the references between bundles and refuses
// references to nothing, reference cycles, cyclic dependencies and variants
// that differ.
class BundleTree {
 public:
  // Throws PackError naming the file and the reason.
  static BundleTree Read(const std::filesystem::path& contentRoot,
                         const std::filesystem::path& folder, std::string manifestName,
                         const std::function<void()>& fileDone);
  // One folder packed as one bundle (the application's built-in resources),
  // written to `fileName`, without a manifest.
  static BundleTree ReadSingle(const std::filesystem::path& contentRoot,
                               const std::filesystem::path& folder, std::string bundleName,
                               std::string fileName, const std::function<void()>& fileDone);
  // The number of files Read goes through.
  static std::size_t CountFiles(const std::filesystem::path& folder);

  const std::string& ManifestName() const { return manifestName_; }
  const std::map<std::string, BundleSource>& Bundles() const { return bundles_; }
  std::size_t AssetCount() const;

  const BundleSource* Find(std::string_view bundleName) const;

  // Writes every bundle and the manifest bundle below `out`; returns the
  // files written, relative to `out`.
  std::vector<std::string> Write(const std::filesystem::path& out) const;

 private:
  void Check();
  const BundleSource* TargetOf(const BundleSource& from,
                               const engine::AssetReference& reference) const;
  const PackedAsset& CheckReference(const BundleSource& from, const PackedAsset& asset,
                                    const engine::AssetReference& reference);
  void CheckVariants() const;
  void CheckCopyCycles() const;
  void CheckDependencyCycles() const;

  std::filesystem::path folder_;  // relative to the content folder
  std::string manifestName_;
  std::string singleFile_;
  std::map<std::string, BundleSource> bundles_;
  std::map<std::string, std::vector<std::string>> dependencies_;
};

}  // namespace vesk::pack
