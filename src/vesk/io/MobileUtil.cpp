/*
 * Keeps the data folder, the read-only assets folder, a name and a scene state in file-level
 * variables, and builds file, network, checksum and Android helpers around them. The write methods
 * take a path relative to DataPath, create its folder first and check the stream after closing, so
 * a failed write throws. Reading, folder sizes and deletion use the caller's path as given.
 */
#include "vesk/io/MobileUtil.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "engine/core/FileIo.h"
#include "engine/core/Formatter.h"
#include "engine/platform/AndroidJavaBridge.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "vesk/support/Log.h"
#include "vesk/support/Md5.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAssets = "Assets";

// Empty means not worked out yet; DataPath fills it on first use.
std::string cachedDataPath;
// No value means not built yet. setMyName replaces it at once, so it cannot lag behind myName.
std::optional<std::string> cachedStreamingAssets;
std::string myName;
MobileUtil::ESceneState sceneState = MobileUtil::eSceneIdle;

// The result ends with a slash in both cases: the name "demo" adds "/demo/" to the streaming
// assets path, an empty name adds just "/".
std::string ReadOnlyFolderFor(std::string_view name) {
  std::string folder = engine::Application::StreamingAssetsPath() + "/";
  if (!name.empty()) {
    folder += std::string(name) + "/";
  }
  return folder;
}

// Finds the first match, case-sensitive; both asset path methods cut from this position.
std::size_t AssetsAt(std::string_view path) {
  const auto at = path.find(kAssets);
  if (at == std::string_view::npos) {
    throw std::invalid_argument("No \"Assets\" in path: " + std::string(path));
  }
  return at;
}

// Takes the error code from errno, so call it right after the failing operation, before another
// library call can overwrite it.
[[noreturn]] void ThrowFileError(std::string_view what, const fs::path& file) {
  throw fs::filesystem_error(std::string(what), file,
                             std::error_code(errno, std::generic_category()));
}

// Closing flushes the buffered bytes, so a full disk may show up only here. The stream records the
// failure without throwing, hence the test after the close.
void CheckWritten(std::ofstream& out, const fs::path& file) {
  out.close();
  if (!out) {
    ThrowFileError("Cannot write", file);
  }
}

// The path is joined to DataPath with no separator added. The folder comes first because opening a
// stream can create a missing file but not a missing folder.
std::ofstream OpenForWriting(const std::string& relaPath, std::ios::openmode mode) {
  const std::string file = MobileUtil::DataPath() + relaPath;
  MobileUtil::EnsureFolder(file);
  std::ofstream out(file, std::ios::binary | mode);
  if (!out) {
    ThrowFileError("Cannot open for writing", file);
  }
  return out;
}

