#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "vesk/startup/DebugMode.h"

namespace engine {
class Camera;
class Component;
class Object;
class RectTransform;
class SceneObject;
class Sprite;
class Transform;
struct ComponentType;
}  // namespace engine

namespace vesk {

// The static toolbox of the framework and the scripts: build and edition
// switches, data-folder locations, layer numbers, scene-object helpers and
// small text helpers. Properties read through a method named after the
// property and write through "set" + that name.
class GameUtil {
 public:
  static constexpr std::string_view localDebugKey = DebugMode::StoredKey;
  static constexpr std::string_view downBaseResKey = "is_DownBaseRes";
  static constexpr std::string_view localPlatformKey = "vesk_local_platform";
  // Build setting holding the 6-character asset-bundle key.
  static constexpr std::string_view kAssetBundleKeySetting = "asset_bundle_key";

  static constexpr std::int32_t DefaultLayer = 0;
  static constexpr std::int32_t UILayer = 5;
  static constexpr std::int32_t HideLayer = 8;
  static constexpr std::int32_t MapLayer = 9;
  static constexpr std::int32_t BattleLayer = 10;

  // Switches and identity.
  static bool isDebug();
  static void setIsDebug(bool value);
  static bool isDownBaseRes();
  static void setIsDownBaseRes(bool value);
  static bool isNeedBaseRes();
  static bool isOpenLanguage();
  static bool isZipResPlatform() { return false; }
  static bool isBattleDebug() { return false; }
  static void setIsBattleDebug(bool) {}
  static bool isNewVersion();
  static void setIsNewVersion(bool value);
  static bool isExportUpdateRes();
  static void setIsExportUpdateRes(bool value);
  static bool isAlias();
  static void setIsAlias(bool value);
  static const std::vector<std::string>& zipPlatform();
  static std::string assetbundleKey();
  static bool isWifi();
  static bool IsMobileInput() { return true; }
  static bool IsIPhonePlayer() { return false; }
  static bool IsEditor() { return false; }
  static bool IsBanShu() { return false; }
  static bool Is3rdSDK() { return false; }
  static bool IsYSDK() { return false; }
  static bool IsMSDK() { return false; }
  static bool IsAligames() { return false; }
  static bool IsQuickSDK() { return false; }
  static bool IsRastar() { return false; }
  static bool IsDouyu() { return false; }
  static bool Is4399() { return false; }
  static bool IsOffline() { return false; }
  static std::string gamePlatform();
  static bool IsTaptapPlatform();
  static bool IsPC();
  static std::string CurrentPlatform();

  // Paths and files. DataPath may be read from any thread.
  static std::string StreamingAssets();
  static std::string DataPath();
  static std::optional<std::string> ReadFile(std::string_view fileName);
  static void WriteStringFile(std::string_view relaPath, std::string_view content);
  static void EnsureFolder(std::string_view path);

  // Scene-object helpers. Types are the component types known by class name;
  // "none" is nullptr.
  static void SetLayer(engine::Transform& transform, std::int32_t layer);
  static void CullingMask(engine::Camera& cam, std::int32_t layer);
  static void CullingMask(engine::Camera& cam, std::int32_t layer1, std::int32_t layer2);
  static engine::Transform* FindChild(const engine::Transform& tf, std::string_view name);
  static engine::Component* FindInParents(const engine::SceneObject* go,
                                          const engine::ComponentType* t);
  static const engine::ComponentType* GetType(std::string_view className);
  static engine::Component* GetComponent(const engine::SceneObject* obj,
                                         std::string_view className);
  static engine::Component* GetComponent(const engine::SceneObject* obj,
                                         const engine::ComponentType* type);
  static engine::Component* AddComponent(engine::SceneObject* obj, std::string_view className);
  static engine::Component* AddComponent(engine::SceneObject* obj,
                                         const engine::ComponentType* type);
  static void RemoveComponent(const engine::SceneObject* obj, std::string_view className);
  static void RemoveComponent(engine::Component* comp);
  static engine::SceneObject* Instantiate(const engine::SceneObject* obj);
  static void Destroy(engine::Object* obj, double t = 0);
  static void DestroyImmediate(engine::Object* obj, bool allowDestroyingAssets = false);
  // The grey switch and the looks (UIEffectType values) of an object with an
  // image, through the UI's "UIButton", added when missing; nothing for no
  // object or one without an image.
  static void SetGray(engine::SceneObject* obj, bool gray);
  static void SetGray(engine::Component* img, bool gray);
  static void SetUIEffect(engine::Component* img, std::int32_t type);
  // The pixels of the sprite's rectangle, cached by sprite name. Throws
  // std::invalid_argument for no sprite or a texture that is not readable.
  static std::vector<engine::Color> GetSpriteColors(const engine::Sprite* sprite);
  static void ClearSpriteColors();
  static const std::map<std::string, std::vector<engine::Color>>& sp2Colors();
  // Fits the rect transform to the screen's safe area.
  static void ScreenAdaptationSize(engine::RectTransform& rectTrans);

  // Coordinates between world, screen and UI (the canvas and camera the UI
  // manager registered, see UiSpace); no camera means the main camera, and
  // missing pieces give (0, 0, 0).
  static engine::Vector3 WorldToScreenPoint(engine::Vector3 pos, engine::Camera* camera = nullptr);
  static engine::Vector3 WorldToUIPoint(engine::Vector3 pos, engine::Camera* camera = nullptr);
  static engine::Vector3 ScreenToUIPoint(engine::Vector3 pos, engine::Camera* camera = nullptr);
  static engine::Vector3 ScreenToWorldPos(engine::Vector3 pos, engine::Camera* camera = nullptr);

  // Text helpers.
  static std::int32_t StringToHash(std::string_view str);
  static std::string ConvertIntDateTime(std::int64_t d);
  static std::string md5(std::string_view source);
  static std::string Base64Encode(std::string_view message);
  // Throws std::invalid_argument "Invalid Base64 input".
  static std::string Base64Decode(std::string_view message);

  // Telemetry reports (TelemetryReport): the game version text, the record
  // of reported points and the signed report addresses. Addresses are ""
  // while the endpoint or the signing constant is not set.
  static std::string getGameVersion();
  static std::string setSavePointData(std::int32_t point);
  static std::string getSavePointKey(std::int32_t point, bool isAddress);
  static std::string getUpadatePointUrl(std::string_view fileUrl, std::int64_t fileSize,
                                        std::int64_t downSize);
  static std::string getTracertInfoUrl(std::string_view tracertInfo);

  // Back to the start values, forgetting the cached stored values and folder;
  // for tests.
  static void ResetCache();
};

}  // namespace vesk
