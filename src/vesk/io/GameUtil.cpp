/*
 * Backs the static toolbox that scripts call. Most methods check or convert their arguments and
 * pass them on to the engine, GameConfig, MobileUtil, UiSpace, TelemetryReport or
 * SpriteColorCache. The state kept here is small: atomic switches, a cached copy of one stored
 * setting, and the data path behind a mutex. ResetCache puts all of it back to its starting
 * values. The component helpers build on each other: the lookup by type is the base for adding,
 * removing, searching parents and the button effects.
 */
#include "vesk/io/GameUtil.h"

#include <zlib.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include "engine/core/FileIo.h"
#include "engine/platform/Application.h"
#include "engine/platform/BuildSettings.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/StoredSettings.h"
#include "vesk/io/IButtonLook.h"
#include "vesk/io/MobileUtil.h"
#include "vesk/io/SavePointRecord.h"
#include "vesk/io/TelemetryReport.h"
#include "vesk/io/SpriteColorCache.h"
#include "vesk/io/UiSpace.h"
#include "vesk/startup/CurrentBundleVersion.h"
#include "vesk/startup/DebugMode.h"
#include "vesk/startup/GameConfig.h"
#include "vesk/support/Base64.h"

namespace vesk {
namespace {

// Marks a setting that has not been loaded yet. It differs from 0, which is what
// setIsDownBaseRes(false) stores, so a loaded "no" is not read from the settings again.
constexpr int kNotRead = -1;

std::atomic<int> storedDownBaseRes{kNotRead};
std::atomic<bool> isNewVersionFlag{true};
std::atomic<bool> isExportUpdateResFlag{false};
std::atomic<bool> isAliasFlag{false};

// DataPath is also read by the HTTP worker.
std::mutex dataPathMutex;
// Empty means not computed yet. Touch it only while holding dataPathMutex.
std::string cachedDataPath;

// The UI's button behaviour on an object with an image, added when missing.
IButtonLook* ButtonLookOf(engine::SceneObject* obj) {
  if (obj == nullptr || engine::ComponentRegistry::GetComponent(*obj, "Image") == nullptr) {
    return nullptr;
  }
  // AddComponent returns a UIButton that is already there. The cast gives null both when no
  // component came back and when it lacks the IButtonLook interface, and either case throws.
  auto* look = dynamic_cast<IButtonLook*>(GameUtil::AddComponent(obj, "UIButton"));
  if (look == nullptr) throw std::logic_error("UIButton does not switch looks.");
  return look;
}

// The camera mask bit of a layer; shift counts wrap at 32 like the engine's.
int LayerBit(std::int32_t layer) { return static_cast<int>(1u << (layer & 31)); }

}  // namespace

bool GameUtil::isDebug() { return DebugMode::IsOn(); }

void GameUtil::setIsDebug(bool value) { DebugMode::Set(value); }

// The setting holds the version code for which the flag was set, not a plain yes or no. If 6 was
// stored and the running build has code 7, the answer is false, so a new version code invalidates
// the old flag by itself. The first call loads the setting and later calls use the cached number.
bool GameUtil::isDownBaseRes() {
  int stored = storedDownBaseRes.load();
  if (stored == kNotRead) {
    stored = engine::StoredSettings::GetInt(downBaseResKey, 0);
    storedDownBaseRes.store(stored);
  }
  return stored == CurrentBundleVersion::versionCode;
}

void GameUtil::setIsDownBaseRes(bool value) {
  const int stored = value ? CurrentBundleVersion::versionCode : 0;
  // Both the stored setting and the cache are updated, so the next isDownBaseRes sees the change
  // without reading the settings again.
  engine::StoredSettings::SetInt(downBaseResKey, stored);
  storedDownBaseRes.store(stored);
}

bool GameUtil::isNeedBaseRes() { return GameConfig::localConfig().isBaseUpdate(); }

bool GameUtil::isOpenLanguage() { return GameConfig::localConfig().openLocalization(); }

bool GameUtil::isNewVersion() { return isNewVersionFlag.load(); }
void GameUtil::setIsNewVersion(bool value) { isNewVersionFlag.store(value); }
bool GameUtil::isExportUpdateRes() { return isExportUpdateResFlag.load(); }
void GameUtil::setIsExportUpdateRes(bool value) { isExportUpdateResFlag.store(value); }
bool GameUtil::isAlias() { return isAliasFlag.load(); }
void GameUtil::setIsAlias(bool value) { isAliasFlag.store(value); }

const std::vector<std::string>& GameUtil::zipPlatform() {
  // Built once on first use, so the returned reference stays valid for the callers.
  static const std::vector<std::string> editions = {"dorvel5", "dorvel4", "dorvel6", "dorvel7"};
  return editions;
}

std::string GameUtil::assetbundleKey() {
  return engine::BuildSettings::Get(kAssetBundleKeySetting, "");
}

bool GameUtil::isWifi() { return MobileUtil::IsWifi(); }

std::string GameUtil::gamePlatform() {
  // A platform name saved in the settings overrides the one from the local configuration. It is
  // looked up on each call, so a changed setting takes effect at once, for IsTaptapPlatform too.
  std::string stored = engine::StoredSettings::GetString(localPlatformKey);
  return stored.empty() ? GameConfig::localConfig().platform() : stored;
}

bool GameUtil::IsTaptapPlatform() { return gamePlatform() == "taptap"; }

bool GameUtil::IsPC() { return GameConfig::localConfig().isPC(); }

std::string GameUtil::CurrentPlatform() {
  return std::string(engine::RuntimePlatformName(engine::Application::Platform()));
}

std::string GameUtil::StreamingAssets() {
  using engine::RuntimePlatform;
  switch (engine::Application::Platform()) {
    case RuntimePlatform::Android:
    case RuntimePlatform::WindowsPlayer:
    case RuntimePlatform::WindowsEditor:
    case RuntimePlatform::OSXEditor:
      return engine::Application::StreamingAssetsPath() + "/";
    case RuntimePlatform::IPhonePlayer:
      return "file://" + engine::Application::DataPath() + "/Raw/";
    default:
      return {};
  }
}

// Returns a copy made while the lock is held, so a ResetCache on another thread cannot change the
// string a caller is using.
std::string GameUtil::DataPath() {
  std::lock_guard lock(dataPathMutex);
  if (cachedDataPath.empty()) {
    cachedDataPath = engine::Application::PersistentDataPath() + "/";
  }
  return cachedDataPath;
}

std::optional<std::string> GameUtil::ReadFile(std::string_view fileName) {
  // The name is appended as text to a path that ends in a slash, so a leading slash does not make
  // it absolute, unlike in FileUtil's path handling.
  const std::filesystem::path file = DataPath() + std::string(fileName);
  try {
    return engine::FileIo::ReadText(file);
  } catch (const std::system_error& error) {
    // Only the start of the message tells a failed read from a failed open, so the wording in
    // engine::FileIo matters here. The new error names the full path.
    const bool readFailed = std::string_view(error.what()).starts_with("Cannot read");
    throw std::runtime_error((readFailed ? "Cannot read " : "Cannot open ") + file.string());
  }
}

void GameUtil::WriteStringFile(std::string_view relaPath, std::string_view content) {
  const std::string file = DataPath() + std::string(relaPath);
  // Must come before the stream is opened, because std::ofstream does not create missing folders.
  EnsureFolder(file);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  // One check is enough: a failed open or write leaves the stream in a failed state through close,
  // and close itself reports a failed flush.
  if (!out) {
    throw std::runtime_error("Cannot write " + file);
  }
}

void GameUtil::EnsureFolder(std::string_view path) { MobileUtil::EnsureFolder(path); }

// Sets the layer on the object itself and then recurses, so every descendant gets the same layer
// and loses its own.
void GameUtil::SetLayer(engine::Transform& transform, std::int32_t layer) {
  transform.GetSceneObject()->SetLayer(layer);
  for (engine::Transform* child : transform.Children()) {
    SetLayer(*child, layer);
  }
}

void GameUtil::CullingMask(engine::Camera& cam, std::int32_t layer) {
  cam.SetCullingMask(LayerBit(layer));
}

// Replaces the whole mask, so layers set earlier are dropped. Layers 5 and 8 give 32 | 256 = 288;
// layer 33 wraps to layer 1 and gives 2.
void GameUtil::CullingMask(engine::Camera& cam, std::int32_t layer1, std::int32_t layer2) {
  cam.SetCullingMask(LayerBit(layer1) | LayerBit(layer2));
}

engine::Transform* GameUtil::FindChild(const engine::Transform& tf, std::string_view name) {
  return tf.Find(name);
}

// Inactive parents count too.
engine::Component* GameUtil::FindInParents(const engine::SceneObject* go,
                                           const engine::ComponentType* t) {
  // The search starts at the object itself and climbs until a transform has no parent. A null
  // object skips the loop, and a null type matches nothing at any level, so both end in nullptr.
  for (; go != nullptr; go = go->GetTransform()->Parent()
                                 ? go->GetTransform()->Parent()->GetSceneObject()
                                 : nullptr) {
    if (engine::Component* found = GetComponent(go, t)) {
      return found;
    }
  }
  return nullptr;
}

const engine::ComponentType* GameUtil::GetType(std::string_view className) {
  // An empty name yields nullptr without asking the registry, and GetComponent treats a null type
  // as no match.
  return className.empty() ? nullptr : engine::ComponentRegistry::FindType(className);
}

engine::Component* GameUtil::GetComponent(const engine::SceneObject* obj,
                                          std::string_view className) {
  return GetComponent(obj, GetType(className));
}

engine::Component* GameUtil::GetComponent(const engine::SceneObject* obj,
                                          const engine::ComponentType* type) {
  if (obj == nullptr || type == nullptr) {
    return nullptr;
  }
  // With several matching components, the first in the object's list wins; AddComponent and
  // RemoveComponent inherit that choice.
  for (engine::Component* component : obj->GetComponents()) {
    if (type->isInstance(*component)) {
      return component;
    }
  }
  return nullptr;
}

engine::Component* GameUtil::AddComponent(engine::SceneObject* obj, std::string_view className) {
  if (obj == nullptr) {
    return nullptr;
  }
  // A repeated call returns the component found the first time instead of stacking a second one. A
  // name the registry does not know also finds nothing here, so it goes on to the registry's own
  // AddComponent.
  if (engine::Component* existing = GetComponent(obj, className)) {
    return existing;
  }
  return engine::ComponentRegistry::AddComponent(*obj, className);
}

engine::Component* GameUtil::AddComponent(engine::SceneObject* obj,
                                          const engine::ComponentType* type) {
  if (obj == nullptr || type == nullptr) {
    return nullptr;
  }
  if (engine::Component* existing = GetComponent(obj, type)) {
    return existing;
  }
  return obj->AddComponent(type->create());
}

void GameUtil::RemoveComponent(const engine::SceneObject* obj, std::string_view className) {
  // Removes one component per call, the first match; further ones of the same class stay.
  RemoveComponent(GetComponent(obj, className));
}

void GameUtil::RemoveComponent(engine::Component* comp) { engine::Object::Destroy(comp); }

engine::SceneObject* GameUtil::Instantiate(const engine::SceneObject* obj) {
  return obj == nullptr ? nullptr : engine::SceneObject::Instantiate(*obj);
}

void GameUtil::Destroy(engine::Object* obj, double t) { engine::Object::Destroy(obj, t); }

// Assets are never destroyed through here, so the flag changes nothing.
void GameUtil::DestroyImmediate(engine::Object* obj, bool /*allowDestroyingAssets*/) {
  engine::Object::DestroyImmediate(obj);
}

void GameUtil::ScreenAdaptationSize(engine::RectTransform& rectTrans) {
  const auto screenHeight = static_cast<float>(engine::Screen::Height());
  const engine::Rect safe = engine::Screen::SafeArea();
  // The rectangle is fitted to the safe area's height and keeps the full width. safe.y is used as
  // the gap at the top, and what remains below is the bottom gap. With a screen height of 2000, y
  // 80 and a safe height of 1880, the bottom anchor is (2000 - 1880 - 80) / 2000 = 0.02 and the
  // top anchor is 1 - 0.04 = 0.96.
  rectTrans.SetAnchorMin({0, (screenHeight - safe.height - safe.y) / screenHeight});
  rectTrans.SetAnchorMax({1, 1 - safe.y / screenHeight});
}

engine::Vector3 GameUtil::WorldToScreenPoint(engine::Vector3 pos, engine::Camera* camera) {
  return UiSpace::WorldToScreenPoint(pos, camera);
}

engine::Vector3 GameUtil::WorldToUIPoint(engine::Vector3 pos, engine::Camera* camera) {
  return UiSpace::WorldToUIPoint(pos, camera);
}

engine::Vector3 GameUtil::ScreenToUIPoint(engine::Vector3 pos, engine::Camera* camera) {
  return UiSpace::ScreenToUIPoint(pos, camera);
}

engine::Vector3 GameUtil::ScreenToWorldPos(engine::Vector3 pos, engine::Camera* camera) {
  return UiSpace::ScreenToWorldPos(pos, camera);
}

// The animator name hash: CRC-32 of the UTF-8 bytes, read as a signed number.
std::int32_t GameUtil::StringToHash(std::string_view str) {
  const auto crc =
      crc32(0L, reinterpret_cast<const Bytef*>(str.data()), static_cast<uInt>(str.size()));
  // Narrowed to 32 bits first because zlib's result type can be wider. "123456789" has the CRC
  // 0xCBF43926, which becomes -873187034; an empty string gives 0.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(crc));
}

// The instant d seconds after 1970-01-01 00:00 UTC, in local time with the
// offset in force on that date, as "yyyy/M/d H:mm:ss".
std::string GameUtil::ConvertIntDateTime(std::int64_t d) {
  const auto seconds = static_cast<std::time_t>(d);
  std::tm local{};
  // localtime_r fills the caller's own struct, so concurrent calls do not share a buffer. It
  // returns null when the year does not fit.
  if (localtime_r(&seconds, &local) == nullptr) {
    throw std::out_of_range("Time out of range: " + std::to_string(d));
  }
  std::array<char, 64> text{};
  // tm_year counts from 1900 and tm_mon from 0, hence the corrections. Only minutes and seconds
  // are padded: 0 in a UTC zone gives "1970/1/1 0:00:00".
  std::snprintf(text.data(), text.size(), "%d/%d/%d %d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text.data();
}

std::string GameUtil::md5(std::string_view source) {
  return MobileUtil::GenMD5(MobileUtil::StringToBytes(source));
}

std::string GameUtil::Base64Encode(std::string_view message) {
  return Base64::Encode(MobileUtil::StringToBytes(message));
}

std::string GameUtil::Base64Decode(std::string_view message) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = Base64::Decode(message);
  } catch (const std::invalid_argument&) {
    // Keeps the exception type but replaces the decoder's message with one fixed text.
    throw std::invalid_argument("Invalid Base64 input");
  }
  return MobileUtil::BytesToString(bytes, 0, bytes.size());
}

