#pragma once

struct lua_State;

namespace luabind {

// Shared by a state and the references into it: the state clears it when it
// closes, so references outliving it release nothing.
struct StateLink {
  lua_State* state = nullptr;
};

}  // namespace luabind
