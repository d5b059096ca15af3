#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/BundleIndex.h"

namespace vesk::pack {

// Writes one ".zpk" bundle: the index and one entry per asset, in a stable
// order (assets by name, then type) with fixed time stamps, so the same
// assets always give the same bytes. Images and sounds are stored as they
// are, everything else deflated.
class BundleWriter {
 public:
  explicit BundleWriter(std::string bundleName, std::string variant = {});

  void AddDependency(std::string bundleName);
  // Throws std::invalid_argument for an asset of that type and name already
  // added, or a name the index cannot hold.
  void AddAsset(std::string type, std::string name, std::vector<std::uint8_t> bytes);
  void AddAsset(std::string type, std::string name, std::string_view text);

  const std::string& Name() const { return index_.name; }
  const engine::BundleIndex& Index() const { return index_; }

  // Writes the archive through a temporary file beside it; throws
  // std::runtime_error when it cannot be written.
  void Write(const std::filesystem::path& file) const;

 private:
  struct Asset {
    std::string type;
    std::string name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<const Asset*> Ordered() const;
  engine::BundleIndex OrderedIndex(const std::vector<const Asset*>& assets) const;

  engine::BundleIndex index_;
  std::vector<Asset> assets_;
};

}  // namespace vesk::pack
