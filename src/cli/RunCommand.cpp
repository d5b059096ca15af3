#include "cli/RunCommand.h"

#include <filesystem>
#include <stdexcept>

#include "cli/HelloBehaviour.h"
#include "cli/LuaGame.h"
#include "cli/ManualTime.h"
#include "cli/SceneFile.h"
#include "engine/core/Formatter.h"
#include "engine/platform/Application.h"
#include "engine/platform/BuildSettings.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"

namespace vesk::cli {
namespace {

constexpr const char* kSceneFile = "scene.json";
constexpr const char* kBuildSettingsFile = "build_settings.properties";
constexpr const char* kStartScene = "Start";

class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

int ParseFrames(const std::string& text) {
  std::size_t used = 0;
  int frames = -1;
  try {
    frames = std::stoi(text, &used);
  } catch (const std::exception&) {
  }
  if (used != text.size() || frames < 0) {
    throw UsageError("--frames takes a whole number of frames, not '" + text + "'");
  }
  return frames;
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
    const LuaGame lua(options.gameFolder, options.scriptsFolder);
    options.gameFolder = lua.GameFolder().string();
    SetUpApplication(options);
    RunFrames(options, lua, out);
    return 0;
  } catch (const UsageError& error) {
    err << "vesk run: " << error.what()
        << "\nusage: vesk run DIR [--frames N] [--data DIR] [--scripts SRC]\n";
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
    const bool hasValue = i + 1 < args.size();
    if (arg == "--frames" && hasValue) {
      options.frames = ParseFrames(args[++i]);
    } else if (arg == "--data" && hasValue) {
      options.dataFolder = args[++i];
    } else if (arg == "--scripts" && hasValue) {
      options.scriptsFolder = args[++i];
    } else if (arg.starts_with("--") || !options.gameFolder.empty()) {
      throw UsageError("unexpected argument '" + arg + "'");
    } else {
      options.gameFolder = arg;
    }
  }
  if (options.gameFolder.empty()) {
    throw UsageError("no game folder given");
  }
  return options;
}

void RunCommand::SetUpApplication(const Options& options) {
  const std::filesystem::path game = std::filesystem::absolute(options.gameFolder);
  if (!std::filesystem::is_directory(game)) {
    throw std::runtime_error("no game folder at " + game.string());
  }
  engine::Application::Reset();
  engine::Application::SetDataPath(game.string());
  engine::Application::SetStreamingAssetsPath(game.string());
  engine::Application::SetPersistentDataPath(options.dataFolder.empty() ? DefaultDataFolder(game)
                                                                        : options.dataFolder);
  engine::BuildSettings::Load(game / kBuildSettingsFile);
  engine::ComponentRegistry::RegisterComponent<HelloBehaviour>(HelloBehaviour::kClassName);
  engine::SceneManager::RegisterSceneBuilder(
      kStartScene, [scene = game / kSceneFile](engine::Scene&) { SceneFile::Build(scene); });
}

void RunCommand::RunFrames(const Options& options, const LuaGame& lua, std::ostream& out) {
  ManualTime manualTime;
  engine::Player player(engine::PlayerClock::Manual);
  engine::SceneManager::LoadScene(kStartScene);
  lua.Start();
  for (int frame = 0; frame < options.frames; ++frame) {
    player.RunFrame();
  }
  lua.CheckStarted();
  const double gameTime = engine::Time::GameTime();
  player.Quit();
  out << engine::Formatter::Format("ran {0} frames, {1:F2} s of game time\n", options.frames,
                                   gameTime);
}

}  // namespace vesk::cli
