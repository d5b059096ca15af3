/*
 * Collects bundle folders into a map ordered by name, checks them as a whole and writes them out
 * as archives. Read and ReadSingle are the two ways in, and both end in Check, so a tree they
 * return has passed it. Check also fills dependencies_, which Write later puts into the bundles
 * and the manifest. Its steps build on one another: variants are compared, references are
 * resolved, and the cycle searches then rely on what those steps have shown.
 */
#include "cli/pack/BundleTree.h"

#include <algorithm>
#include <set>

#include "cli/pack/BundleWriter.h"
#include "cli/pack/PackError.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AssetTypes.h"
#include "engine/assets/Resources.h"
#include "engine/core/FileIo.h"
#include "vesk/io/MobileUtil.h"

namespace vesk::pack {
namespace {

using engine::AssetReference;
using engine::AssetTypes;

// Read refuses this name at the root of the tree only; "ui/lua.zpk" would pass.
constexpr std::string_view kScriptBundle = "lua.zpk";

// Looks at the last part of the path alone: "v1.2" passes, "v1.2/common" does not.
bool IsBundleFolder(const std::filesystem::path& folder) {
  return folder.filename().string().find('.') != std::string::npos;
}

std::string Label(const std::string& bundle, const std::string& asset) {
  return bundle + "/" + asset;
}

}  // namespace

// A hidden folder is left out with all it holds. The loop keeps the iterator in hand because
// disable_recursion_pending is a call on the iterator, which a range-based for would hide.
std::size_t BundleTree::CountFiles(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(folder);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    if (ContentFile::IsHidden(it->path())) {
      if (it->is_directory()) it.disable_recursion_pending();
    } else if (it->is_regular_file()) {
      ++count;
    }
  }
  return count;
}

BundleTree BundleTree::Read(const std::filesystem::path& contentRoot,
                            const std::filesystem::path& folder, std::string manifestName,
                            const std::function<void()>& fileDone) {
  BundleTree tree;
  tree.folder_ = folder.lexically_relative(contentRoot);
  tree.manifestName_ = std::move(manifestName);
  std::vector<std::filesystem::path> bundleFolders;
  // The walk only gathers the folders; their files are read after sorting, once the whole tree is
  // known to hold no stray files.
  for (auto it = std::filesystem::recursive_directory_iterator(folder);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    const std::filesystem::path& path = it->path();
    if (ContentFile::IsHidden(path)) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_directory() && IsBundleFolder(path)) {
      bundleFolders.push_back(path);
      // What lies inside a bundle folder belongs to that bundle, so a folder with a "." further
      // down must not be taken for a bundle of its own.
      it.disable_recursion_pending();
    } else if (!it->is_directory()) {
      throw PackError(path.lexically_relative(contentRoot),
                      "files belong in a bundle folder (a folder named like ui.zpk)");
    }
  }
  // A directory walk has no set order. Sorting fixes the order of reading, and with it which of
  // several faulty bundles is reported first.
  std::sort(bundleFolders.begin(), bundleFolders.end());
  for (const auto& bundleFolder : bundleFolders) {
    std::string name = bundleFolder.lexically_relative(folder).generic_string();
    const auto relative = bundleFolder.lexically_relative(contentRoot);
    // Bundles are written beside the manifest under their own names. With the manifest "Android",
    // a bundle "Android/ui.zpk" would need a folder where the manifest has to be a file, hence the
    // test of the prefix.
    if (name == tree.manifestName_ || name.starts_with(tree.manifestName_ + "/") ||
        name == kScriptBundle || name == engine::Resources::kFileName) {
      throw PackError(relative, "the name " + name + " is taken by a file vesk pack writes");
    }
    if (name.find_first_of("\t\r\n") != std::string::npos) {
      throw PackError(relative, "a bundle name cannot hold tabs or line breaks");
    }
    tree.bundles_.emplace(name, BundleSource::Read(contentRoot, bundleFolder, name, fileDone));
  }
  tree.Check();
  return tree;
}

BundleTree BundleTree::ReadSingle(const std::filesystem::path& contentRoot,
                                  const std::filesystem::path& folder, std::string bundleName,
                                  std::string fileName, const std::function<void()>& fileDone) {
  BundleTree tree;
  tree.folder_ = folder.lexically_relative(contentRoot);
  tree.singleFile_ = std::move(fileName);
  // The key is copied first because bundleName is moved from within the same call, and C++ does
  // not fix the order in which arguments are evaluated.
  std::string name = bundleName;
  tree.bundles_.emplace(std::move(name),
                        BundleSource::Read(contentRoot, folder, std::move(bundleName), fileDone));
  tree.Check();
  return tree;
}

// Takes exact names only; unlike TargetOf it does not fall back to a variant. The pointer leads
// into the map and lasts no longer than the tree.
const BundleSource* BundleTree::Find(std::string_view bundleName) const {
  auto found = bundles_.find(std::string(bundleName));
  return found == bundles_.end() ? nullptr : &found->second;
}

