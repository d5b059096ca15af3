#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace vesk::cli {

class TemporaryFolder;

// The Lua side of a game that `vesk run` or `vesk script` runs. A game folder
// with a content folder "content/" is packed first (as `vesk pack` would)
// into a temporary application folder, which then is the game's folder; a
// game whose folder holds the script bundle "lua.zpk", or whose scripts are
// given as a folder of sources, is a Lua game: Start runs its scripts
// through the Lua manager with the whole script surface registered.
class LuaGame {
 public:
  // Throws PackError for bad content. An empty `scriptsFolder`: the scripts
  // come from the game's "lua.zpk". `assetRoot`: the resource server address
  // a packed game's site description names (empty: the packer's default).
  // `ownCopy`: an application folder as given is copied too, so the run may
  // change its files.
  LuaGame(const std::filesystem::path& gameFolder, std::filesystem::path scriptsFolder,
          const std::string& assetRoot = {}, bool ownCopy = false);
  ~LuaGame();
  LuaGame(const LuaGame&) = delete;
  LuaGame& operator=(const LuaGame&) = delete;

  // The packed application folder, or the game folder as given.
  const std::filesystem::path& GameFolder() const { return gameFolder_; }
  bool IsLuaGame() const;
  // The resource server folder: a packed game's, else the "server" folder
  // beside an application folder (as `vesk pack` writes them); empty when
  // there is none.
  const std::filesystem::path& ServerFolder() const { return serverFolder_; }

  // Once the application's folders are set: starts the Lua manager, which
  // runs `entryModule` as soon as the scripts are read.
  void Start(const std::string& entryModule = "main") const;
  // Start without the start itself: the Lua manager then runs the scripts
  // when the start-up flow enters the game.
  void Prepare(const std::string& entryModule = "main") const;
  // Whether the scripts have started (their entry module ran), or there are
  // none to start.
  bool Started() const;
  // Throws std::runtime_error when the scripts of a Lua game never started.
  void CheckStarted() const;

 private:
  std::unique_ptr<TemporaryFolder> packed_;
  std::filesystem::path gameFolder_;
  std::filesystem::path scriptsFolder_;
  std::filesystem::path serverFolder_;
};

}  // namespace vesk::cli
