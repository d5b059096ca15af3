/*
 * Takes a game folder from command-line arguments to an exit code. The arguments become one
 * Options value, which the run then amends: the flow flag comes from the start scene, the game
 * folder from LuaGame, the server address from a local RunServer when none was given. Application
 * paths, component types and the scene builder are set up before the frame loop, because loading
 * the start scene depends on them. Bad usage travels as UsageError and ends with 2 and the usage
 * text, other standard exceptions with 1.
 */
#include "cli/RunCommand.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "cli/DeveloperConfigFile.h"
#include "cli/FramePacer.h"
#include "cli/HelloBehaviour.h"
#include "cli/LuaGame.h"
#include "cli/ManualTime.h"
#include "cli/RunAudio.h"
#include "cli/RunServer.h"
#include "cli/SceneFile.h"
#include "engine/core/Formatter.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchTrack.h"
#include "engine/input/TouchTrackSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/BuildSettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SimulatedAndroidHost.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ScreenRenderer.h"
#include "engine/render/Window.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/web/NetworkActivity.h"
#include "vesk/io/PartFile.h"
#include "vesk/startup/flow/GameBootstrap.h"
#include "vesk/startup/flow/StartupBehaviours.h"
#include "vesk/tilemap/TileMapComponents.h"
#include "vesk/ui/UIManager.h"

