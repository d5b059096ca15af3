/*
 * Opens, counts and closes asset bundles and loads assets, scenes and the manifest from them. The
 * bookkeeping sits in one shared ManagerState, while the component supplies the per-frame Update
 * and the tasks for level changes and restarts. Synchronous calls open the file at once;
 * asynchronous ones queue an operation that Update steps until it needs no more, after which an
 * opened bundle moves into the loaded map. Initialize has to run first, as it creates the
 * component and starts loading the manifest, without which names are not remapped and dependencies
 * are not opened.
 */
#include "vesk/assets/AssetBundleManager.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Console.h"
#include "engine/core/FileIo.h"
#include "engine/core/Formatter.h"
#include "engine/platform/ApplicationPackage.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/WaitForEndOfFrame.h"
#include "vesk/assets/AssetBundleLoadFromFileAsyncOperation.h"
#include "vesk/assets/AssetBundleLoadLevelOperation.h"
#include "vesk/assets/AssetBundleLoadManifestOperation.h"
#include "vesk/assets/AssetBundleReference.h"
#include "vesk/assets/Xxtea.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/PathUtil.h"
#include "vesk/startup/GameConfig.h"
#include "vesk/support/VeskDebug.h"
#include "vesk/ui/language/AbLanguageManager.h"

namespace vesk {
namespace {

// One below kWorstRank, so a candidate whose variant is not active still beats the starting rank
// and can be chosen when nothing better turns up.
constexpr std::int32_t kNoVariantRank = 2147483646;
constexpr std::int32_t kWorstRank = 2147483647;

// Bundles are looked up here by exact name, so a caller has to use the same name, variant
// included, for opening and for closing.
struct ManagerState {
  engine::Ref<engine::AssetBundleManifest> manifest;
  std::map<std::string, std::shared_ptr<LoadedAssetBundle>, std::less<>> loaded;
  std::vector<std::shared_ptr<AssetBundleLoadOperation>> inProgress;
  std::vector<std::string> downloading;
  std::map<std::string, std::string, std::less<>> downloadingErrors;
  // Recorded by LoadDependencies; GetLoadedAssetBundle holds a bundle back until each name listed
  // for it is loaded.
  std::map<std::string, std::vector<std::string>, std::less<>> dependencies;
  std::vector<std::string> activeVariants;
  engine::Ref<AssetBundleManager> instance;
  std::function<void()> restartHook;
};

ManagerState& State() {
  static ManagerState* state = new ManagerState();
  return *state;
}

// Text without the separator, even empty text, gives one piece, so element 0 can be read without a
// check. "ui.hd" gives "ui" and "hd".
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  for (;;) {
    auto at = text.find(separator);
    pieces.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

// The language folder without its slashes: "/zh/" is "zh".
std::string ChineseManifestName() {
  std::string folder = AbLanguageManager::GetLanguageDir(AbLanguageManager::Chinese);
  std::erase(folder, '/');
  return folder;
}

}  // namespace

std::shared_ptr<AssetBundleLoadAssetOperation> AssetBundleManager::Initialize() {
  // Without this LoadManifest would find a manifest bundle that is already open and return it
  // instead of reading the file again.
  UnloadAllAssetBundle();
  return Initialize(GameConfig::localConfig().openLocalization() ? ChineseManifestName()
                                                                 : std::string(PathUtil::Platform));
}

AssetBundleManager* AssetBundleManager::EnsureInstance() {
  engine::ComponentRegistry::RegisterComponent<AssetBundleManager>(kClassName);
  engine::SceneObject* object = engine::SceneObject::Find("/AssetBundleManager");
  if (object == nullptr) {
    object = engine::SceneObject::Create("AssetBundleManager");
    // LevelSequence replaces the loaded scenes, and the object running it has to survive that.
    engine::SceneObject::DontDestroyOnLoad(*object);
  }
  auto* manager = object->GetComponent<AssetBundleManager>();
  if (manager == nullptr) manager = object->AddComponent<AssetBundleManager>();
  State().instance = manager;
  return manager;
}

std::shared_ptr<AssetBundleLoadAssetOperation> AssetBundleManager::Initialize(
    std::string_view manifestAssetBundleName) {
  EnsureInstance();
  // The bundle is opened at once, while the manifest inside it loads asynchronously and takes
  // effect only when the operation stores it.
  LoadManifest(manifestAssetBundleName);
  auto operation = std::make_shared<AssetBundleLoadManifestOperation>(
      std::string(manifestAssetBundleName), std::string(kManifestAssetName),
      std::string(engine::AssetTypes::kAssetBundleManifest));
  State().inProgress.push_back(operation);
  return operation;
}

std::shared_ptr<LoadedAssetBundle> AssetBundleManager::LoadAssetBundle(
    std::string_view assetBundleName, bool reference, bool needUnload) {
  return LoadAssetBundleInternal(assetBundleName, reference, false, needUnload);
}

// With needUnload false a release sets the count back to 1 instead of closing the bundle, so an
// atlas opened here stays until UnloadAllAssetBundle.
void AssetBundleManager::LoadAtlas(std::string_view assetBundleName) {
  LoadAssetBundle(assetBundleName, true, false);
}

engine::Ref<engine::Object> AssetBundleManager::LoadAsset(std::string_view assetBundleName,
                                                          std::string_view assetName,
                                                          std::string_view type) {
  return LoadAsset(assetBundleName, assetName, type, true);
}

engine::Ref<engine::Object> AssetBundleManager::LoadAsset(std::string_view assetBundleName,
                                                          std::string_view assetName,
                                                          std::string_view type, bool reference) {
  auto name = RemapVariantName(assetBundleName);
  if (!name) return {};
  auto bundle = LoadAssetBundle(*name, reference, true);
  if (!bundle || !bundle->m_AssetBundle) return {};
  return bundle->m_AssetBundle->LoadAsset(assetName, type);
}

std::optional<std::vector<engine::Ref<engine::Object>>> AssetBundleManager::LoadAllAssets(
    std::string_view assetBundleName, std::string_view type) {
  auto name = RemapVariantName(assetBundleName);
  if (!name) return std::nullopt;
  auto bundle = LoadAssetBundle(*name, true, true);
  if (!bundle || !bundle->m_AssetBundle) return std::nullopt;
  return bundle->m_AssetBundle->LoadAllAssets(type);
}

// The reference names the bundle that was opened (after remapping), so the
// release finds the same entry.
engine::SceneObject* AssetBundleManager::InstantiateSceneObject(std::string_view assetBundleName,
                                                                std::string_view assetName) {
  auto objectTemplate =
      LoadAsset(assetBundleName, assetName, engine::AssetTypes::kSceneObject, true)
          .As<engine::ObjectTemplate>();
  if (!objectTemplate) return nullptr;
  engine::SceneObject* copy = objectTemplate->Instantiate();
  AssetBundleReference::Attach(*copy, RemapVariantName(assetBundleName).value_or(std::string()));
  return copy;
}

std::shared_ptr<AssetBundleLoadAssetOperation> AssetBundleManager::LoadAssetAsync(
    std::string_view assetBundleName, std::string_view assetName, std::string_view type) {
  const std::string name = RemapVariantName(assetBundleName).value_or(std::string());
  // This queues the bundle's open before the asset operation, so a single Update pass can finish
  // the first and start the second.
  LoadAssetBundleAsync(name, true, true);
  auto operation = std::make_shared<AssetBundleLoadAssetOperationFull>(name, std::string(assetName),
                                                                       std::string(type));
  State().inProgress.push_back(operation);
  return operation;
}

void AssetBundleManager::LoadLevel(std::string_view levelName) {
  LoadLevel(std::string(levelName) + ".zpk", levelName);
}

void AssetBundleManager::LoadLevel(std::string_view assetBundleName, std::string_view levelName) {
  LoadLevel(assetBundleName, levelName, nullptr);
}

void AssetBundleManager::LoadLevel(std::string_view assetBundleName, std::string_view levelName,
                                   std::function<void()> completeHandler) {
  AssetBundleManager* manager = State().instance.Get();
  // Without an instance nothing loads and the handler is not called.
  if (manager == nullptr) return;
  manager->LoadLevelEx(assetBundleName, levelName, std::move(completeHandler));
}

void AssetBundleManager::LoadLevelEx(std::string_view assetBundleName, std::string_view levelName,
                                     std::function<void()> callback) {
  loadLevelCallback_ = std::move(callback);
  // The names are copied because the task goes on after this call, when the views may no longer
  // point at anything.
  StartTask(LevelSequence(std::string(assetBundleName), std::string(levelName)));
}

engine::FrameTask AssetBundleManager::LevelSequence(std::string bundle, std::string level) {
  // The old level's bundle is released and the scene "empty" takes over before the new bundle is
  // opened, so the old level can be gone before the new one takes up memory.
  if (!currentLevel_.empty()) UnloadAssetBundle(currentLevel_, true);
  co_await engine::WaitForEndOfFrame();
  engine::SceneManager::LoadScene("empty");
  co_await engine::WaitForEndOfFrame();
  auto operation = LoadLevelAsync(bundle, level);
  // The local operation keeps the object alive, since Update drops it from the list as soon as the
  // scene load has started.
  co_await *operation;
  currentLevel_ = bundle;
  // The slot is emptied before the call, so a callback that starts another level can store its
  // own.
  if (auto callback = std::exchange(loadLevelCallback_, nullptr)) callback();
}

std::shared_ptr<AssetBundleLoadLevelOperation> AssetBundleManager::LoadLevelAsync(
    std::string_view assetBundleName, std::string_view levelName) {
  const std::string name = RemapVariantName(assetBundleName).value_or(std::string());
  // The bundle and its dependencies are opened synchronously here; only the scene load that
  // follows is asynchronous.
  LoadAssetBundle(name, true, true);
  auto operation = std::make_shared<AssetBundleLoadLevelOperation>(name, std::string(levelName));
  State().inProgress.push_back(operation);
  return operation;
}

// Returns null until the recorded dependencies are open as well: with "b" and "c" recorded for "a"
// and only "b" loaded, "a" is not handed out. The waiting operations rely on this to know when
// they may start.
std::shared_ptr<LoadedAssetBundle> AssetBundleManager::GetLoadedAssetBundle(
    std::string_view assetBundleName) {
  ManagerState& state = State();
  auto found = state.loaded.find(assetBundleName);
  if (found == state.loaded.end()) return nullptr;
  auto dependencies = state.dependencies.find(assetBundleName);
  if (dependencies != state.dependencies.end()) {
    for (const std::string& dependency : dependencies->second) {
      if (!state.loaded.contains(dependency)) return nullptr;
    }
  }
  return found->second;
}

// Gives back one reference to this bundle alone; references taken on its dependencies are given
// back through UnloadDependencies.
bool AssetBundleManager::UnloadAssetBundle(std::string_view assetBundleName,
                                           bool unloadAllLoadedObjects, std::string_view) {
  return UnloadAssetBundleInternal(assetBundleName, unloadAllLoadedObjects);
}

bool AssetBundleManager::UnloadAssetBundle(std::string_view assetBundleName,
                                           bool unloadAllLoadedObjects) {
  return UnloadAssetBundle(assetBundleName, unloadAllLoadedObjects, "");
}

void AssetBundleManager::UnloadDependencies(std::string_view assetBundleName,
                                            bool unloadAllLoadedObjects) {
  ManagerState& state = State();
  auto found = state.dependencies.find(assetBundleName);
  if (found == state.dependencies.end()) return;
  // The record is removed before the releases, so a second call does nothing and
  // GetLoadedAssetBundle no longer ties the bundle to these names.
  const std::vector<std::string> dependencies = std::move(found->second);
  state.dependencies.erase(found);
  for (const std::string& dependency : dependencies) {
    UnloadAssetBundleInternal(dependency, unloadAllLoadedObjects);
  }
}

void AssetBundleManager::UnloadAllAssetBundle() {
  ManagerState& state = State();
  std::shared_ptr<LoadedAssetBundle> startup;
  // The map is emptied before any Dispose runs, and kStartupBundle goes back in at the end with
  // its count unchanged. The manifest, active variants, instance and restart hook are left as they
  // are.
  for (auto& [name, bundle] : std::exchange(state.loaded, {})) {
    if (name == kStartupBundle) {
      startup = bundle;
    } else {
      bundle->Dispose(true);
    }
  }
  // Opens still under way are dropped with their operations, so their bundles do not reach the
  // loaded map.
  state.inProgress.clear();
  state.downloading.clear();
  state.downloadingErrors.clear();
  state.dependencies.clear();
  if (startup) state.loaded.emplace(std::string(kStartupBundle), std::move(startup));
}

void AssetBundleManager::ReleaseAllAssets() {
  ManagerState& state = State();
  for (engine::SceneObject* root : engine::SceneManager::ActiveScene().GetRootObjects()) {
    engine::Object::Destroy(root);
  }
  AssetBundleManager* manager = state.instance.Get();
  if (manager != nullptr) {
    engine::SceneObject* own = manager->GetSceneObject();
    for (engine::SceneObject* root : own->GetScene()->GetRootObjects()) {
      // The manager's own object is spared because it still has to run Restart.
      if (root != own) engine::Object::Destroy(root);
    }
  }
  UnloadAllAssetBundle();
  if (manager != nullptr) manager->StartTask(manager->Restart());
}

engine::FrameTask AssetBundleManager::Restart() {
  co_await engine::WaitForEndOfFrame();
  // The hook is copied out first, so it may call SetRestartHook without destroying itself while it
  // runs.
  if (auto hook = State().restartHook) hook();
  // The task belongs to a component of this object, so only a static call may follow.
  engine::Object::DestroyImmediate(GetSceneObject());
  engine::SceneManager::LoadScene("start");
}

const std::vector<std::string>& AssetBundleManager::ActiveVariants() {
  return State().activeVariants;
}

// The order is the preference: RemapVariantName takes the earliest variant for which a bundle
// exists.
void AssetBundleManager::SetActiveVariants(std::vector<std::string> variants) {
  State().activeVariants = std::move(variants);
}

engine::Ref<engine::AssetBundleManifest> AssetBundleManager::AssetBundleManifestObject() {
  return State().manifest;
}

void AssetBundleManager::SetAssetBundleManifestObject(
    engine::Ref<engine::AssetBundleManifest> manifest) {
  State().manifest = std::move(manifest);
}

// Picks the variant of a bundle to open. With active variants "hd" and "sd", and "ui.sd" and
// "ui.hd" in the manifest, a request for "ui.sd" is matched by the part before the first dot, the
// two rank 1 and 0, and "ui.hd" is returned. An empty name gives nothing; a name without a match
// in the manifest comes back unchanged.
std::optional<std::string> AssetBundleManager::RemapVariantName(std::string_view assetBundleName) {
  if (assetBundleName.empty()) return std::nullopt;
  ManagerState& state = State();
  if (!state.manifest) return std::string(assetBundleName);
  const std::vector<std::string> withVariant = state.manifest->GetAllAssetBundlesWithVariant();
  if (withVariant.empty()) return std::string(assetBundleName);
  const std::string base = Split(assetBundleName, '.')[0];
  std::int32_t bestRank = kWorstRank;
  const std::string* chosen = nullptr;
  for (const std::string& candidate : withVariant) {
    const auto pieces = Split(candidate, '.');
    if (pieces[0] != base) continue;
    const std::string variant = pieces.size() > 1 ? pieces[1] : std::string();
    auto at = std::find(state.activeVariants.begin(), state.activeVariants.end(), variant);
    const std::int32_t rank = at == state.activeVariants.end()
                                  ? kNoVariantRank
                                  : static_cast<std::int32_t>(at - state.activeVariants.begin());
    // The strict comparison keeps the first of equal candidates, which decides the case where no
    // variant is active.
    if (rank < bestRank) {
      bestRank = rank;
      chosen = &candidate;
    }
  }
  if (chosen == nullptr) return std::string(assetBundleName);
  if (bestRank == kNoVariantRank) {
    engine::Console::Warning(
        "Ambigious asset bundle variant chosen because there was no matching active variant: " +
        *chosen);
  }
  return *chosen;
}

// Packaged archives may lie inside the application package, which an
// ordinary file read cannot see into.
std::optional<std::vector<std::uint8_t>> AssetBundleManager::DecryptAssetBundle(
    std::string_view strFilePath) {
  try {
    // A missing file gives nothing without a message, while a failed read or an exception from
    // decryption is logged first.
    if (!engine::ApplicationPackage::FileExists(strFilePath)) return std::nullopt;
    auto bytes = engine::ApplicationPackage::ReadFile(strFilePath);
    if (!bytes) throw std::runtime_error("Cannot read " + std::string(strFilePath));
    return Xxtea::Decrypt(*bytes, GameUtil::assetbundleKey());
  } catch (const std::exception& e) {
    engine::Console::Error(e.what());
    return std::nullopt;
  }
}

void AssetBundleManager::SetRestartHook(std::function<void()> hook) {
  State().restartHook = std::move(hook);
}

engine::Ref<AssetBundleManager> AssetBundleManager::Instance() { return State().instance; }

const std::map<std::string, std::string, std::less<>>& AssetBundleManager::DownloadingErrors() {
  return State().downloadingErrors;
}

bool AssetBundleManager::IsDownloading(std::string_view assetBundleName) {
  const auto& downloading = State().downloading;
  return std::find(downloading.begin(), downloading.end(), assetBundleName) != downloading.end();
}

std::size_t AssetBundleManager::InProgressOperationCount() { return State().inProgress.size(); }

void AssetBundleManager::ResetForTests() {
  ManagerState& state = State();
  // Unlike UnloadAllAssetBundle this also disposes kStartupBundle, and the next line forgets the
  // manifest, variants, hook and instance.
  for (auto& [name, bundle] : std::exchange(state.loaded, {})) bundle->Dispose(true);
  state = ManagerState();
}

void AssetBundleManager::Update() {
  auto& inProgress = State().inProgress;
  // The loop goes by index and reads the size each time, so a step may append operations, but it
  // must not remove any. After an erase the next operation has moved to i, hence no increment.
  for (std::size_t i = 0; i < inProgress.size();) {
    // This copy keeps the operation alive after the erase, while ProcessFinishedOperation still
    // uses its name.
    std::shared_ptr<AssetBundleLoadOperation> operation = inProgress[i];
    if (operation->Update()) {
      ++i;
    } else {
      inProgress.erase(inProgress.begin() + static_cast<std::ptrdiff_t>(i));
      ProcessFinishedOperation(*operation);
    }
  }
}

// An open that finished after a synchronous open of the same name keeps the
// first entry; the engine refused the second.
void AssetBundleManager::ProcessFinishedOperation(AssetBundleLoadOperation& operation) {
  auto* download = dynamic_cast<AssetBundleDownloadOperation*>(&operation);
  if (download == nullptr) return;
  ManagerState& state = State();
  const std::string& name = download->assetBundleName();
  if (!download->error().empty()) {
    if (!state.loaded.contains(name)) {
      state.downloadingErrors.emplace(
          name, engine::Formatter::Format("Failed downloading bundle {0} from {1}",
                                          {name, download->error()}));
    }
  } else if (!state.loaded.contains(name)) {
    state.loaded.emplace(name, download->assetBundle());
  } else {
    download->assetBundle()->Dispose(false);
  }
  // Removed after success and failure alike, so that the name can be opened asynchronously again.
  std::erase(state.downloading, name);
}

std::string AssetBundleManager::BundlePath(std::string_view assetBundleName) {
  return PathUtil::GetAssetBundleFilePath(assetBundleName);
}

// Finds or opens a bundle, then does the same for its dependencies. A bundle that is already open
// gets one more reference when asked, and its dependencies are visited again so that their counts
// follow; needUnload has an effect only on the call that opens the file. The manifest bundle
// returns early, because the manifest that lists dependencies is still to be loaded from it.
std::shared_ptr<LoadedAssetBundle> AssetBundleManager::LoadAssetBundleInternal(
    std::string_view assetBundleName, bool reference, bool isLoadingAssetBundleManifest,
    bool needUnload) {
  ManagerState& state = State();
  std::shared_ptr<LoadedAssetBundle> bundle;
  auto found = state.loaded.find(assetBundleName);
  if (found != state.loaded.end()) {
    bundle = found->second;
    if (reference) ++bundle->m_ReferencedCount;
    if (isLoadingAssetBundleManifest) return bundle;
  } else {
    engine::Ref<engine::AssetBundle> opened =
        engine::AssetBundle::LoadFromFile(BundlePath(assetBundleName));
    if (!opened) return nullptr;
    bundle = std::make_shared<LoadedAssetBundle>(opened, std::string(assetBundleName), needUnload);
    state.loaded.emplace(std::string(assetBundleName), bundle);
    if (isLoadingAssetBundleManifest) return bundle;
  }
  LoadDependencies(assetBundleName, reference);
  return bundle;
}

std::shared_ptr<LoadedAssetBundle> AssetBundleManager::LoadManifest(
    std::string_view assetBundleName) {
  auto bundle = LoadAssetBundleInternal(assetBundleName, true, true, false);
  if (!bundle) VeskDebug::Log("LoadManifest fail.");
  return bundle;
}

void AssetBundleManager::LoadDependencies(std::string_view assetBundleName, bool reference) {
  ManagerState& state = State();
  if (!state.manifest) return;
  std::vector<std::string> dependencies = state.manifest->GetAllDependencies(assetBundleName);
  if (dependencies.empty()) return;
  for (std::string& dependency : dependencies) {
    // The remapped names are recorded, as those are the keys the dependencies get in the loaded
    // map.
    dependency = RemapVariantName(dependency).value_or(dependency);
  }
  state.dependencies.insert_or_assign(std::string(assetBundleName), dependencies);
  for (const std::string& dependency : dependencies) {
    // Each dependency visits its own dependencies in turn, even when already open, so the manifest
    // must not contain a cycle.
    LoadAssetBundleInternal(dependency, reference, false, true);
  }
}

// Counts down by one and closes the bundle when the count was 1; from 3 it goes to 2 and stays
// open. The lookup goes through GetLoadedAssetBundle, so a bundle whose recorded dependencies are
// not all loaded is left alone and the result is false. True means the bundle was found, not that
// it was closed.
bool AssetBundleManager::UnloadAssetBundleInternal(std::string_view assetBundleName,
                                                   bool unloadAllLoadedObjects) {
  std::shared_ptr<LoadedAssetBundle> bundle = GetLoadedAssetBundle(assetBundleName);
  if (!bundle) return false;
  const std::int32_t count = bundle->m_ReferencedCount;
  bundle->m_ReferencedCount = count - 1;
  if (!bundle->needUnload) {
    bundle->m_ReferencedCount = 1;
  } else if (count == 1) {
    bundle->Dispose(unloadAllLoadedObjects);
    State().loaded.erase(std::string(assetBundleName));
  }
  return true;
}

void AssetBundleManager::LoadAssetBundleAsync(std::string_view assetBundleName, bool reference,
                                              bool needUnload) {
  // False means a new open was started; only then are the dependencies opened, and synchronously.
  if (!LoadAssetBundleInternalAsync(assetBundleName, false, needUnload)) {
    LoadDependencies(assetBundleName, reference);
  }
}

bool AssetBundleManager::LoadAssetBundleInternalAsync(std::string_view assetBundleName, bool,
                                                      bool needUnload) {
  ManagerState& state = State();
  auto found = state.loaded.find(assetBundleName);
  if (found != state.loaded.end()) {
    ++found->second->m_ReferencedCount;
    return true;
  }
  // Another request for the same name shares the open under way instead of queuing a second.
  if (IsDownloading(assetBundleName)) return true;
  auto request = engine::AssetBundle::LoadFromFileAsync(BundlePath(assetBundleName));
  state.inProgress.push_back(std::make_shared<AssetBundleLoadFromFileAsyncOperation>(
      std::string(assetBundleName), std::move(request), needUnload));
  state.downloading.emplace_back(assetBundleName);
  return false;
}

}  // namespace vesk
