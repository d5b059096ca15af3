#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/pack/BundleWriter.h"

namespace vesk::pack {

// The script bundle "lua.zpk": every ".lua" file below the scripts folder
// as a text asset named by its module key ("game/LuaGameManager.lua" is
// "game_LuaGameManager"), the whole bundle enciphered with AES-CBC under
// the key and initialisation vector of the data asset "des".
class ScriptBundle {
 public:
  static constexpr std::string_view kFileName = "lua.zpk";

  // Throws PackError for a file that is not a script or two scripts with
  // one key.
  static BundleWriter Read(const std::filesystem::path& contentRoot,
                           const std::filesystem::path& folder,
                           const std::function<void()>& fileDone);
  static std::vector<std::uint8_t> Encipher(std::span<const std::uint8_t> bundle,
                                            std::span<const std::uint8_t> key,
                                            std::span<const std::uint8_t> iv);
};

}  // namespace vesk::pack