std::string GameUtil::getGameVersion() { return TelemetryReport::GameVersion(); }

std::string GameUtil::setSavePointData(std::int32_t point) {
  return SavePointRecord::WithPoint(point);
}

std::string GameUtil::getSavePointKey(std::int32_t point, bool isAddress) {
  // Both answers come from the same kind of report, built anew on each call; the flag only picks
  // which part is returned.
  const TelemetryReport report = TelemetryReport::PointReport(point);
  return isAddress ? report.Address() : report.Signature();
}

std::string GameUtil::getUpadatePointUrl(std::string_view fileUrl, std::int64_t fileSize,
                                         std::int64_t downSize) {
  return TelemetryReport::DownloadReport(fileUrl, fileSize, downSize).Address();
}

std::string GameUtil::getTracertInfoUrl(std::string_view tracertInfo) {
  return TelemetryReport::TraceReport(tracertInfo).Address();
}

void GameUtil::SetGray(engine::SceneObject* obj, bool gray) {
  // Without an object or without an Image on it there is no look, and the call does nothing.
  // Otherwise a missing UIButton is added even when gray is false.
  if (IButtonLook* look = ButtonLookOf(obj)) look->SetGray(gray);
}

void GameUtil::SetGray(engine::Component* img, bool gray) {
  // Works on the object that holds the component, so img may be any component there, as long as
  // the object has an Image.
  SetGray(img == nullptr ? nullptr : img->GetSceneObject(), gray);
}

