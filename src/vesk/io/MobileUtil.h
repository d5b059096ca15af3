#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/AndroidJavaBridge.h"
#include "engine/platform/JavaValue.h"

namespace vesk {

// Device and file helpers: the helper's own data folder, network state, sleep
// control, folder sizes, checksums and a device information dump. Properties
// read through a method named after the property and write through "set" +
// that name. Main thread only.
class MobileUtil {
 public:
  // The host's player activity class and its field holding the activity.
  static constexpr std::string_view kPlayerActivityClass =
      engine::AndroidJavaBridge::kPlayerActivityClass;
  static constexpr std::string_view kCurrentActivityField =
      engine::AndroidJavaBridge::kCurrentActivityField;

  enum ESceneState { eSceneIdle = 0, eSceneLoading = 1, eSceneLoaded = 2, eSceneDestroy = 3 };

  static std::string DataPath();
  static void setDataPath(std::string_view path);
  static std::string MyName();
  // Also moves StreamingAssets below the name's folder.
  static void setMyName(std::string_view name);
  static std::string StreamingAssets();

  // Throw std::invalid_argument when the path has no "Assets".
  static std::string GetAssetPath(std::string_view path);
  static std::string GetSubAssetPath(std::string_view path);

  static std::int64_t GetAppUsedMem() { return 0; }
  static std::int64_t GetAvailableSize(std::string_view) { return 0; }
  static std::int64_t GetTotalSize(std::string_view) { return 0; }

  static ESceneState SceneSate();
  static void setSceneSate(ESceneState state);

  static bool NetAvailable();
  static bool IsWifi();
  static void Vibrate() {}
  static void NeverSleep(bool need);

  static void EnsureFolder(std::string_view path);
  static std::optional<std::vector<std::uint8_t>> ReadFile(std::string_view fileName);
  // Kilobytes: each file's length / 1024, summed over the folder recursively.
  static std::int32_t GetAllFileSize(std::string_view path);
  static void WriteStringFile(std::string_view relaPath, std::string_view content);
  // Appends each text and a line end.
  static void WriteStringFile(std::string_view relaPath,
                              const std::vector<std::string>& contentList);
  // Writes over the start of the file without shortening it.
  static void WriteByteFile(std::string_view relaPath, std::span<const std::uint8_t> bytes);
  static void DeleteFiles(std::string_view targetDir, bool delSubDir = false);

  static std::vector<std::uint8_t> StringToBytes(std::string_view s);
  // Throws std::out_of_range when index + count passes the end.
  static std::string BytesToString(std::span<const std::uint8_t> b, std::size_t index,
                                   std::size_t count);

  static std::uint32_t GenCheckSum(std::span<const std::uint8_t> content);
  static std::string GenMD5(std::span<const std::uint8_t> dataToHash);
  static std::optional<std::string> GenFileMD5(std::string_view path);

  static std::string MobileInfo();

  // Calls a method of the host activity; does nothing in the editor. Throws
  // engine::JavaException for a missing class or method, std::runtime_error
  // when the host has no activity.
  static void CallAndroidJava(std::string_view methodName,
                              const std::vector<engine::JavaValue>& args);
  // The host activity; nullptr when the field holds no object.
  static std::shared_ptr<engine::JavaObject> GetCurrentActivity();

  // Back to the start values; for tests.
  static void ResetCache();
};

}  // namespace vesk
