#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {

class LuaState;

// Textures, sprites and sprite renderers as scripts see them, under
// `engine`. Textures and sprites made by scripts live as long as the state
// (see ScriptObjects). Runs after BindEngine: renderers are behaviours.
class BindRender {
 public:
  static RegistrationList List();

 private:
  static void RegisterTextureModes(LuaState& state);
  static void RegisterTexture2D(LuaState& state);
  static void RegisterSprite(LuaState& state);
  static void RegisterRenderer(LuaState& state);
  static void RegisterSpriteRenderer(LuaState& state);
};

}  // namespace luabind
