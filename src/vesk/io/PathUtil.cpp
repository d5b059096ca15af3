/*
 * Turns resource names into local paths, file addresses and remote paths, and takes file names
 * apart. Lookups start from GetAssetPath, which may add the language folder, then prefer the
 * writable folder over the package. The writable folder is tested with ordinary file calls,
 * packaged bundles through NativeManager. The helpers for versions, keys and suffixes work on text
 * alone and touch no file.
 */
#include "vesk/io/PathUtil.h"

#include <algorithm>
#include <filesystem>

#include "engine/platform/Application.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/NativeManager.h"
#include "vesk/startup/CurrentBundleVersion.h"
#include "vesk/startup/DebugMode.h"
#include "vesk/startup/GameConfig.h"
#include "vesk/ui/language/AbLanguageManager.h"

namespace vesk {
namespace {

constexpr std::string_view kChineseFolder = "/zh/";

bool LocalFileExists(const std::string& path) {
  // An error counts as a missing file, so the lookups move on to the next place instead of
  // throwing.
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // Empty text is found at every position, so the loop below would never end.
  if (from.empty()) {
    return text;
  }
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string WithBackslashes(std::string_view text) {
  std::string result(text);
  std::ranges::replace(result, '/', '\\');
  return result;
}

std::string RemoveDots(std::string_view text) {
  std::string result(text);
  std::erase(result, '.');
  return result;
}

}  // namespace

std::string PathUtil::GetPlatformFolderForAssetBundles() { return DebugMode::PlatformFolder(); }

std::string PathUtil::AssetLocalPath() {
  const std::string& folder = engine::Application::PersistentDataPath();
  return GameUtil::isDebug() ? folder + "//debug" : folder;
}

std::string PathUtil::GetAssetPath(std::string_view name) {
  if (GameConfig::localConfig().openLocalization()) {
    // The folder and the name are joined as they are, so the folder must bring its own slashes, as
    // "/zh/" does.
    return AbLanguageManager::GetCurLanguageDir() + std::string(name);
  }
  return "/" + std::string(name);
}

std::string PathUtil::GetRemoteAssetPath(std::string_view name) {
  return std::string(Platform) + std::to_string(CurrentBundleVersion::versionCode) + "/" +
         std::string(name);
}

std::string PathUtil::GetFileFullPath(std::string_view absolutePath) {
  std::string path = AssetLocalPath() + std::string(absolutePath);
  if (!LocalFileExists(path)) {
    // The packaged path is not tested here; a file missing from both places shows only when it is
    // opened.
    path = engine::Application::StreamingAssetsPath() + std::string(absolutePath);
  }
  return path.find("://") == std::string::npos ? "file://" + path : path;
}

std::string PathUtil::GetAssetFullPath(std::string_view assetPath) {
  return GetFileFullPath(GetAssetPath(assetPath));
}

std::string PathUtil::GetAssetBundleFilePath(std::string_view name) {
  bool isStreamingAsset = false;
  return GetAssetBundleFilePathEx(name, isStreamingAsset);
}

// The flag is true for either packaged result and false for a writable one, and it is set on every
// way out.
std::string PathUtil::GetAssetBundleFilePathEx(std::string_view name, bool& isStreamingAsset) {
  std::string rel = GetAssetPath(name);
  isStreamingAsset = false;
  if (std::string local = AssetLocalPath() + rel; LocalFileExists(local)) {
    return local;
  }
  isStreamingAsset = true;
  const std::string& readOnly = engine::Application::StreamingAssetsPath();
  if (std::string candidate = readOnly + rel; PackagedFileExists(candidate)) {
    return candidate;
  }
  const std::string current = AbLanguageManager::GetCurLanguageDir();
  // The folder may stand in the path with either kind of slash, so both forms are replaced. With
  // "/en/" as the current folder, "/en/ui/a.ab" becomes "/zh/ui/a.ab".
  rel = ReplaceAll(std::move(rel), WithBackslashes(current), WithBackslashes(kChineseFolder));
  rel = ReplaceAll(std::move(rel), current, kChineseFolder);
  if (std::string local = AssetLocalPath() + rel; LocalFileExists(local)) {
    isStreamingAsset = false;
    return local;
  }
  // The last resort is returned untested, so a caller can receive a path where no file stands.
  return readOnly + rel;
}

bool PathUtil::PackagedFileExists(const std::string& path) {
  return NativeManager::Instance()->isAssetsFileExists(path);
}

std::string PathUtil::GetStreamingAssetsPath() {
  if (engine::Application::IsEditor()) {
    std::string current = std::filesystem::current_path().string();
    // Addresses take forward slashes, while a Windows working directory comes with backslashes.
    std::ranges::replace(current, '\\', '/');
    return "file://" + current;
  }
  if (engine::Application::IsMobilePlatform()) {
    return engine::Application::StreamingAssetsPath();
  }
  return "file://" + engine::Application::StreamingAssetsPath();
}

std::string PathUtil::AddVersion2FileName(std::string_view fn, std::string_view version) {
  const auto dot = fn.rfind('.');
  const auto separator = fn.find_last_of("/\\");
  // A dot counts only with text after it and no separator behind it. With version "3", "ui/a.png"
  // gives "ui/a_3.png", but "a.b/file" gives "a.b/file_3".
  const bool hasExtension = dot != std::string_view::npos && dot + 1 < fn.size() &&
                            (separator == std::string_view::npos || dot > separator);
  if (!hasExtension) {
    return std::string(fn) + "_" + std::string(version);
  }
  return std::string(fn.substr(0, dot)) + "_" + std::string(version) + std::string(fn.substr(dot));
}

std::string PathUtil::GetKeyURLFileName(std::string_view url) {
  if (url.empty()) {
    return {};
  }
  const auto separator = url.find_last_of("/\\");
  std::string_view name = separator == std::string_view::npos ? url : url.substr(separator + 1);
  // Only the last extension goes; the dots left over become underscores, so "x/ui.main.png" gives
  // "ui_main".
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos) {
    name = name.substr(0, dot);
  }
  std::string result(name);
  std::ranges::replace(result, '.', '_');
  return result;
}

// Without a "." there is no suffix to give; the empty text says so.
std::string PathUtil::GetURLFileSuffix(std::string_view url) {
  const auto query = url.find('?');
  // The query is cut first so that its dots do not count: "a/b.zip?v=1.2" gives "zip". Without a
  // "?" the position is npos and the whole text stays.
  const std::string_view path = url.substr(0, query);
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos) {
    return {};
  }
  return RemoveDots(path.substr(dot));
}

}  // namespace vesk
