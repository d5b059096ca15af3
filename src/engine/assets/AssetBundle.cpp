/*
 * Opens bundle archives, loads their assets on demand and closes them again. One shared state owns
 * the open bundles, while callers hold Ref handles. A request by name goes through FindAsset to
 * LoadAt, which returns the cached object or has LoadNow run the type's loader; references met by
 * the loader come back through BundleResolver into LoadAsset. The shared loading stack follows
 * this recursion to find cycles and to decide where a failure is logged. The state has no lock, so
 * calls must not overlap between threads.
 */
#include "engine/assets/AssetBundle.h"

#include <algorithm>
#include <exception>
#include <map>
#include <stdexcept>
#include <utility>

#include "engine/assets/AssetBundleCreateRequest.h"
#include "engine/assets/AssetBundleRequest.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/assets/AssetResolver.h"
#include "engine/assets/SceneAsset.h"
#include "engine/core/Console.h"
#include "engine/scene/SceneGraph.h"
#include "engine/scene/SceneManager.h"

namespace engine {
namespace {

// The bundle and index identify the asset when looking for a cycle; the label serves only the
// message.
struct LoadingAsset {
  const AssetBundle* bundle;
  std::size_t index;
  std::string label;
};

struct BundleState {
  std::vector<std::unique_ptr<AssetBundle>> open;
  // Assets of bundles closed without destroying them: kept for their users.
  std::vector<std::unique_ptr<Object>> kept;
  // The assets being loaded, outermost first: a reference back to one of
  // them is a cycle.
  std::vector<LoadingAsset> loading;
  // Maps a scene path to the bundle that registered it last, so that closing another bundle with
  // the same path leaves that registration alone.
  std::map<std::string, const AssetBundle*, std::less<>> sceneOwners;
};

BundleState& State() {
  // Allocated once and never deleted, so it stays usable while other static objects are being
  // destroyed at exit.
  static BundleState* state = new BundleState();
  return *state;
}

// Keeps the loading stack balanced when a loader throws. An entry left behind would make a later
// load of that asset look like a cycle and hide that a load is outermost.
class LoadingScope {
 public:
  explicit LoadingScope(LoadingAsset asset) { State().loading.push_back(std::move(asset)); }
  ~LoadingScope() { State().loading.pop_back(); }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;
};

// References without a bundle name stay in the bundle; others go to the
// open bundle of that name, and resolve to nothing when it is not open.
class BundleResolver final : public AssetResolver {
 public:
  explicit BundleResolver(AssetBundle& bundle) : bundle_(bundle) {}

  Ref<Object> Resolve(const AssetReference& reference) override {
    Ref<AssetBundle> target = reference.bundle.empty() || reference.bundle == bundle_.Name()
                                  ? Ref<AssetBundle>(&bundle_)
                                  : AssetBundle::FindLoaded(reference.bundle);
    // An asset the target does not contain gives an empty reference, but one that fails to load
    // throws, since this load is nested in another.
    return target ? target->LoadAsset(reference.asset, reference.type) : Ref<Object>();
  }

 private:
  AssetBundle& bundle_;
};

// Starts at the first occurrence, not at the outermost asset: with A, B, C loading and B requested
// again, `from` is 1 and the text is "reference cycle: B -> C -> B".
std::string CycleText(const std::vector<LoadingAsset>& loading, std::size_t from,
                      const std::string& again) {
  std::string text = "reference cycle: ";
  for (std::size_t i = from; i < loading.size(); ++i) text += loading[i].label + " -> ";
  return text + again;
}

}  // namespace

// loaded_ runs parallel to the index's assets, one slot each, empty until first use. A name may
// belong to several assets of different types, so byName_ keeps a list of positions in ascending
// order.
AssetBundle::AssetBundle(std::unique_ptr<BundleArchive> archive)
    : Object(archive->Index().name), archive_(std::move(archive)) {
  const auto& assets = archive_->Index().assets;
  loaded_.resize(assets.size());
  for (std::size_t i = 0; i < assets.size(); ++i) byName_[assets[i].name].push_back(i);
}

Ref<AssetBundle> AssetBundle::LoadFromFile(std::string_view path) {
  return Open(BundleArchive::OpenFile(path));
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(std::string_view path) {
  auto request =
      std::shared_ptr<AssetBundleCreateRequest>(new AssetBundleCreateRequest(std::string(path)));
  AssetBundleCreateRequest::Start(request);
  return request;
}

Ref<AssetBundle> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes) {
  return Open(BundleArchive::OpenMemory(std::move(bytes)));
}

Ref<AssetBundle> AssetBundle::Open(std::unique_ptr<BundleArchive> archive) {
  if (!archive) return {};
  const std::string& name = archive->Index().name;
  // Names must be unique among open bundles, because references between bundles are resolved by
  // name alone.
  if (FindLoaded(name)) {
    Console::Error("The asset bundle '" + name +
                   "' cannot be opened: a bundle of that name is already open.");
    return {};
  }
  auto bundle = std::unique_ptr<AssetBundle>(new AssetBundle(std::move(archive)));
  AssetBundle* opened = bundle.get();
  State().open.push_back(std::move(bundle));
  opened->RegisterScenes();
  return Ref<AssetBundle>(opened);
}

std::vector<Ref<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
  std::vector<Ref<AssetBundle>> bundles;
  for (const auto& bundle : State().open) bundles.emplace_back(bundle.get());
  return bundles;
}

