/*
 * Opens a zip archive as a bundle and hands out the bytes of its entries. OpenFile and OpenMemory
 * differ in how they obtain the libzip handle; both end in Finish, which parses the index and
 * looks up the zip position of each asset listed there. ReadAsset then goes from asset index to
 * zip position to bytes without another name lookup. An archive that cannot serve as a bundle
 * comes back as nullptr, while a failed read of an asset throws.
 */
#include "engine/assets/BundleArchive.h"

#include <zip.h>

#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/platform/ApplicationPackage.h"

namespace engine {
namespace {

constexpr std::string_view kFilePrefix = "file://";
// An index beyond this is not one this engine wrote.
constexpr zip_uint64_t kMaxIndexSize = 64 * 1024 * 1024;

// zip_discard rather than zip_close: the archive is only read, so there is nothing to write back,
// and zip_discard cannot fail and leave the handle open.
struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

// Returns the entry whole or throws std::runtime_error. The limit is compared with the size the
// archive declares, before that much memory is allocated.
std::vector<std::uint8_t> ReadEntry(zip_t* archive, zip_uint64_t index, zip_uint64_t limit) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
    throw std::runtime_error(std::string("cannot read the entry: ") + zip_strerror(archive));
  }
  if (stat.size > limit) throw std::runtime_error("the entry is too large");
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive, index, 0),
                                                          &zip_fclose);
  if (!file) {
    throw std::runtime_error(std::string("cannot open the entry: ") + zip_strerror(archive));
  }
  std::vector<std::uint8_t> bytes(stat.size);
  zip_uint64_t total = 0;
  // zip_fread may deliver fewer bytes than asked for, so reads are added up until the declared
  // size is reached. A 0 before that means the data ends early.
  while (total < stat.size) {
    const zip_int64_t read = zip_fread(file.get(), bytes.data() + total, stat.size - total);
    if (read <= 0) {
      throw std::runtime_error(std::string("damaged entry: ") +
                               zip_error_strerror(zip_file_get_error(file.get())));
    }
    total += static_cast<zip_uint64_t>(read);
  }
  // Reading past the end makes libzip compare the checksum.
  std::uint8_t probe = 0;
  if (zip_fread(file.get(), &probe, 1) != 0) {
    throw std::runtime_error(std::string("damaged entry: ") +
                             zip_error_strerror(zip_file_get_error(file.get())));
  }
  return bytes;
}

}  // namespace

struct BundleArchive::Impl {
  // Must stay declared before the archive: members are destroyed in reverse order, and libzip
  // reads from this buffer without copying it until the archive is discarded.
  std::vector<std::uint8_t> memory;  // the bytes of a bundle opened from memory
  std::unique_ptr<zip_t, ArchiveCloser> archive;
  BundleIndex index;
  std::vector<zip_uint64_t> entries;  // zip index of each asset
};

BundleArchive::BundleArchive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

BundleArchive::~BundleArchive() = default;

std::unique_ptr<BundleArchive> BundleArchive::OpenFile(std::string_view address) {
  // zip_open needs a plain file path, so a bundle inside the package is read into memory first.
  if (ApplicationPackage::IsJarAddress(address)) {
    auto bytes = ApplicationPackage::ReadFile(address);
    return bytes ? OpenMemory(std::move(*bytes)) : nullptr;
  }
  if (address.starts_with(kFilePrefix)) address.remove_prefix(kFilePrefix.size());
  auto impl = std::make_unique<Impl>();
  const std::string path(address);
  impl->archive.reset(zip_open(path.c_str(), ZIP_RDONLY, nullptr));
  return Finish(std::move(impl));
}

std::unique_ptr<BundleArchive> BundleArchive::OpenMemory(std::vector<std::uint8_t> bytes) {
  auto impl = std::make_unique<Impl>();
  impl->memory = std::move(bytes);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source =
      zip_source_buffer_create(impl->memory.data(), impl->memory.size(), 0, &error);
  if (source != nullptr) {
    impl->archive.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
    // The archive takes over the source only when opening succeeds; after a failure it still has
    // to be freed here.
    if (!impl->archive) zip_source_free(source);
  }
  zip_error_fini(&error);
  return Finish(std::move(impl));
}

std::unique_ptr<BundleArchive> BundleArchive::Finish(std::unique_ptr<Impl> impl) {
  if (!impl->archive) return nullptr;
  zip_t* archive = impl->archive.get();
  const std::string indexName(BundleIndex::kEntryName);
  const zip_int64_t indexEntry = zip_name_locate(archive, indexName.c_str(), 0);
  if (indexEntry < 0) return nullptr;
  try {
    auto text = ReadEntry(archive, static_cast<zip_uint64_t>(indexEntry), kMaxIndexSize);
    impl->index = BundleIndex::Parse(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  } catch (const std::runtime_error&) {
    return nullptr;
  }
  // The views point into impl->index.assets, which does not change while the set lives. A type and
  // name listed twice rejects the bundle; one name under two types is accepted.
  std::set<std::pair<std::string_view, std::string_view>> seen;
  impl->entries.reserve(impl->index.assets.size());
  for (const BundleIndex::Asset& asset : impl->index.assets) {
    if (!seen.emplace(asset.type, asset.name).second) return nullptr;
    const std::string entry = BundleIndex::EntryName(asset.type, asset.name);
    const zip_int64_t found = zip_name_locate(archive, entry.c_str(), 0);
    if (found < 0) return nullptr;
    impl->entries.push_back(static_cast<zip_uint64_t>(found));
  }
  return std::unique_ptr<BundleArchive>(new BundleArchive(std::move(impl)));
}

const BundleIndex& BundleArchive::Index() const { return impl_->index; }

std::vector<std::uint8_t> BundleArchive::ReadAsset(std::size_t assetIndex) {
  // Unlike the index, an asset has no size limit. An assetIndex outside the index makes at() throw
  // std::out_of_range.
  return ReadEntry(impl_->archive.get(), impl_->entries.at(assetIndex), ZIP_UINT64_MAX);
}

}  // namespace engine
