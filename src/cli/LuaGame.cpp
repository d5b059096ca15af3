/*
 * Turns a game folder or a folder of scripts into something the Lua manager can run. The
 * constructor packs, copies or takes over the folder and settles the paths that later calls read.
 * Start goes through Prepare, which hands over the options, and then initialises the manager;
 * CheckStarted is meant for afterwards. packed_ owns the temporary folder that gameFolder_ and
 * serverFolder_ may point into, so those paths are good only while this object lives.
 */
#include "cli/LuaGame.h"

#include <stdexcept>
#include <utility>

#include "cli/TemporaryFolder.h"
#include "cli/pack/ContentPacker.h"
#include "engine/assets/Resources.h"
#include "vesk/scripting/ScriptingComponents.h"
#include "vesk/scripting/VeskLuaManager.h"
#include "vesk/scripting/VeskSingleton.h"
#include "vesk/scripting/surface/ScriptSurface.h"

namespace vesk::cli {
namespace {

constexpr const char* kContentFolder = "content";
constexpr const char* kPackedFolder = "packed";

// Absolute, without a trailing separator.
std::filesystem::path PlainFolder(const std::filesystem::path& gameFolder) {
  std::filesystem::path folder = std::filesystem::absolute(gameFolder).lexically_normal();
  // A path with a trailing separator has an empty filename, so "/games/demo/" is cut to
  // "/games/demo" to keep its last name.
  if (folder.filename().empty()) folder = folder.parent_path();
  return folder;
}

std::filesystem::path GameName(const std::filesystem::path& gameFolder) {
  return PlainFolder(gameFolder).filename();
}

}  // namespace

LuaGame::LuaGame(const std::filesystem::path& gameFolder, std::filesystem::path scriptsFolder,
                 const std::string& assetRoot, bool ownCopy)
    : gameFolder_(gameFolder), scriptsFolder_(std::move(scriptsFolder)) {
  if (!gameFolder.empty() && std::filesystem::is_directory(gameFolder / kContentFolder)) {
    packed_ = std::make_unique<TemporaryFolder>();
    pack::PackOptions options;
    options.content = gameFolder / kContentFolder;
    options.output = packed_->Path() / kPackedFolder;
    if (!assetRoot.empty()) options.assetRoot = assetRoot;
    pack::ContentPacker::Pack(options);
    // The application folder keeps the game's name, which names its data folder.
    gameFolder_ = packed_->Path() / GameName(gameFolder);
    // The app folder exists only once Pack is done. Both paths lie in the same temporary folder,
    // so a rename is enough.
    std::filesystem::rename(options.output / "app", gameFolder_);
    serverFolder_ = options.output / "server";
  } else if (!gameFolder.empty() && std::filesystem::is_directory(gameFolder)) {
    // Made absolute first, because a bare "app" has an empty parent path. The search uses the
    // folder as given, since a copy has no neighbours.
    const std::filesystem::path beside = PlainFolder(gameFolder).parent_path() / "server";
    if (std::filesystem::is_directory(beside)) serverFolder_ = beside;
    if (ownCopy) {
      packed_ = std::make_unique<TemporaryFolder>();
      gameFolder_ = packed_->Path() / GameName(gameFolder);
      std::filesystem::copy(gameFolder, gameFolder_, std::filesystem::copy_options::recursive);
    }
  }
  // Checked last, because the script bundle is looked for in gameFolder_, which the branches above
  // may have replaced.
  if (IsLuaGame()) ScriptingComponents::Register();
}

// Defined here because unique_ptr needs the complete TemporaryFolder type to delete it.
LuaGame::~LuaGame() = default;

bool LuaGame::IsLuaGame() const {
  return !scriptsFolder_.empty() ||
         (!gameFolder_.empty() &&
          std::filesystem::is_regular_file(gameFolder_ / VeskLuaManager::kScriptBundle));
}

void LuaGame::Start(const std::string& entryModule) const {
  if (!IsLuaGame()) return;
  Prepare(entryModule);
  VeskLuaManager::Instance()->Init({});
}

void LuaGame::Prepare(const std::string& entryModule) const {
  if (!IsLuaGame()) return;
  // A fresh start, as a new process would make it: the application's own
  // resources, and singletons found again.
  engine::Resources::Close();
  VeskSingleton::SetIsDestroy(false);
  LuaManagerOptions options;
  options.registrations = ScriptSurface::List();
  options.scriptFolder = scriptsFolder_;
  options.entryModule = entryModule;
  VeskLuaManager::SetOptions(std::move(options));
}

bool LuaGame::Started() const {
  // A game without scripts counts as started, so CheckStarted does not throw for it.
  if (!IsLuaGame()) return true;
  const VeskLuaManager* manager = VeskLuaManager::Instance();
  return manager != nullptr && manager->isReady();
}

void LuaGame::CheckStarted() const {
  if (!Started()) throw std::runtime_error("the scripts did not start (see the errors above)");
}

}  // namespace vesk::cli
