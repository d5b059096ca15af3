/*
 * Indexes the .lua files below a folder once, on construction, and compiles a module from its
 * source each time Read asks for it. The private Lua state serves only as a compiler: chunks are
 * loaded and dumped there but never run, and Read empties its stack on both paths. Files added
 * after construction are not found, while edits to indexed ones are.
 */
#include "vesk/scripting/ScriptFolder.h"

#include <algorithm>
#include <lua.hpp>
#include <new>
#include <stdexcept>
#include <vector>

#include "engine/core/FileIo.h"
#include "luabind/LuaError.h"
#include "vesk/scripting/ModuleKey.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

// Called by lua_dump for each piece of the chunk; returning 0 tells it to go on.
int AppendChunk(lua_State*, const void* bytes, std::size_t size, void* out) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
  return 0;
}

// The "file:line: " a Lua message starts with.
std::string PositionIn(const std::string& message) {
  // Tries each colon in turn, since a path may hold one itself. In "C:/a.lua:12: x" the first is
  // followed by no digit, the second by 12 and ": ", so the result is "C:/a.lua:12: ".
  for (std::size_t colon = message.find(':'); colon != std::string::npos;
       colon = message.find(':', colon + 1)) {
    std::size_t end = colon + 1;
    while (end < message.size() && message[end] >= '0' && message[end] <= '9') ++end;
    if (end > colon + 1 && message.compare(end, 2, ": ") == 0) return message.substr(0, end + 2);
  }
  return {};
}

}  // namespace

ScriptFolder::ScriptFolder(fs::path folder) : folder_(std::move(folder)), compiler_(nullptr) {
  if (!fs::is_directory(folder_)) {
    throw std::runtime_error("The script folder " + folder_.string() + " is not a folder.");
  }
  std::vector<fs::path> files;
  for (const auto& item :
       fs::recursive_directory_iterator(folder_, fs::directory_options::skip_permission_denied)) {
    if (item.is_regular_file() && item.path().extension() == ".lua") files.push_back(item.path());
  }
  // Directory order is unspecified; sorting fixes which file of a shared key counts as the first.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    fs::path module = file.lexically_relative(folder_).replace_extension();
    const std::string key = ModuleKey::Of(module.generic_string());
    // A clash is only noted here and thrown when that module is read, so the other modules stay
    // usable.
    if (!files_.emplace(key, file).second) clashes_.emplace(key, file);
  }
  // Opened last: a throwing constructor runs no destructor, so a state opened earlier would leak
  // if the folder walk failed.
  compiler_ = luaL_newstate();
  if (compiler_ == nullptr) throw std::bad_alloc();
}

ScriptFolder::~ScriptFolder() { lua_close(compiler_); }

std::optional<std::string> ScriptFolder::Read(std::string_view moduleName) {
  const std::string key = ModuleKey::Of(moduleName);
  auto file = files_.find(key);
  if (file == files_.end()) return std::nullopt;
  if (auto clash = clashes_.find(key); clash != clashes_.end()) {
    throw std::runtime_error("The scripts " + file->second.string() + " and " +
                             clash->second.string() + " have one module key, " + key + ".");
  }
  std::optional<std::string> source = engine::FileIo::ReadText(file->second);
  if (!source) throw std::runtime_error("The script " + file->second.string() + " cannot be read.");
  const std::string chunkName = "@" + file->second.string();
  if (luaL_loadbufferx(compiler_, source->data(), source->size(), chunkName.c_str(), "t") !=
      LUA_OK) {
    // Copied before the stack is cleared, because the pointer belongs to the Lua string there.
    std::string message = lua_tostring(compiler_, -1);
    lua_settop(compiler_, 0);
    std::string position = PositionIn(message);
    throw luabind::LuaError(std::move(message), std::move(position), "");
  }
  std::string chunk;
  // The 0 keeps the debug information, which run-time errors need to name file and line.
  lua_dump(compiler_, &AppendChunk, &chunk, 0);
  lua_settop(compiler_, 0);
  return chunk;
}

}  // namespace vesk
