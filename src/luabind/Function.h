#pragma once

#include <exception>
#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "luabind/ArgumentError.h"
#include "luabind/CallKind.h"
#include "luabind/Overload.h"

namespace luabind {

struct ClassInfo;

// A bound function: one name, one or more overloads, chosen by argument
// count and then by how well the Lua values fit (ties go to the overload
// registered first). Host exceptions become Lua errors with their text;
// argument errors name the function, the argument and the expected type.
class Function {
 public:
  // `displayName` is how errors name it: "engine.Transform:SetParent".
  // Methods check their object against `selfClass`.
  Function(std::string displayName, CallKind kind, const ClassInfo* selfClass);
  Function(const Function&) = delete;
  Function& operator=(const Function&) = delete;
  ~Function();

  const std::string& DisplayName() const { return displayName_; }
  CallKind Kind() const { return kind_; }
  int FirstArgument() const { return kind_ == CallKind::Static ? 1 : 2; }
  const std::vector<std::unique_ptr<Overload>>& Overloads() const { return overloads_; }

  void Add(std::unique_ptr<Overload> overload);
  // An __eq: values no overload takes are unequal rather than an error.
  void MakeEquality() { equality_ = true; }
  // Pushes the closure scripts call: the single overload's own entry, or the
  // dispatcher once there are several.
  void PushClosure(lua_State* L) const;

  // Runs `body`; on an exception pushes the Lua error text and returns -1.
  template <typename Body>
  int Protect(lua_State* L, Body&& body) const noexcept {
    try {
      return body();
    } catch (const ArgumentError& error) {
      PushArgumentError(L, error);
    } catch (const std::exception& error) {
      PushText(L, error.what());
    } catch (...) {
      PushText(L, "unknown host exception");
    }
    return -1;
  }
  // Throws when the stack does not hold `overload`'s argument count.
  void CheckCount(lua_State* L, const Overload& overload) const;

 private:
  static int Dispatch(lua_State* L);
  static int CompareDispatch(lua_State* L);
  // The best fitting overload, or nullptr.
  const Overload* Find(lua_State* L) const;
  const Overload& Choose(lua_State* L) const;
  void CheckSelf(lua_State* L) const;
  void PushArgumentError(lua_State* L, const ArgumentError& error) const;
  static void PushText(lua_State* L, const char* text);
  // "(number, string)" for the arguments on the stack.
  std::string ArgumentTypes(lua_State* L) const;

  std::string displayName_;
  CallKind kind_;
  const ClassInfo* selfClass_;
  bool equality_ = false;
  std::vector<std::unique_ptr<Overload>> overloads_;
};

}  // namespace luabind