namespace vesk::cli {
namespace {

constexpr const char* kSceneFile = "scene.json";
constexpr const char* kBuildSettingsFile = "build_settings.properties";
constexpr const char* kStartScene = "Start";
constexpr const char* kContentScene = "content/app/scene.json";

class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

constexpr const char* kUsage =
    "usage: vesk run DIR [--frames N] [--data DIR] [--scripts SRC] [--size WxH]\n"
    "                    [--screenshot FRAME:FILE]... [--window] [--touches FILE]\n"
    "                    [--audio-out FILE.wav] [--server URL]\n";

// A whole number of at least `least`, or -1.
int ParseWhole(const std::string& text, int least) {
  // Counts the characters stoi consumed, so trailing text is noticed: "12x" gives 12 with used at
  // 2, but the text has 3 characters and the result is -1.
  std::size_t used = 0;
  int value = -1;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
  }
  // stoi itself would accept a leading plus sign or space, so both are refused here. A minus sign
  // passes this test, but the value then falls below `least`.
  const bool plain = !text.empty() && text[0] != '+' && text[0] != ' ';
  return plain && used == text.size() && value >= least ? value : -1;
}

int ParseFrames(const std::string& text) {
  const int frames = ParseWhole(text, 0);
  if (frames < 0) {
    throw UsageError("--frames takes a whole number of frames, not '" + text + "'");
  }
  return frames;
}

// Splits at the first x: "640x480" gives 640 and 480, while "640x480x2" leaves "480x2" for the
// height, which ParseWhole refuses. Text without an x makes both sides -1 and fails the same
// check.
void ParseSize(const std::string& text, int& width, int& height) {
  const std::size_t x = text.find('x');
  width = x == std::string::npos ? -1 : ParseWhole(text.substr(0, x), 1);
  height = x == std::string::npos ? -1 : ParseWhole(text.substr(x + 1), 1);
  if (width < 1 || height < 1 || width > engine::RenderTarget::kMaxSize ||
      height > engine::RenderTarget::kMaxSize) {
    throw UsageError("--size takes WIDTHxHEIGHT in pixels, from 1x1 to " +
                     std::to_string(engine::RenderTarget::kMaxSize) + "x" +
                     std::to_string(engine::RenderTarget::kMaxSize) + ", not '" + text + "'");
  }
}

std::pair<int, std::string> ParseScreenshot(const std::string& text) {
  // The first colon ends the frame number, so the file name may hold further colons: "12:a:b.png"
  // is frame 12 and file "a:b.png".
  const std::size_t colon = text.find(':');
  const int frame = colon == std::string::npos ? -1 : ParseWhole(text.substr(0, colon), 1);
  // A missing colon has already made the frame -1, so the second test matters only for text such
  // as "12:", where the file name is empty.
  if (frame < 1 || colon + 1 == text.size()) {
    throw UsageError("--screenshot takes FRAME:FILE with a frame from 1, not '" + text + "'");
  }
  return {frame, text.substr(colon + 1)};
}

void WriteScreenshot(const engine::RenderTarget& image, const std::filesystem::path& file) {
  try {
    // The whole PNG is encoded before PartFile is given the target, so an image that cannot be
    // encoded leaves the file alone. Errors from any of the three steps are rethrown with the
    // file's name.
    const std::vector<std::uint8_t> png = image.EncodeToPNG();
    vesk::PartFile part(file);
    part.Write({reinterpret_cast<const char*>(png.data()), png.size()});
    part.Commit();
  } catch (const std::exception& error) {
    throw std::runtime_error("cannot write the screenshot " + file.string() + ": " + error.what());
  }
}

// The screen size of a run, back to the default after it.
class ScreenSize {
 public:
  ScreenSize(int width, int height) {
    // Width alone decides, since ParseSize sets both sides to at least 1 or throws; 0 means no
    // --size was given.
    if (width > 0) engine::Screen::SetSize(width, height);
  }
  ~ScreenSize() { engine::Screen::Reset(); }
  ScreenSize(const ScreenSize&) = delete;
  ScreenSize& operator=(const ScreenSize&) = delete;
};

std::string ParseServer(const std::string& text) {
  if (!text.starts_with("http://") && !text.starts_with("https://")) {
    throw UsageError("--server takes the address of a resource server (http://HOST:PORT), not '" +
                     text + "'");
  }
  // One trailing slash is dropped, which gives the address the same form as RunServer::Address,
  // where nothing follows the port.
  return text.ends_with('/') ? text.substr(0, text.size() - 1) : text;
}

// A game whose start scene carries the bootstrap behaviour starts through the
// start-up flow, which enters the game itself.
bool StartsThroughFlow(const std::filesystem::path& gameFolder) {
  // The scene under content/app is preferred when it exists, and scene.json is read otherwise. If
  // neither can be read, Holds returns false and the game takes the plain Lua start.
  const std::filesystem::path content = gameFolder / kContentScene;
  return SceneFile::Holds(std::filesystem::exists(content) ? content : gameFolder / kSceneFile,
                          vesk::GameBootstrap::kClassName);
}

// Headless frames run as fast as the work allows, but never ahead of the
// network: while transfers are in flight a frame ends only once they are all
// done or one frame length of real time has passed. Game time then never
// outruns real time while an answer is awaited, so no network time-out fires
// early, and a loopback answer arrives in the same frame on every run.
void HoldForNetwork() {
  if (engine::NetworkActivity::InFlight() == 0) return;
  // Frame length is in seconds and the cast drops any fraction of a millisecond: 0.0625 s becomes
  // 62 ms.
  engine::NetworkActivity::WaitForIdle(
      std::chrono::milliseconds(static_cast<long>(engine::Player::ManualFrameLength() * 1000)));
}

// Where a game's writable data lives unless --data says otherwise: its own
// folder below the engine's default data folder.
std::string DefaultDataFolder(const std::filesystem::path& gameFolder) {
  return engine::Application::PersistentDataPath() + "/" + gameFolder.filename().string();
}

}  // namespace

int RunCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    Options options = Parse(args);
    CheckScreenshotFolders(options);
    // Decided on the folder the user named, before LuaGame replaces it, because LuaGame's
    // constructor needs the answer.
    options.flow = StartsThroughFlow(options.gameFolder);
    if (!options.server.empty() && !options.flow) {
      throw UsageError("--server is for a game whose start scene holds GameBootstrap");
    }
    std::unique_ptr<RunServer> server;
    // The server has to exist before LuaGame, which takes its address, yet the folder to serve is
    // known only from LuaGame. So it starts over an empty folder and is filled by Publish further
    // down. Declared ahead of `lua`, it is also destroyed after it.
    if (options.flow && options.server.empty()) {
      server = std::make_unique<RunServer>();
      options.server = server->Address();
    }
    const LuaGame lua(options.gameFolder, options.scriptsFolder, options.server, options.flow);
    // From here on the options name LuaGame's folder, so PointAtServer and SetUpApplication work
    // on that one and not on the argument.
    options.gameFolder = lua.GameFolder().string();
    if (server && lua.ServerFolder().empty()) {
      // Nothing to serve: the application's own configuration names its servers.
      server.reset();
      // An empty address makes PointAtServer return without touching the configuration.
      options.server.clear();
    }
    // Filling the folder must come before RunFrames, where the start-up flow begins asking the
    // server for resources.
    if (server) server->Publish(lua.ServerFolder());
    PointAtServer(options);
    SetUpApplication(options);
    RunFrames(options, lua, out);
    return 0;
  } catch (const UsageError& error) {
    err << "vesk run: " << error.what() << "\n" << kUsage;
    return 2;
  } catch (const std::exception& error) {
    err << "vesk run: " << error.what() << "\n";
    return 1;
  }
}

