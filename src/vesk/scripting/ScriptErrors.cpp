/*
 * Turns an exception into report text, writes it to the console and passes the exception on to one
 * optional listener. Report goes through FormatException, which takes the position from a LuaError
 * and leaves it empty for other exceptions.
 */
#include "vesk/scripting/ScriptErrors.h"

#include <utility>

#include "engine/core/Formatter.h"
#include "luabind/LuaError.h"

namespace vesk {
namespace {

ScriptErrors::Listener& CurrentListener() {
  static ScriptErrors::Listener listener;
  return listener;
}

// Lua positions read "main:3: "; a text too short to end so is shown whole.
std::string Location(const std::string& source) {
  if (source.empty()) return "<no source>";
  if (source.size() < 2) return source;
  // "main:3: " has 8 characters, of which the first 6, "main:3", are kept.
  return source.substr(0, source.size() - 2);
}

}  // namespace

std::string ScriptErrors::FormatException(const std::exception& error) {
  if (const auto* lua = dynamic_cast<const luabind::LuaError*>(&error)) {
    return FormatException(lua->Message(), lua->Source());
  }
  return FormatException(error.what(), {});
}

std::string ScriptErrors::FormatException(const std::string& message, const std::string& source) {
  // The pattern never uses {1}; the empty string fills that place so that the location is argument
  // 2.
  return engine::Formatter::Format("{0}\nLua (at {2})", message, std::string(), Location(source));
}

void ScriptErrors::Report(engine::LogSeverity severity, const std::exception& error) {
  engine::Console::Write(severity, FormatException(error));
  // An unset listener converts to false and is skipped; calling an empty std::function would
  // throw.
  if (const Listener& listener = CurrentListener()) listener(error);
}

void ScriptErrors::SetListener(Listener listener) { CurrentListener() = std::move(listener); }

}  // namespace vesk
