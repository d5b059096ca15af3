/*
 * Carries calls from Lua scripts to the host overloads registered under one name. PushClosure
 * picks the C entry point and stores a raw pointer as its upvalue; Dispatch and CompareDispatch
 * read that pointer back, select an overload through Find and invoke it inside Protect. Failures
 * travel as C++ exceptions up to Protect, which leaves the error text on the stack and returns -1,
 * and only then is lua_error raised. The Function and its overloads must outlive the closures
 * pushed from them.
 */
#include "luabind/Function.h"

#include <stdexcept>
#include <utility>

#include "luabind/Box.h"
#include "luabind/Registry.h"

namespace luabind {

Function::Function(std::string displayName, CallKind kind, const ClassInfo* selfClass)
    : displayName_(std::move(displayName)), kind_(kind), selfClass_(selfClass) {}

Function::~Function() = default;

void Function::Add(std::unique_ptr<Overload> overload) {
  overloads_.push_back(std::move(overload));
}

// Which entry is used is settled at the moment of the push. A closure pushed while there is one
// overload stays bound to that overload, so add overloads and call MakeEquality before pushing.
void Function::PushClosure(lua_State* L) const {
  if (equality_) {
    lua_pushlightuserdata(L, const_cast<Function*>(this));
    lua_pushcclosure(L, &Function::CompareDispatch, 1);
  } else if (overloads_.size() == 1) {
    lua_pushlightuserdata(L, overloads_.front().get());
    lua_pushcclosure(L, overloads_.front()->Entry(), 1);
  } else {
    lua_pushlightuserdata(L, const_cast<Function*>(this));
    lua_pushcclosure(L, &Function::Dispatch, 1);
  }
}

int Function::Dispatch(lua_State* L) {
  const auto& function = *static_cast<const Function*>(lua_touserdata(L, lua_upvalueindex(1)));
  int results = function.Protect(L, [&] { return function.Choose(L).Invoke(L); });
  // lua_error may leave by longjmp, so it is called out here, after Protect has caught the
  // exception and its C++ objects are gone.
  return results >= 0 ? results : lua_error(L);
}

int Function::CompareDispatch(lua_State* L) {
  const auto& function = *static_cast<const Function*>(lua_touserdata(L, lua_upvalueindex(1)));
  // Uses Find instead of Choose, so a foreign operand gives false without a self check or an
  // error. An exception thrown by the chosen overload still becomes a Lua error.
  int results = function.Protect(L, [&] {
    if (const Overload* overload = function.Find(L)) return overload->Invoke(L);
    lua_pushboolean(L, 0);
    return 1;
  });
  return results >= 0 ? results : lua_error(L);
}

// The object does not count as an argument: with three values on the stack, a method has two
// arguments and a static function three. Scores start from -1 and must be beaten strictly, so a
// score of -1 is not accepted, and of the scores 3, 5, 5 the second overload wins.
const Overload* Function::Find(lua_State* L) const {
  int count = lua_gettop(L) - (FirstArgument() - 1);
  const Overload* best = nullptr;
  int bestScore = -1;
  for (const auto& overload : overloads_) {
    if (overload->ParamCount() != count) continue;
    int score = overload->Score(L);
    if (score > bestScore) {
      best = overload.get();
      bestScore = score;
    }
  }
  return best;
}

const Overload& Function::Choose(lua_State* L) const {
  // Checked before the overloads are compared, so that a wrong object is reported as such and not
  // as a mismatch of the arguments.
  if (kind_ == CallKind::Method) CheckSelf(L);
  if (const Overload* best = Find(L)) return *best;
  // With one overload of this count its own argument error says more.
  int count = lua_gettop(L) - (FirstArgument() - 1);
  const Overload* only = nullptr;
  int sameCount = 0;
  for (const auto& overload : overloads_) {
    if (overload->ParamCount() != count) continue;
    only = overload.get();
    ++sameCount;
  }
  if (sameCount == 1) return *only;
  const Registry& registry = Registry::Of(L);
  std::string candidates;
  for (const auto& overload : overloads_) {
    if (!candidates.empty()) candidates += ", ";
    candidates += overload->Doc().ParamTypes(registry);
  }
  throw std::runtime_error("no overload of '" + displayName_ + "' takes " + ArgumentTypes(L) +
                           "; candidates: " + candidates);
}

void Function::CheckCount(lua_State* L, const Overload& overload) const {
  int count = lua_gettop(L) - (FirstArgument() - 1);
  if (count == overload.ParamCount()) return;
  // Calling a method with a dot instead of a colon shifts the arguments by one. In obj.Move(5) the
  // 5 sits in the place of self, and this check reports that before the misleading count.
  if (kind_ == CallKind::Method) CheckSelf(L);
  throw std::runtime_error("wrong number of arguments to '" + displayName_ + "' (" +
                           std::to_string(overload.ParamCount()) + " expected, got " +
                           std::to_string(count) + ")");
}

void Function::CheckSelf(lua_State* L) const {
  const Box::Header* header = Box::At(L, 1);
  if (header == nullptr || !header->cls->IsA(*selfClass_)) {
    throw ArgumentError::Expected(L, 1, selfClass_->luaName);
  }
}

// Turns a stack index into the number a script author counts: index 3 is argument #2 of a method
// but #3 of a static function. Index 1 of a method is the object and gets its own wording.
void Function::PushArgumentError(lua_State* L, const ArgumentError& error) const {
  int index = error.StackIndex();
  std::string text;
  if (kind_ == CallKind::Method && index == 1) {
    text = "bad self for '" + displayName_ + "' (" + error.Detail() + ")";
  } else {
    text = "bad argument #" + std::to_string(index - (FirstArgument() - 1)) + " to '" +
           displayName_ + "' (" + error.Detail() + ")";
  }
  lua_pushlstring(L, text.data(), text.size());
}

void Function::PushText(lua_State* L, const char* text) { lua_pushstring(L, text); }

std::string Function::ArgumentTypes(lua_State* L) const {
  std::string text = "(";
  for (int index = FirstArgument(); index <= lua_gettop(L); ++index) {
    if (index > FirstArgument()) text += ", ";
    text += Box::Describe(L, index);
  }
  return text + ")";
}

}  // namespace luabind
