#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/BundleIndex.h"

namespace engine {

// The zip archive behind an open bundle: its index and the bytes of its
// entries. Opening checks that the archive has an index and that every entry
// the index names is there. One thread at a time.
class BundleArchive {
 public:
  // A file path, a "file://" address or a "jar:file://<zip>!/<entry>"
  // address inside the application package. Nothing when the address names
  // no bundle: missing, not a zip archive, damaged, without an index or with
  // an index naming a missing entry.
  static std::unique_ptr<BundleArchive> OpenFile(std::string_view address);
  static std::unique_ptr<BundleArchive> OpenMemory(std::vector<std::uint8_t> bytes);

  ~BundleArchive();
  BundleArchive(const BundleArchive&) = delete;
  BundleArchive& operator=(const BundleArchive&) = delete;

  const BundleIndex& Index() const;
  // The stored bytes of the index's asset at `assetIndex`. Throws
  // std::runtime_error for an entry that cannot be read whole (damaged data
  // or a checksum that does not match).
  std::vector<std::uint8_t> ReadAsset(std::size_t assetIndex);

 private:
  struct Impl;
  explicit BundleArchive(std::unique_ptr<Impl> impl);
  static std::unique_ptr<BundleArchive> Finish(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