Ref<AssetBundle> AssetBundle::FindLoaded(std::string_view bundleName) {
  for (const auto& bundle : State().open) {
    if (bundle->Name() == bundleName) return Ref<AssetBundle>(bundle.get());
  }
  return {};
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
  // Walks a copy of the list, since each Unload erases its bundle from the open list.
  for (const Ref<AssetBundle>& bundle : GetAllLoadedAssetBundles()) {
    if (bundle) bundle->Unload(unloadAllObjects);
  }
}

const std::string& AssetBundle::Variant() const { return archive_->Index().variant; }

const std::vector<std::string>& AssetBundle::GetDirectDependencies() const {
  return archive_->Index().dependencies;
}

bool AssetBundle::Contains(std::string_view assetName) const {
  return byName_.contains(std::string(assetName));
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  for (const BundleIndex::Asset& asset : archive_->Index().assets) {
    // A name shared by assets of several types is listed once, at its first position in the index.
    if (std::find(names.begin(), names.end(), asset.name) == names.end()) {
      names.push_back(asset.name);
    }
  }
  return names;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
  std::vector<std::string> names;
  for (const BundleIndex::Asset& asset : archive_->Index().assets) {
    if (asset.type == AssetTypes::kScene) names.push_back(asset.name);
  }
  return names;
}

std::optional<std::size_t> AssetBundle::FindAsset(std::string_view name,
                                                  std::string_view type) const {
  auto found = byName_.find(std::string(name));
  if (found == byName_.end()) return std::nullopt;
  // Among assets of one name the first in index order whose type matches wins.
  for (std::size_t index : found->second) {
    if (AssetTypes::Matches(type, archive_->Index().assets[index].type)) return index;
  }
  return std::nullopt;
}

Ref<Object> AssetBundle::LoadAsset(std::string_view name, std::string_view type) {
  if (IsDestroyed()) return {};
  auto index = FindAsset(name, type);
  return index ? LoadAt(*index) : Ref<Object>();
}

std::vector<Ref<Object>> AssetBundle::LoadAllAssets(std::string_view type) {
  std::vector<Ref<Object>> assets;
  if (IsDestroyed()) return assets;
  const auto& index = archive_->Index().assets;
  for (std::size_t i = 0; i < index.size(); ++i) {
    if (!AssetTypes::Matches(type, index[i].type)) continue;
    // An asset that fails to load is left out, so the result can be shorter than the number of
    // matching entries.
    if (Ref<Object> asset = LoadAt(i)) assets.push_back(std::move(asset));
  }
  return assets;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name,
                                                                std::string_view type) {
  auto request = std::shared_ptr<AssetBundleRequest>(
      new AssetBundleRequest(Ref<AssetBundle>(this), std::string(name), std::string(type)));
  AssetBundleRequest::Start(request);
  return request;
}

