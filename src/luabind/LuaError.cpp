/*
 * Builds the exception that carries a Lua error's message, source and traceback.
 */
#include "luabind/LuaError.h"

#include <utility>

namespace luabind {

// The base class is initialised first, so it copies message before message_ moves it away.
LuaError::LuaError(std::string message, std::string source, std::string traceback)
    : std::runtime_error(message),
      message_(std::move(message)),
      source_(std::move(source)),
      traceback_(std::move(traceback)) {}

}  // namespace luabind
