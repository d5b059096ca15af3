/*
 * Runs one Lua file headless and turns the outcome into an exit code. Script errors do not arrive
 * as exceptions here: a listener records the first one, and the frame loops check it before each
 * frame. Errors of usage or set-up are thrown and reported by Run. The application is set up after
 * LuaGame exists, because its paths come from it, and before the player is created.
 */
#include "cli/ScriptCommand.h"

#include <optional>
#include <stdexcept>

#include "cli/LuaGame.h"
#include "cli/ManualTime.h"
#include "cli/TemporaryFolder.h"
#include "engine/platform/Application.h"
#include "engine/platform/BuildSettings.h"
#include "engine/scene/Player.h"
#include "engine/storage/StoredSettings.h"
#include "luabind/LuaError.h"
#include "vesk/scripting/ScriptErrors.h"

namespace vesk::cli {
namespace {

constexpr const char* kUsage = "usage: vesk script FILE.lua [--frames N] [--app DIR]";
constexpr const char* kBuildSettingsFile = "build_settings.properties";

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
  // Text that stoi rejects leaves frames at -1, which also covers empty text, where used and the
  // size are both 0. For "30x", used is 2 against a size of 3.
  if (used != text.size() || frames < 0) {
    throw UsageError("--frames takes a whole number of frames, not '" + text + "'");
  }
  return frames;
}

// The report of a script error and, for Lua errors, where the scripts were.
std::string FailureText(const std::exception& error) {
  std::string text = ScriptErrors::FormatException(error) + "\n";
  // Only Lua errors carry a traceback, so other exceptions are reported by their formatted text
  // alone.
  if (const auto* lua = dynamic_cast<const luabind::LuaError*>(&error)) {
    if (!lua->Traceback().empty()) text += lua->Traceback() + "\n";
  }
  return text;
}

// Hears the first script error of the run; stops listening when it goes.
class FirstFailure {
 public:
  FirstFailure() {
    // The listener holds this object's address, which is why the class cannot be copied and the
    // destructor must clear the listener.
    ScriptErrors::SetListener([this](const std::exception& error) {
      // Later errors are ignored, since they are often consequences of the first.
      if (!text_) text_ = FailureText(error);
    });
  }
  ~FirstFailure() { ScriptErrors::SetListener({}); }
  FirstFailure(const FirstFailure&) = delete;
  FirstFailure& operator=(const FirstFailure&) = delete;

  const std::optional<std::string>& Text() const { return text_; }

 private:
  std::optional<std::string> text_;
};

}  // namespace

int ScriptCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Help is recognised only as the first argument and is answered before any parsing, so no Lua
  // file is needed.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    PrintHelp(out);
    return 0;
  }
  try {
    const Options options = Parse(args);
    if (!std::filesystem::is_regular_file(options.file)) {
      throw std::runtime_error("no Lua file at " + options.file.string());
    }
    if (!options.app.empty() && !std::filesystem::is_directory(options.app)) {
      throw std::runtime_error("no application folder at " + options.app.string());
    }
    // A fresh data folder for each run keeps scripts from seeing what an earlier run stored.
    // Declared before `lua`, it is removed after it.
    const TemporaryFolder data;
    const LuaGame lua(options.app,
                      options.file.has_parent_path() ? options.file.parent_path() : ".");
    SetUpApplication(options, lua, data.Path());
    const int exitCode = RunScript(options, lua, err);
    // Closed while the temporary data folder still exists, as that is removed on leaving this
    // block.
    engine::StoredSettings::Close();
    return exitCode;
  } catch (const UsageError& error) {
    err << "vesk script: " << error.what() << "\n" << kUsage << " (see vesk script --help)\n";
    return 2;
  } catch (const std::exception& error) {
    // An exception skips the close above, so it is repeated here. Usage errors come from Parse,
    // before anything was set up, and need none.
    engine::StoredSettings::Close();
    err << "vesk script: " << error.what() << "\n";
    return 1;
  }
}

void ScriptCommand::PrintHelp(std::ostream& out) {
  out << kUsage
      << "\n"
         "\n"
         "Runs FILE.lua with the whole script surface registered (the tables vesk and\n"
         "engine), headless on the manual clock: the file runs as the entry module of the\n"
         "Lua host, then N frames run, then the application quits. require finds the\n"
         "modules beside the file. The first script error ends the run: its report and\n"
         "Lua traceback go to stderr and the exit code is 1.\n"
         "\n"
         "options:\n"
         "  --frames N   frames to run after the file (default 0)\n"
         "  --app DIR    the application whose resources, bundles and build settings the\n"
         "               script sees: a game folder as vesk run takes it\n"
         "\n"
         "example:\n"
         "  vesk script examples/hello/check.lua --frames 30 --app examples/hello\n";
}

ScriptCommand::Options ScriptCommand::Parse(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--frames" && hasValue) {
      options.frames = ParseFrames(args[++i]);
    } else if (arg == "--app" && hasValue) {
      // An --app at the end of the line has no value, falls through to the next branch and is
      // reported as unexpected.
      options.app = args[++i];
    } else if (arg.starts_with("--") || !options.file.empty()) {
      throw UsageError("unexpected argument '" + arg + "'");
    } else {
      options.file = arg;
    }
  }
  if (options.file.empty()) throw UsageError("no Lua file given");
  return options;
}

void ScriptCommand::SetUpApplication(const Options& options, const LuaGame& lua,
                                     const std::filesystem::path& dataFolder) {
  engine::Application::Reset();
  // Build settings are loaded only with --app, so without this a run lacking one could see those
  // of an earlier run.
  engine::BuildSettings::Clear();
  // Without an application, the temporary data folder stands in for it, and all three paths name
  // the same folder.
  const std::filesystem::path app =
      options.app.empty() ? dataFolder : std::filesystem::absolute(lua.GameFolder());
  engine::Application::SetDataPath(app.string());
  engine::Application::SetStreamingAssetsPath(app.string());
  engine::Application::SetPersistentDataPath(dataFolder.string());
  if (!options.app.empty()) engine::BuildSettings::Load(app / kBuildSettingsFile);
}

int ScriptCommand::RunScript(const Options& options, const LuaGame& lua, std::ostream& err) {
  // Declared outside the block below, so it still listens while the player quits and is destroyed;
  // an error raised then also makes the exit code 1.
  const FirstFailure failure;
  {
    const ManualTime manualTime;
    engine::Player player(engine::PlayerClock::Manual);
    // The entry module is the file name without its extension: "examples/hello/check.lua" starts
    // "check", found through the source folder given to LuaGame.
    lua.Start(options.file.stem().string());
    // These frames let the host start and are not counted against --frames. With --frames 30 and a
    // start that takes 4 frames, 34 are run.
    for (int frame = 0; frame < kStartFrames && !failure.Text() && !lua.Started(); ++frame) {
      player.RunFrame();
    }
    // Skipped after a script error, so that the recorded report is what the user sees.
    if (!failure.Text()) lua.CheckStarted();
    for (int frame = 0; frame < options.frames && !failure.Text(); ++frame) player.RunFrame();
    // Reached after a recorded failure too, so the application quits in either case.
    player.Quit();
  }
  if (!failure.Text()) return 0;
  err << *failure.Text();
  return 1;
}

}  // namespace vesk::cli
