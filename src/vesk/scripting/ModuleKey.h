#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace vesk {

// The name a script module is stored under: the module name with every '.'
// and then every '/' turned into '_', so "game.LuaGameManager" and
// "game/LuaGameManager" are both "game_LuaGameManager".
class ModuleKey {
 public:
  static std::string Of(std::string_view moduleName) {
    std::string key(moduleName);
    std::replace(key.begin(), key.end(), '.', '_');
    std::replace(key.begin(), key.end(), '/', '_');
    return key;
  }
};

}  // namespace vesk