// Adds the one bit and leaves the other permissions as they are.
void AddOwnerWrite(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace

std::string MobileUtil::DataPath() {
  if (cachedDataPath.empty()) {
    cachedDataPath = engine::Application::PersistentDataPath() + "/Data/";
  }
  return cachedDataPath;
}

// The path must bring its own trailing separator, since file names are appended directly. An empty
// path makes the next DataPath call build the default again.
void MobileUtil::setDataPath(std::string_view path) { cachedDataPath = path; }

std::string MobileUtil::MyName() { return myName; }

void MobileUtil::setMyName(std::string_view name) {
  myName = name;
  cachedStreamingAssets = ReadOnlyFolderFor(name);
}

std::string MobileUtil::StreamingAssets() {
  if (!cachedStreamingAssets) {
    cachedStreamingAssets = ReadOnlyFolderFor(myName);
  }
  return *cachedStreamingAssets;
}

std::string MobileUtil::GetAssetPath(std::string_view path) {
  return std::string(path.substr(AssetsAt(path)));
}

std::string MobileUtil::GetSubAssetPath(std::string_view path) {
  // Skips the word and one separator: in "C:/p/Assets/ui/a.png" the word is at 5, so rest is 5 + 6
  // + 1 = 12 and the result is "ui/a.png".
  const auto rest = AssetsAt(path) + kAssets.size() + 1;
  // A path ending in "Assets" puts rest one past its size, where substr would throw, so that case
  // gives an empty text.
  return rest >= path.size() ? std::string() : std::string(path.substr(rest));
}

MobileUtil::ESceneState MobileUtil::SceneSate() { return sceneState; }

void MobileUtil::setSceneSate(ESceneState state) { sceneState = state; }

bool MobileUtil::NetAvailable() {
  return engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable;
}

bool MobileUtil::IsWifi() {
  return engine::Application::InternetReachability() ==
         engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

void MobileUtil::NeverSleep(bool need) {
  engine::Screen::SetSleepTimeout(need ? engine::Screen::NeverSleep
                                       : engine::Screen::SystemSetting);
}

void MobileUtil::EnsureFolder(std::string_view path) {
  // What follows the last separator counts as a file name: "a/b/c.txt" creates "a/b", but "a/b"
  // creates only "a". A bare name, or a file directly under the root, needs no folder.
  const auto separator = path.find_last_of("/\\");
  if (separator == std::string_view::npos || separator == 0) {
    return;
  }
  const fs::path folder(path.substr(0, separator));
  if (!fs::exists(folder)) {
    fs::create_directories(folder);
  }
}

std::optional<std::vector<std::uint8_t>> MobileUtil::ReadFile(std::string_view fileName) {
  const fs::path file(fileName);
  try {
    return engine::FileIo::ReadBytes(file);
  } catch (const std::system_error& error) {
    // The message prefix is what tells a failed read from a failed open; any other text is
    // reported as an open failure. The new exception adds the file and keeps the error code.
    const bool readFailed = std::string_view(error.what()).starts_with("Cannot read");
    throw fs::filesystem_error(readFailed ? "Cannot read" : "Cannot open for reading", file,
                               error.code());
  }
}

std::int32_t MobileUtil::GetAllFileSize(std::string_view path) {
  const fs::path folder(path);
  if (!fs::is_directory(folder)) {
    return 0;
  }
  std::uintmax_t kilobytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      // The division rounds down for each file, so files of 1500 and 600 bytes add 1 + 0 = 1, not
      // 2.
      kilobytes += entry.file_size() / 1024;
    }
  }
  return static_cast<std::int32_t>(kilobytes);
}

