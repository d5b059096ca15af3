#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform {
  Android,
  IPhonePlayer,
  WindowsPlayer,
  WindowsEditor,
  OSXPlayer,
  OSXEditor,
  LinuxPlayer,
  LinuxEditor,
};

// "Android", "IPhonePlayer", ...: the name scripts and reports see.
std::string_view RuntimePlatformName(RuntimePlatform platform);

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork,
};

// Facts the host sets before the first frame: the folders, the platform
// identity (Android unless told otherwise), reachability and language.
// Folders never end in "/".
class Application {
 public:
  // Writable data folder; by default $HOME/.local/share/vesk, or a "vesk"
  // folder in the temp folder when there is no home.
  static const std::string& PersistentDataPath();
  static void SetPersistentDataPath(std::string_view path);
  // Read-only application data folder: a directory, or a package zip
  // addressed "jar:file://<zip>!/assets".
  static const std::string& StreamingAssetsPath();
  static void SetStreamingAssetsPath(std::string_view path);
  static const std::string& DataPath();  // the installed program's folder (default: the binary's)
  static void SetDataPath(std::string_view path);

  static RuntimePlatform Platform();
  static void SetPlatform(RuntimePlatform platform);
  static bool IsEditor();
  static bool IsMobilePlatform();

  static NetworkReachability InternetReachability();
  static void SetInternetReachability(NetworkReachability reachability);

  // The device's system-language number (42: unknown).
  static int SystemLanguage();
  static void SetSystemLanguage(int language);

  static int TargetFrameRate();
  static void SetTargetFrameRate(int frameRate);

  // Asks the host to show `url` (the store page of a newer program, say).
  // The host installs how; without one the request is written to the
  // console. Main thread only.
  static void OpenURL(std::string_view url);
  static void SetUrlOpener(std::function<void(const std::string&)> opener);

  // Back to the defaults; for tests and for the runner's start.
  static void Reset();
};

}  // namespace engine
