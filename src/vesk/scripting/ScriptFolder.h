#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct lua_State;

namespace vesk {

// Script modules straight from a folder of Lua sources, for development. A
// module is found by the same key as in the script bundle: "game.Hero" and
// "game/Hero" are the file game/Hero.lua below the folder. Each module comes
// compiled, its chunk named after its file, so errors name the file and the
// line ("scripts/game/Hero.lua:12: ...").
class ScriptFolder {
 public:
  // Throws std::runtime_error when `folder` is not a folder.
  explicit ScriptFolder(std::filesystem::path folder);
  ~ScriptFolder();
  ScriptFolder(const ScriptFolder&) = delete;
  ScriptFolder& operator=(const ScriptFolder&) = delete;

  const std::filesystem::path& Path() const { return folder_; }
  std::size_t ModuleCount() const { return files_.size(); }

  // The module's compiled chunk; nothing when the folder has no such module.
  // Throws luabind::LuaError, naming the file and line, for a source that
  // does not compile, and std::runtime_error for a file that cannot be read
  // or a module key that two files have.
  std::optional<std::string> Read(std::string_view moduleName);

 private:
  std::filesystem::path folder_;
  std::map<std::string, std::filesystem::path, std::less<>> files_;    // by module key
  std::map<std::string, std::filesystem::path, std::less<>> clashes_;  // a second file of a key
  lua_State* compiler_;
};

}  // namespace vesk
