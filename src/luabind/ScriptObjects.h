#pragma once

#include <lua.hpp>
#include <memory>
#include <vector>

#include "engine/scene/Object.h"

namespace luabind {

// The engine objects scripts make (textures, sprites): kept as long as the
// Lua state lives, since host objects (sheets, renderers) hold them by Ref
// long after the script dropped its own reference. Objects destroyed with
// Object.Destroy are released when the next one is kept. Main thread only.
class ScriptObjects {
 public:
  // The keeper of the state, made on first use.
  static ScriptObjects& Of(lua_State* L);

  template <typename T>
  T* Keep(std::unique_ptr<T> object) {
    T* kept = object.get();
    Add(std::move(object));
    return kept;
  }

  int Count() const { return static_cast<int>(objects_.size()); }

 private:
  void Add(std::unique_ptr<engine::Object> object);
  static int Collect(lua_State* L);

  std::vector<std::unique_ptr<engine::Object>> objects_;
};

}  // namespace luabind
