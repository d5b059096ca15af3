#pragma once

#include <lua.hpp>

#include "luabind/CallKind.h"
#include "luabind/Signature.h"

namespace luabind {

class Function;

// One C++ callable behind a bound function name.
class Overload {
 public:
  Overload(const Function& owner, int paramCount, Signature doc);
  Overload(const Overload&) = delete;
  Overload& operator=(const Overload&) = delete;
  virtual ~Overload();

  const Function& OwnerFunction() const { return owner_; }
  // Lua arguments it takes, the method's object or the class table not counted.
  int ParamCount() const { return paramCount_; }
  const Signature& Doc() const { return doc_; }

  // How well the arguments fit: -1 when one does not convert, else the sum
  // of the argument scores.
  virtual int Score(lua_State* L) const = 0;
  // Runs it on the arguments on the stack; returns the number of results.
  // Throws on bad arguments and passes on the host's exceptions.
  virtual int Invoke(lua_State* L) const = 0;
  // A C function running only this overload, with it as upvalue 1.
  virtual lua_CFunction Entry() const = 0;

 private:
  const Function& owner_;
  int paramCount_;
  Signature doc_;
};

}  // namespace luabind
