#pragma once

#include <exception>
#include <lua.hpp>
#include <string>

#include "luabind/ArgumentError.h"

namespace luabind {

// A bound property or field. The class's __index and __newindex find it by
// name in one raw table read and call it directly: no Lua call, no lookup
// beyond that read. Instance properties take the object at stack index 1;
// written values are at index 3 (__newindex's value).
class Property {
 public:
  explicit Property(std::string displayName) : displayName_(std::move(displayName)) {}
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;
  virtual ~Property();

  // How errors name it: "engine.Transform.position".
  const std::string& DisplayName() const { return displayName_; }
  virtual bool Writable() const = 0;

  // Push the value / store the value. Return the number of results, or -1
  // with the Lua error text pushed.
  virtual int Read(lua_State* L) const noexcept = 0;
  virtual int Write(lua_State* L) const noexcept = 0;

 protected:
  template <typename Body>
  int Protect(lua_State* L, Body&& body) const noexcept {
    try {
      return body();
    } catch (const ArgumentError& error) {
      PushArgumentError(L, error);
    } catch (const std::exception& error) {
      lua_pushstring(L, error.what());
    } catch (...) {
      lua_pushstring(L, "unknown host exception");
    }
    return -1;
  }

 private:
  void PushArgumentError(lua_State* L, const ArgumentError& error) const;

  std::string displayName_;
};

}  // namespace luabind