std::size_t BundleTree::AssetCount() const {
  std::size_t count = 0;
  for (const auto& [name, bundle] : bundles_) count += bundle.Assets().size();
  return count;
}

// CheckVariants comes first because TargetOf may let one variant stand for all of them, which
// works only if they hold the same assets. The loop then resolves each reference and copy, and the
// cycle checks need that result.
void BundleTree::Check() {
  CheckVariants();
  for (const auto& [name, bundle] : bundles_) {
    for (const PackedAsset& asset : bundle.Assets()) {
      for (const AssetReference& reference : asset.references) {
        const PackedAsset& target = CheckReference(bundle, asset, reference);
        // The rectangle may touch the texture's edge but not cross it: in a texture 256 wide, x
        // 200 with width 56 ends at 256 and passes, width 57 is refused. A sprite without a
        // rectangle is not measured.
        if (asset.type == AssetTypes::kSprite && reference.asset == target.name &&
            target.type == AssetTypes::kTexture2D && asset.rect) {
          const engine::Rect& r = *asset.rect;
          if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 ||
              r.x + r.width > static_cast<float>(target.width) ||
              r.y + r.height > static_cast<float>(target.height)) {
            throw PackError(asset.file, "the sprite '" + asset.name +
                                            "' lies outside its texture '" + target.name + "'");
          }
        } else if (asset.type == AssetTypes::kSprite && target.type != AssetTypes::kTexture2D) {
          throw PackError(asset.file,
                          "the texture of the sprite '" + asset.name + "' is not a texture");
        }
      }
      for (const AssetReference& copy : asset.copies) {
        // Copies go through the same lookup as references, so a copy from another bundle also
        // becomes a dependency.
        if (CheckReference(bundle, asset, copy).type != AssetTypes::kSceneObject) {
          throw PackError(asset.file,
                          "copies '" + copy.asset + "', which is not an object template");
        }
      }
    }
  }
  CheckCopyCycles();
  CheckDependencyCycles();
}

const BundleSource* BundleTree::TargetOf(const BundleSource& from,
                                         const AssetReference& reference) const {
  // An empty bundle name means the bundle that holds the reference.
  if (reference.bundle.empty() || reference.bundle == from.Name()) return &from;
  auto exact = bundles_.find(reference.bundle);
  if (exact != bundles_.end()) return &exact->second;
  // A reference to "atlas.zpk" reaches whichever variant of "atlas" is open.
  const std::string base = reference.bundle.substr(0, reference.bundle.find('.'));
  // The map is in name order, so with "atlas.hd" and "atlas.sd" a reference to "atlas.zpk"
  // resolves to "atlas.hd".
  for (const auto& [name, bundle] : bundles_) {
    if (!bundle.Variant().empty() && bundle.BaseName() == base) return &bundle;
  }
  return nullptr;
}

// Resolves a reference to exactly one asset or throws; none and several are both errors. It also
// records the dependency between the bundles, which is why it is not const.
const PackedAsset& BundleTree::CheckReference(const BundleSource& from, const PackedAsset& asset,
                                              const AssetReference& reference) {
  const BundleSource* target = TargetOf(from, reference);
  if (target == nullptr) {
    throw PackError(asset.file, "refers to the bundle '" + reference.bundle +
                                    "', which the content does not hold");
  }
  auto found = target->Find(reference.asset, reference.type);
  if (found.empty()) {
    throw PackError(asset.file, "refers to '" + reference.asset + "' (" + reference.type +
                                    "), which the bundle " + target->Name() + " does not hold");
  }
  if (found.size() > 1) {
    throw PackError(asset.file, "the reference to '" + reference.asset + "' in " + target->Name() +
                                    " fits several assets: give its \"type\"");
  }
  // References within a bundle make no dependency, and a target is noted once however often it is
  // used. The name noted is that of the bundle found, so it may be a variant's name and not the
  // one in the reference.
  if (target != &from) {
    auto& list = dependencies_[from.Name()];
    if (std::find(list.begin(), list.end(), target->Name()) == list.end()) {
      list.push_back(target->Name());
    }
  }
  return *found.front();
}

void BundleTree::CheckVariants() const {
  std::map<std::string, const BundleSource*> first;
  // The plain names are gathered in a pass of their own, so a clash is found whichever of the two
  // bundles comes first in the map.
  std::set<std::string> plain;
  for (const auto& [name, bundle] : bundles_) {
    if (bundle.Variant().empty()) plain.insert(bundle.BaseName());
  }
  for (const auto& [name, bundle] : bundles_) {
    if (bundle.Variant().empty()) continue;
    if (plain.contains(bundle.BaseName())) {
      throw PackError(bundle.Folder(), "the bundle " + bundle.BaseName() +
                                           " has variants, so it cannot also be without one");
    }
    // The first variant met is the measure for the later ones of the same base name. Comparing
    // each with it is enough, since equal sets are equal to one another.
    auto [at, added] = first.emplace(bundle.BaseName(), &bundle);
    if (added) continue;
    auto assetsOf = [](const BundleSource& source) {
      std::set<std::pair<std::string, std::string>> assets;
      // Only type and name count. The contents may differ, and so may the order of the assets.
      for (const PackedAsset& asset : source.Assets()) assets.emplace(asset.type, asset.name);
      return assets;
    };
    if (assetsOf(bundle) != assetsOf(*at->second)) {
      throw PackError(bundle.Folder(), "the variants " + at->second->Name() + " and " +
                                           bundle.Name() + " must hold the same assets");
    }
  }
}

