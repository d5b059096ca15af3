/*
 * Gathers assets and dependencies in memory, then writes them as one zip archive with the index as
 * its first entry. Adding keeps the order of the calls; sorting happens in Write, on copies, so
 * the writer itself stays unchanged and can be written again.
 */
#include "cli/pack/BundleWriter.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "cli/pack/FixedTimeStamp.h"
#include "engine/assets/AssetTypes.h"
#include "vesk/io/ZipWriter.h"

namespace vesk::pack {
namespace {

// Already compressed: deflating them again costs time and gains nothing.
bool StoredAsIs(std::string_view type) {
  // Yields level 0 in Write; other types get level 6.
  return type == engine::AssetTypes::kTexture2D || type == engine::AssetTypes::kAudioClip;
}

}  // namespace

BundleWriter::BundleWriter(std::string bundleName, std::string variant) {
  index_.name = std::move(bundleName);
  index_.variant = std::move(variant);
}

// A repeated name is ignored, whereas AddAsset throws on a repeat.
void BundleWriter::AddDependency(std::string bundleName) {
  if (std::find(index_.dependencies.begin(), index_.dependencies.end(), bundleName) ==
      index_.dependencies.end()) {
    index_.dependencies.push_back(std::move(bundleName));
  }
}

void BundleWriter::AddAsset(std::string type, std::string name, std::vector<std::uint8_t> bytes) {
  for (const Asset& asset : assets_) {
    if (asset.type == type && asset.name == name) {
      throw std::invalid_argument("two assets named '" + name + "' of the type " + type);
    }
  }
  // The names are copied here because the last line moves them into assets_.
  index_.assets.push_back({type, name});
  index_.Format();  // refuses names the index cannot hold
  assets_.push_back({std::move(type), std::move(name), std::move(bytes)});
}

void BundleWriter::AddAsset(std::string type, std::string name, std::string_view text) {
  AddAsset(std::move(type), std::move(name), std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The pointers lead into assets_ and are good only until the next AddAsset.
std::vector<const BundleWriter::Asset*> BundleWriter::Ordered() const {
  std::vector<const Asset*> ordered;
  for (const Asset& asset : assets_) ordered.push_back(&asset);
  // AddAsset admits no two assets of equal name and type, so this comparison leaves no ties and
  // the order is fully determined.
  std::sort(ordered.begin(), ordered.end(), [](const Asset* a, const Asset* b) {
    return std::tie(a->name, a->type) < std::tie(b->name, b->type);
  });
  return ordered;
}

// Takes the sorted assets from the caller, so the index lists them in the same order as the
// entries that follow.
engine::BundleIndex BundleWriter::OrderedIndex(const std::vector<const Asset*>& assets) const {
  engine::BundleIndex index = index_;
  std::sort(index.dependencies.begin(), index.dependencies.end());
  index.assets.clear();
  for (const Asset* asset : assets) index.assets.push_back({asset->type, asset->name});
  return index;
}

void BundleWriter::Write(const std::filesystem::path& file) const {
  const auto assets = Ordered();
  const std::string index = OrderedIndex(assets).Format();
  // A bare file name has an empty parent, for which there is no folder to create.
  if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path());
  ZipWriter writer(file);
  writer.AddBytes(engine::BundleIndex::kEntryName, {index.begin(), index.end()},
                  FixedTimeStamp::kValue);
  for (const Asset* asset : assets) {
    // Set anew for each asset, as stored and deflated types can follow one another in name order.
    writer.SetLevel(StoredAsIs(asset->type) ? 0 : 6);
    writer.AddBytes(engine::BundleIndex::EntryName(asset->type, asset->name), asset->bytes,
                    FixedTimeStamp::kValue);
  }
  writer.Finish();
}

}  // namespace vesk::pack