void MobileUtil::WriteStringFile(std::string_view relaPath, std::string_view content) {
  auto out = OpenForWriting(std::string(relaPath), std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  CheckWritten(out, DataPath() + std::string(relaPath));
}

void MobileUtil::WriteStringFile(std::string_view relaPath,
                                 const std::vector<std::string>& contentList) {
  auto out = OpenForWriting(std::string(relaPath), std::ios::app);
  for (const auto& line : contentList) {
    out << line << '\n';
  }
  CheckWritten(out, DataPath() + std::string(relaPath));
}

// Writing 3 bytes over a 10-byte file leaves bytes 3 to 9 unchanged and the length at 10.
void MobileUtil::WriteByteFile(std::string_view relaPath, std::span<const std::uint8_t> bytes) {
  const std::string file = DataPath() + std::string(relaPath);
  EnsureFolder(file);
  // in|out keeps the old bytes past the new ones; a missing file needs plain out.
  const auto mode = fs::exists(file) ? std::ios::in | std::ios::out : std::ios::out;
  std::ofstream out(file, std::ios::binary | mode);
  if (!out) {
    ThrowFileError("Cannot open for writing", file);
  }
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  CheckWritten(out, file);
}

// Links are removed, never followed, so nothing outside the folder is touched.
void MobileUtil::DeleteFiles(std::string_view targetDir, bool delSubDir) {
  for (const auto& entry : fs::directory_iterator(fs::path(targetDir))) {
    // This status describes the entry itself, so a link to a folder fails the directory test and
    // is removed like a file.
    const auto status = entry.symlink_status();
    if (fs::is_directory(status)) {
      if (delSubDir) {
        // Removing entries needs write permission on their folder, and remove fails on a folder
        // that is not empty, so the order is permission, contents, folder.
        AddOwnerWrite(entry.path());
        DeleteFiles(entry.path().string(), true);
        fs::remove(entry.path());
      }
      continue;
    }
    // Changing permissions through a link would alter its target, so links skip this step.
    if (!fs::is_symlink(status)) {
      AddOwnerWrite(entry.path());
    }
    fs::remove(entry.path());
  }
}

std::vector<std::uint8_t> MobileUtil::StringToBytes(std::string_view s) {
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

std::string MobileUtil::BytesToString(std::span<const std::uint8_t> b, std::size_t index,
                                      std::size_t count) {
  // The first test keeps the subtraction from wrapping, and subtracting avoids an overflow in
  // index + count. With 10 bytes, index 8 and count 3 throw because 3 > 2; index 10 and count 0
  // give an empty text.
  if (index > b.size() || count > b.size() - index) {
    throw std::out_of_range("Byte range outside the buffer");
  }
  const auto part = b.subspan(index, count);
  return std::string(part.begin(), part.end());
}

// sdbm: hash * 65599 + byte, wrapping at 32 bits.
std::uint32_t MobileUtil::GenCheckSum(std::span<const std::uint8_t> content) {
  std::uint32_t hash = 0;
  for (std::uint8_t byte : content) {
    hash = hash * 65599u + byte;
  }
  // Clearing the top bit keeps the result within the positive range of a signed 32-bit integer.
  // Bytes 1 and 2 give 1 * 65599 + 2 = 65601; no bytes give 0.
  return hash & 0x7FFFFFFFu;
}

std::string MobileUtil::GenMD5(std::span<const std::uint8_t> dataToHash) {
  return Md5::Of(dataToHash);
}

// When ReadFile returns no value there is no digest either, which differs from an empty file,
// whose zero bytes are still hashed.
std::optional<std::string> MobileUtil::GenFileMD5(std::string_view path) {
  const auto bytes = ReadFile(path);
  if (!bytes) {
    return std::nullopt;
  }
  return GenMD5(*bytes);
}

// The process's temporary folder stands in for the cache folder; every text
// here is UTF-8.
std::string MobileUtil::MobileInfo() {
  using engine::Application;
  using engine::SystemInfo;
  std::string info = "DumpApplication\n";
  const auto line = [&info](std::string_view format, const std::vector<engine::FormatArg>& args) {
    info += engine::Formatter::Format(format, args);
  };
  line("  platform: {0}\n", {engine::RuntimePlatformName(Application::Platform())});
  line("  dataPath: {0}\n", {Application::DataPath()});
  line("  persistentDataPath: {0}\n", {Application::PersistentDataPath()});
  line("  temporaryCachePath: {0}\n", {fs::temp_directory_path().string()});
  line("  targetFrameRate: {0}\n", {Application::TargetFrameRate()});
  // Prints width and height joined by a dash, such as 1920-1080, rather than a ratio.
  line("  screen aspect: {0}-{1}\n", {engine::Screen::Width(), engine::Screen::Height()});
  line("  encoding: {0}\n", {"utf-8"});
  line("  CPU核数 : {0}\n", {SystemInfo::ProcessorCount()});
  line("  CPU型号 : {0}\n", {SystemInfo::ProcessorType()});
  line("  设备ID  : {0}\n", {SystemInfo::DeviceUniqueIdentifier()});
  line("  操作系统: {0}\n", {SystemInfo::OperatingSystem()});
  line("  内存容量: {0}\n", {SystemInfo::SystemMemorySize()});
  line("  显存容量: {0}\n", {SystemInfo::GraphicsMemorySize()});
  line("  显卡设备: {0}\n", {SystemInfo::GraphicsDeviceName()});
  return info;
}

void MobileUtil::CallAndroidJava(std::string_view methodName,
                                 const std::vector<engine::JavaValue>& args) {
  if (engine::Application::IsEditor()) {
    return;
  }
  // Logged before the activity lookup, so the attempt is recorded even when the call then throws.
  Log::Write(Log::INFO, "CallAndroidJava" + std::string(methodName));
  const auto activity = GetCurrentActivity();
  if (!activity) {
    throw std::runtime_error("The host activity is not available");
  }
  activity->Call(methodName, args);
}

std::shared_ptr<engine::JavaObject> MobileUtil::GetCurrentActivity() {
  const engine::JavaValue activity =
      engine::AndroidJavaBridge::GetStatic(kPlayerActivityClass, kCurrentActivityField);
  // get_if yields null when the value holds another type, so a field without an object becomes
  // nullptr instead of an exception.
  const auto* object = std::get_if<std::shared_ptr<engine::JavaObject>>(&activity);
  return object ? *object : nullptr;
}

// The next folder request works its path out again, with no name in it.
void MobileUtil::ResetCache() {
  cachedDataPath.clear();
  cachedStreamingAssets.reset();
  myName.clear();
  sceneState = eSceneIdle;
}

}  // namespace vesk
