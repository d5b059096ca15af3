#pragma once

#include <string>
#include <string_view>

#include "vesk/startup/DebugMode.h"

namespace vesk {

// Where every file of the client lives and how a resource name becomes a
// path or an address. Debug mode moves downloads to separate folders so debug
// and release files never mix.
class PathUtil {
 public:
  static constexpr std::string_view Platform = DebugMode::Platform;

  static std::string GetPlatformFolderForAssetBundles();
  static std::string AssetLocalPath();
  // "/" + name, or the current language folder + name with localisation on.
  static std::string GetAssetPath(std::string_view name);
  static std::string GetRemoteAssetPath(std::string_view name);
  static std::string GetFileFullPath(std::string_view absolutePath);
  static std::string GetAssetFullPath(std::string_view assetPath);
  // The writable copy first, then the packaged one, then the Chinese copy.
  static std::string GetAssetBundleFilePath(std::string_view name);
  static std::string GetAssetBundleFilePathEx(std::string_view name, bool& isStreamingAsset);
  static std::string GetStreamingAssetsPath();

  static std::string AddVersion2FileName(std::string_view fn, std::string_view version);
  static std::string GetKeyURLFileName(std::string_view url);
  static std::string GetURLFileSuffix(std::string_view url);

 private:
  // The device layer's test: on Android the package is a zip that ordinary
  // file tests cannot see into.
  static bool PackagedFileExists(const std::string& path);
};

}  // namespace vesk