void GameUtil::SetUIEffect(engine::Component* img, std::int32_t type) {
  if (IButtonLook* look = ButtonLookOf(img == nullptr ? nullptr : img->GetSceneObject())) {
    look->SetUIEffect(type);
  }
}

std::vector<engine::Color> GameUtil::GetSpriteColors(const engine::Sprite* sprite) {
  return SpriteColorCache::Get(sprite);
}

void GameUtil::ClearSpriteColors() { SpriteColorCache::Clear(); }

const std::map<std::string, std::vector<engine::Color>>& GameUtil::sp2Colors() {
  // Exposes the shared cache itself, so ClearSpriteColors and ResetCache also change what a holder
  // of this reference sees.
  return SpriteColorCache::All();
}

void GameUtil::ResetCache() {
  DebugMode::ResetCache();
  SpriteColorCache::Clear();
  // Drops only the cached number, not the stored setting, so the next isDownBaseRes loads it
  // again.
  storedDownBaseRes.store(kNotRead);
  // These values repeat the initial ones at the top; change both together, or a reset will differ
  // from a fresh start.
  isNewVersionFlag.store(true);
  isExportUpdateResFlag.store(false);
  isAliasFlag.store(false);
  std::lock_guard lock(dataPathMutex);
  cachedDataPath.clear();
}

}  // namespace vesk