RunCommand::Options RunCommand::Parse(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option that needs a value but comes last matches none of the value branches and ends as
    // an unexpected argument.
    const bool hasValue = i + 1 < args.size();
    if (arg == "--frames" && hasValue) {
      options.frames = ParseFrames(args[++i]);
    } else if (arg == "--data" && hasValue) {
      options.dataFolder = args[++i];
    } else if (arg == "--size" && hasValue) {
      ParseSize(args[++i], options.width, options.height);
    } else if (arg == "--screenshot" && hasValue) {
      auto [frame, file] = ParseScreenshot(args[++i]);
      // Screenshots add up over repeated options, whereas a repeated --frames, --size or --data
      // replaces the earlier value.
      options.screenshots.push_back({frame, file});
    } else if (arg == "--touches" && hasValue) {
      options.touchTrack = args[++i];
    } else if (arg == "--audio-out" && hasValue) {
      options.audioOut = args[++i];
    } else if (arg == "--scripts" && hasValue) {
      options.scriptsFolder = args[++i];
    } else if (arg == "--server" && hasValue) {
      options.server = ParseServer(args[++i]);
    } else if (arg == "--window") {
      options.window = true;
    } else if (arg.starts_with("--") || !options.gameFolder.empty()) {
      throw UsageError("unexpected argument '" + arg + "'");
    } else {
      options.gameFolder = arg;
    }
  }
  if (options.gameFolder.empty()) {
    throw UsageError("no game folder given");
  }
  // Checked after the loop because --frames may follow --screenshot. With the default of 300
  // frames, a screenshot of frame 400 is refused.
  for (const Screenshot& screenshot : options.screenshots) {
    if (screenshot.frame > options.frames) {
      throw UsageError("--screenshot of frame " + std::to_string(screenshot.frame) +
                       ", after the last frame " + std::to_string(options.frames));
    }
  }
  return options;
}

// Before any frame runs, so a long run does not end in a file it cannot write.
void RunCommand::CheckScreenshotFolders(const Options& options) {
  for (const Screenshot& screenshot : options.screenshots) {
    // A bare name such as "shot.png" has an empty parent path, which is no directory. Making it
    // absolute first turns the parent into the current folder.
    const std::filesystem::path folder = std::filesystem::absolute(screenshot.file).parent_path();
    if (!std::filesystem::is_directory(folder)) {
      throw std::runtime_error("cannot write the screenshot " + screenshot.file.string() +
                               ": no folder " + folder.string());
    }
  }
}

// The game folder is the run's own copy by now.
void RunCommand::PointAtServer(const Options& options) {
  if (options.server.empty()) return;
  DeveloperConfigFile::PointAt(
      std::filesystem::path(options.gameFolder) / vesk::GameBootstrap::kDeveloperConfig,
      options.server);
}

void RunCommand::SetUpApplication(const Options& options) {
  const std::filesystem::path game = std::filesystem::absolute(options.gameFolder);
  if (!std::filesystem::is_directory(game)) {
    throw std::runtime_error("no game folder at " + game.string());
  }
  // Reset comes before the setters below, so that it cannot undo them. DefaultDataFolder also
  // reads the engine's data path after it and before this run sets its own.
  engine::Application::Reset();
  engine::SimulatedAndroidHost().Install();
  engine::Application::SetDataPath(game.string());
  engine::Application::SetStreamingAssetsPath(game.string());
  engine::Application::SetPersistentDataPath(options.dataFolder.empty() ? DefaultDataFolder(game)
                                                                        : options.dataFolder);
  engine::BuildSettings::Load(game / kBuildSettingsFile);
  // All component types must be registered before the start scene is built, since SceneFile::Build
  // refuses class names the registry does not know.
  engine::ComponentRegistry::RegisterComponent<HelloBehaviour>(HelloBehaviour::kClassName);
  engine::RenderComponents::Register();
  TileMapComponents::Register();
  vesk::StartupBehaviours::Register();
  // As in a new process: no script of an earlier run waits for the UI root.
  vesk::UIManager::setOnInit({});
  // The builder runs when the scene is loaded, long after `game` has gone, so it keeps its own
  // copy of the path. Mistakes inside scene.json therefore show up then and not during set-up.
  engine::SceneManager::RegisterSceneBuilder(
      kStartScene, [scene = game / kSceneFile](engine::Scene&) { SceneFile::Build(scene); });
}