// Nested loads pass their failure up, so the asset the caller asked for
// fails as a whole and the one log line tells the chain.
Ref<Object> AssetBundle::LoadAt(std::size_t index) {
  const std::unique_ptr<Object>& cached = loaded_[index];
  // A cached object that has been destroyed since counts as not loaded and is built afresh.
  if (cached && !cached->IsDestroyed()) return Ref<Object>(cached.get());
  const BundleIndex::Asset& asset = archive_->Index().assets[index];
  const std::string label = "'" + asset.name + "' (" + asset.type + ") of '" + Name() + "'";
  auto& loading = State().loading;
  // Only unfinished assets are on the stack, and finished ones were answered from the cache above,
  // so two assets sharing a third is no cycle. The throw lies outside the try below and reaches
  // the LoadAt of the asset that made the reference.
  for (std::size_t i = 0; i < loading.size(); ++i) {
    if (loading[i].bundle == this && loading[i].index == index) {
      throw std::runtime_error(CycleText(loading, i, label));
    }
  }
  // Must be read before LoadingScope adds this asset, after which the stack is never empty.
  const bool outermost = loading.empty();
  try {
    LoadingScope scope({this, index, label});
    return LoadNow(index);
  } catch (const std::exception& e) {
    // Each nested level puts its label in front. If A refers to B and B has no loader, B throws
    // "B: no loader for the asset type", and A, being outermost, logs "Cannot load the asset A: B:
    // no loader for the asset type" and returns an empty reference.
    if (!outermost) throw std::runtime_error(label + ": " + e.what());
    Console::Error("Cannot load the asset " + label + ": " + e.what());
    return {};
  }
}

Ref<Object> AssetBundle::LoadNow(std::size_t index) {
  const BundleIndex::Asset& asset = archive_->Index().assets[index];
  const AssetLoaders::Loader* loader = AssetLoaders::Find(asset.type);
  if (loader == nullptr) throw std::runtime_error("no loader for the asset type");
  const std::vector<std::uint8_t> bytes = archive_->ReadAsset(index);
  // The resolver and the bytes are locals, so a loader must not keep references to them beyond its
  // call.
  BundleResolver resolver(*this);
  std::unique_ptr<Object> object = (*loader)(AssetSource{asset.name, asset.type, bytes, resolver});
  if (!object) throw std::runtime_error("the loader gave nothing");
  // A filled slot holds a destroyed object here, because LoadAt returns a living one without
  // coming this far.
  if (loaded_[index]) SceneGraph::Bury(std::move(loaded_[index]));
  loaded_[index] = std::move(object);
  return Ref<Object>(loaded_[index].get());
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (IsDestroyed()) return;
  SceneGraph::Scope scope;
  // Comes first, so that the scene builders are withdrawn before the assets are taken from their
  // slots.
  UnregisterScenes();
  BundleState& state = State();
  for (std::unique_ptr<Object>& asset : loaded_) {
    if (!asset) continue;
    // With the flag set the objects are destroyed for their users too; otherwise they move to the
    // kept list and outlive the bundle. Either way the slot ends up empty.
    if (unloadAllLoadedObjects) {
      Object::DestroyImmediate(asset.get());
      SceneGraph::Bury(std::move(asset));
    } else {
      state.kept.push_back(std::move(asset));
    }
  }
  auto self = std::find_if(state.open.begin(), state.open.end(),
                           [this](const auto& bundle) { return bundle.get() == this; });
  // The open list owns this very object. Ownership moves to a local before the erase, which would
  // otherwise delete the bundle while its own method is still running.
  std::unique_ptr<AssetBundle> closed = std::move(*self);
  state.open.erase(self);
  MarkDestroyed();
  SceneGraph::Bury(std::move(closed));
}

void AssetBundle::CheckDestroyable() const {
  // Destroying a bundle directly would skip withdrawing its scenes, dealing with its assets and
  // leaving the open list, so this always throws.
  throw std::logic_error("Cannot destroy the asset bundle '" + Name() +
                         "': unload it with AssetBundle::Unload.");
}

void AssetBundle::RegisterScenes() {
  for (const std::string& scene : GetAllScenePaths()) {
    // When two open bundles hold the same scene path, the one opened later takes over the entry.
    State().sceneOwners[scene] = this;
    // The builder holds a Ref instead of a raw pointer, so it can tell that the bundle is gone and
    // do nothing. The scene asset is loaded when the scene is built, not when the bundle opens.
    SceneManager::RegisterSceneBuilder(scene, [bundle = Ref<AssetBundle>(this), scene](Scene&) {
      if (!bundle) return;
      if (Ref<SceneAsset> level = bundle->LoadAsset<SceneAsset>(scene, AssetTypes::kScene)) {
        level->Build();
      }
    });
  }
}

void AssetBundle::UnregisterScenes() {
  auto& owners = State().sceneOwners;
  for (const std::string& scene : GetAllScenePaths()) {
    auto found = owners.find(scene);
    // If A and then B registered the scene "s", B is the owner: closing A skips "s" here, while
    // closing B removes the entry and its builder.
    if (found == owners.end() || found->second != this) continue;
    owners.erase(found);
    SceneManager::UnregisterSceneBuilder(scene);
  }
}

}  // namespace engine
