/*
 * Holds the process-wide facts about the running application in one state object, built with its
 * defaults on first use. The accessors read and write that object directly, and the folder setters
 * strip trailing slashes on the way in, so readers can append "/name" to a folder. OpenURL passes
 * a request to the installed opener or else writes it to the console. Reset puts every field back
 * to its default.
 */
#include "engine/platform/Application.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/Console.h"

namespace engine {
namespace {

constexpr int kEnglish = 10;
constexpr int kDefaultFrameRate = 30;

// Folders never end in "/", except the root folder itself.
std::string WithoutTrailingSlash(std::string_view path) {
  // "/data//" becomes "/data", while "/" and an empty path stay as they are.
  while (path.size() > 1 && path.back() == '/') {
    path.remove_suffix(1);
  }
  return std::string(path);
}

// $HOME/.local/share/vesk, or a "vesk" folder below the temp folder without a home.
std::string DefaultPersistentDataPath() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as no home; otherwise the path would be relative to the working folder.
  if (home != nullptr && *home != '\0') {
    return WithoutTrailingSlash((std::filesystem::path(home) / ".local/share/vesk").string());
  }
  // The error_code form does not throw when there is no usable temp folder; /tmp then takes its
  // place.
  std::error_code error;
  const auto temp = std::filesystem::temp_directory_path(error);
  return WithoutTrailingSlash(((error ? "/tmp" : temp) / "vesk").string());
}

// The folder of the running program.
std::string DefaultDataPath() {
  std::error_code error;
  // On Linux this link names the running binary, so /opt/game/run gives /opt/game. Where it cannot
  // be read, the working folder is used.
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return WithoutTrailingSlash(std::filesystem::current_path(error).string());
  }
  return WithoutTrailingSlash(program.parent_path().string());
}

// Set by the host before the first frame; the small values may also be read
// from worker threads, so they are atomic.
struct ApplicationState {
  std::string persistentDataPath = DefaultPersistentDataPath();
  std::string streamingAssetsPath;
  std::string dataPath = DefaultDataPath();
  std::atomic<RuntimePlatform> platform{RuntimePlatform::Android};
  std::atomic<NetworkReachability> reachability{NetworkReachability::ReachableViaLocalAreaNetwork};
  std::atomic<int> systemLanguage{kEnglish};
  std::atomic<int> targetFrameRate{kDefaultFrameRate};
  // Neither this nor the strings are guarded, so they must not be set while another thread may
  // read them.
  std::function<void(const std::string&)> urlOpener;
};

// The defaults are worked out on the first call, so a later change of HOME shows only after Reset.
ApplicationState& State() {
  static ApplicationState state;
  return state;
}

}  // namespace

// The switch has no default, which lets the compiler warn when a new platform lacks a name; a
// value outside the enum gives "Unknown".
std::string_view RuntimePlatformName(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::Android:
      return "Android";
    case RuntimePlatform::IPhonePlayer:
      return "IPhonePlayer";
    case RuntimePlatform::WindowsPlayer:
      return "WindowsPlayer";
    case RuntimePlatform::WindowsEditor:
      return "WindowsEditor";
    case RuntimePlatform::OSXPlayer:
      return "OSXPlayer";
    case RuntimePlatform::OSXEditor:
      return "OSXEditor";
    case RuntimePlatform::LinuxPlayer:
      return "LinuxPlayer";
    case RuntimePlatform::LinuxEditor:
      return "LinuxEditor";
  }
  return "Unknown";
}

// The reference is to the stored string itself: a later set or Reset changes what it shows, so
// copy it to keep the old path.
const std::string& Application::PersistentDataPath() { return State().persistentDataPath; }

void Application::SetPersistentDataPath(std::string_view path) {
  State().persistentDataPath = WithoutTrailingSlash(path);
}

const std::string& Application::StreamingAssetsPath() { return State().streamingAssetsPath; }

void Application::SetStreamingAssetsPath(std::string_view path) {
  State().streamingAssetsPath = WithoutTrailingSlash(path);
}

const std::string& Application::DataPath() { return State().dataPath; }

void Application::SetDataPath(std::string_view path) {
  State().dataPath = WithoutTrailingSlash(path);
}

RuntimePlatform Application::Platform() { return State().platform; }

void Application::SetPlatform(RuntimePlatform platform) { State().platform = platform; }

bool Application::IsEditor() {
  // Read once, so all the comparisons see the same value even if another thread sets the platform
  // meanwhile.
  const RuntimePlatform platform = Platform();
  return platform == RuntimePlatform::WindowsEditor || platform == RuntimePlatform::OSXEditor ||
         platform == RuntimePlatform::LinuxEditor;
}

bool Application::IsMobilePlatform() {
  const RuntimePlatform platform = Platform();
  return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer;
}

NetworkReachability Application::InternetReachability() { return State().reachability; }

void Application::SetInternetReachability(NetworkReachability reachability) {
  State().reachability = reachability;
}

int Application::SystemLanguage() { return State().systemLanguage; }

void Application::SetSystemLanguage(int language) { State().systemLanguage = language; }

int Application::TargetFrameRate() { return State().targetFrameRate; }

void Application::SetTargetFrameRate(int frameRate) { State().targetFrameRate = frameRate; }

void Application::OpenURL(std::string_view url) {
  const std::string address(url);
  // An empty std::function means no opener is installed; calling it would throw
  // std::bad_function_call.
  if (State().urlOpener) {
    State().urlOpener(address);
    return;
  }
  Console::Message("Application.OpenURL: " + address);
}

void Application::SetUrlOpener(std::function<void(const std::string&)> opener) {
  State().urlOpener = std::move(opener);
}

// Fields are reset one after another, not as one step, so other threads can see a mixture while
// this runs. The default folders are worked out afresh from the environment.
void Application::Reset() {
  ApplicationState& state = State();
  state.persistentDataPath = DefaultPersistentDataPath();
  state.streamingAssetsPath.clear();
  state.dataPath = DefaultDataPath();
  state.platform = RuntimePlatform::Android;
  state.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  state.systemLanguage = kEnglish;
  state.targetFrameRate = kDefaultFrameRate;
  state.urlOpener = nullptr;
}

}  // namespace engine
