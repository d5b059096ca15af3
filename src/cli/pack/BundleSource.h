#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/pack/ContentFile.h"
#include "cli/pack/PackedAsset.h"

namespace vesk::pack {

// The assets of one bundle folder of the content, read and checked file by
// file (see ContentFile for what each file packs as). A folder named
// "atlas.hd" is the variant "hd" of the bundle "atlas"; "ui.zpk" is an
// ordinary bundle.
class BundleSource {
 public:
  // Throws PackError naming the file and the reason. `fileDone` is called
  // once per file read.
  static BundleSource Read(const std::filesystem::path& contentRoot,
                           const std::filesystem::path& folder, std::string bundleName,
                           const std::function<void()>& fileDone);

  const std::string& Name() const { return name_; }
  const std::string& Variant() const { return variant_; }
  // The name before its first ".": what variants of one bundle share.
  std::string BaseName() const;
  const std::filesystem::path& Folder() const { return folder_; }
  const std::vector<PackedAsset>& Assets() const { return assets_; }
  // The assets of that name whose type matches ("Object": any).
  std::vector<const PackedAsset*> Find(std::string_view name, std::string_view type) const;

  static std::string VariantOf(std::string_view bundleName);

 private:
  void ReadFile(const std::filesystem::path& file, const ContentFile& kind);
  void ReadImage(const std::filesystem::path& file, const ContentFile& kind);
  void Add(PackedAsset asset);

  std::string name_;
  std::string variant_;
  std::filesystem::path root_;
  std::filesystem::path folder_;  // relative to the content folder
  std::vector<PackedAsset> assets_;
};

}  // namespace vesk::pack