void RunCommand::RunFrames(const Options& options, const LuaGame& lua, std::ostream& out) {
  // The order of these locals matters. The size is set before the window opens with it, and
  // destruction runs in reverse: the renderer, audio and input go before the player they were
  // given, and the window outlives the renderer whose presenter refers to it.
  ScreenSize screenSize(options.width, options.height);
  ManualTime manualTime;
  std::unique_ptr<engine::Window> window;
  if (options.window) {
    window = engine::Window::Open("vesk", engine::Screen::Width(), engine::Screen::Height());
    // Shows a blank image at once, so the window has content while the scene loads and the scripts
    // start.
    window->Present(engine::RenderTarget(engine::Screen::Width(), engine::Screen::Height()));
  }
  engine::Player player(engine::PlayerClock::Manual);
  engine::InputSystem input(player);
  if (!options.touchTrack.empty()) {
    input.AddSource(
        std::make_shared<engine::TouchTrackSource>(engine::TouchTrack::Load(options.touchTrack)));
  }
  RunAudio audio(player, window != nullptr, options.audioOut);
  std::optional<FramePacer> pacer;
  // Only a run with a window is held to the frame length of real time; a headless one leaves the
  // pacer empty and waits for the network alone.
  if (window) pacer.emplace(engine::Player::ManualFrameLength());
  engine::ScreenRenderer screen(player);
  if (window) {
    screen.SetPresenter([&window](const engine::RenderTarget& image) { window->Present(image); });
  }
  engine::SceneManager::LoadScene(kStartScene);
  // With the flow, the scripts are only prepared and the flow enters the game during the frames;
  // otherwise they are started here, after the scene is loaded.
  if (options.flow) {
    lua.Prepare();
  } else {
    lua.Start();
  }
  int frames = 0;
  while (frames < options.frames && !(window && window->PollCloseRequested())) {
    // Frames are numbered from 1, matching the lowest frame ParseScreenshot accepts.
    const int frame = ++frames;
    auto wanted = [frame](const Screenshot& shot) { return shot.frame == frame; };
    const bool shoot = std::any_of(options.screenshots.begin(), options.screenshots.end(), wanted);
    // Switched before RunFrame, because drawing happens within the frame. Headless frames without
    // a screenshot are run but not drawn.
    screen.SetEnabled(window != nullptr || shoot);
    player.RunFrame();
    // Goes through the whole list, since several files may ask for the same frame.
    for (const Screenshot& shot : options.screenshots) {
      if (!wanted(shot)) continue;
      // Without a camera nothing was drawn: the screen is black.
      WriteScreenshot(screen.Screen().Width() > 0
                          ? screen.Screen()
                          : engine::RenderTarget(engine::Screen::Width(), engine::Screen::Height()),
                      shot.file);
    }
    if (pacer) {
      pacer->WaitForNextFrame();
    } else {
      HoldForNetwork();
    }
  }
  // Tested ahead of CheckStarted so a flow that stalled gets this message with its frame count.
  // Closing the window before the game was entered ends here as well.
  if (options.flow && !lua.Started()) {
    throw std::runtime_error("the start-up flow did not enter the game in " +
                             std::to_string(frames) + " frames (see the errors above)");
  }
  lua.CheckStarted();
  // Read before Quit, so the report gives the time the frames reached.
  const double gameTime = engine::Time::GameTime();
  player.Quit();
  out << engine::Formatter::Format("ran {0} frames, {1:F2} s of game time\n", frames, gameTime);
}

}  // namespace vesk::cli