// Walks the copies depth first. `path` holds the assets being visited, from the starting one down,
// and `done` those whose copies are all known to end. Assets are told apart by address, which
// holds because the bundles do not change meanwhile.
void BundleTree::CheckCopyCycles() const {
  struct Step {
    const PackedAsset* asset;
    std::string label;
  };
  std::set<const PackedAsset*> done;
  std::vector<Step> path;
  // A lambda cannot name itself, so it receives itself as `self` in order to recurse.
  auto visit = [&](auto&& self, const BundleSource& bundle, const PackedAsset& asset) -> void {
    if (done.contains(&asset)) return;
    const std::string label = Label(bundle.Name(), asset.name);
    auto onPath = std::find_if(path.begin(), path.end(),
                               [&](const Step& step) { return step.asset == &asset; });
    // If A copies B and B copies A, the path is A, B when A turns up again, and the message ends
    // "ui.zpk/A -> ui.zpk/B -> ui.zpk/A". Steps that merely led to the cycle are left out.
    if (onPath != path.end()) {
      std::string cycle;
      for (auto it = onPath; it != path.end(); ++it) cycle += it->label + " -> ";
      throw PackError(asset.file, "reference cycle: " + cycle + label);
    }
    path.push_back({&asset, label});
    for (const AssetReference& copy : asset.copies) {
      const BundleSource* target = TargetOf(bundle, copy);
      // Neither the pointer nor front() is tested here: Check has already resolved each copy to an
      // object template. Calling this before that loop could dereference null.
      self(self, *target, *target->Find(copy.asset, AssetTypes::kSceneObject).front());
    }
    path.pop_back();
    // Marked only after its copies are finished. Two templates may copy the same third one; the
    // second way there stops at `done` and is no cycle.
    done.insert(&asset);
  };
  for (const auto& [name, bundle] : bundles_) {
    for (const PackedAsset& asset : bundle.Assets()) visit(visit, bundle, asset);
  }
}

// Leaves the search to the manifest's constructor, whose exception is passed on as a PackError for
// the whole folder. The hashes stay empty because nothing has been written yet.
void BundleTree::CheckDependencyCycles() const {
  std::vector<engine::AssetBundleManifest::Bundle> list;
  for (const auto& [name, bundle] : bundles_) {
    auto found = dependencies_.find(name);
    list.push_back({name, bundle.Variant(), "",
                    found == dependencies_.end() ? std::vector<std::string>() : found->second});
  }
  try {
    engine::AssetBundleManifest check("", std::move(list));
  } catch (const std::runtime_error& e) {
    throw PackError(folder_, e.what());
  }
}

std::vector<std::string> BundleTree::Write(const std::filesystem::path& out) const {
  std::vector<std::string> written;
  std::vector<engine::AssetBundleManifest::Bundle> list;
  for (const auto& [name, bundle] : bundles_) {
    BundleWriter writer(name, bundle.Variant());
    auto found = dependencies_.find(name);
    std::vector<std::string> dependencies;
    if (found != dependencies_.end()) dependencies = found->second;
    // Dependencies were noted in the order the references came up; sorting frees the output from
    // that order.
    std::sort(dependencies.begin(), dependencies.end());
    for (const std::string& dependency : dependencies) writer.AddDependency(dependency);
    for (const PackedAsset& asset : bundle.Assets()) {
      writer.AddAsset(asset.type, asset.name, asset.bytes);
    }
    const auto file = out / (singleFile_.empty() ? name : singleFile_);
    writer.Write(file);
    // The hash is taken from the finished file, so it has to follow the write.
    list.push_back({name, bundle.Variant(), MobileUtil::GenMD5(*engine::FileIo::ReadBytes(file)),
                    dependencies});
    written.push_back(singleFile_.empty() ? name : singleFile_);
  }
  // A single bundle gets no manifest, so the list gathered above is dropped.
  if (!singleFile_.empty()) return written;
  engine::AssetBundleManifest manifest(manifestName_, std::move(list));
  BundleWriter writer(manifestName_);
  writer.AddAsset(std::string(AssetTypes::kAssetBundleManifest),
                  std::string(engine::AssetBundleManifest::kAssetName), manifest.ToJson());
  writer.Write(out / manifestName_);
  written.push_back(manifestName_);
  return written;
}

}  // namespace vesk::pack
