#pragma once

#include <lua.hpp>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "luabind/ClassInfo.h"
#include "luabind/EnumDoc.h"
#include "luabind/FunctionDoc.h"
#include "luabind/StateLink.h"
#include "luabind/TypeSlot.h"

namespace engine {
class Object;
}

namespace luabind {

class Function;
class Property;

// Everything one Lua state knows of the host: the registered classes and
// enumerations, the functions and properties their closures point at, and
// what the definition file is written from. The state's extra space points
// at it, so every closure finds it without a lookup. Main thread only.
class Registry {
 public:
  explicit Registry(lua_State* L);
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;
  ~Registry();

  static Registry& Of(lua_State* L) { return **static_cast<Registry**>(lua_getextraspace(L)); }

  lua_State* MainState() const { return main_; }
  // Cleared when the state closes; references keep it to know.
  const std::shared_ptr<StateLink>& Link() const { return link_; }
  // The weak-valued table from host objects to their userdata.
  int IdentityRef() const { return identityRef_; }

  template <typename T>
  const ClassInfo* Find() const {
    auto slot = static_cast<std::size_t>(TypeSlot::Of<T>());
    return slot < bySlot_.size() ? bySlot_[slot] : nullptr;
  }
  template <typename T>
  ClassInfo* Find() {
    auto slot = static_cast<std::size_t>(TypeSlot::Of<T>());
    return slot < bySlot_.size() ? bySlot_[slot] : nullptr;
  }
  // Throws std::logic_error naming the C++ type when T is not registered.
  template <typename T>
  const ClassInfo& Require() const {
    if (const ClassInfo* cls = Find<T>()) return *cls;
    throw NotRegistered(typeid(T));
  }
  template <typename T>
  ClassInfo& Require() {
    if (ClassInfo* cls = Find<T>()) return *cls;
    throw NotRegistered(typeid(T));
  }
  template <typename T>
  const EnumDoc* FindEnum() const {
    auto slot = static_cast<std::size_t>(TypeSlot::Of<T>());
    return slot < enumsBySlot_.size() ? enumsBySlot_[slot] : nullptr;
  }
  const ClassInfo* FindClass(std::string_view luaName) const;

  // Throws std::logic_error when the slot or the Lua name is taken. Static
  // classes have no C++ type: slot -1.
  ClassInfo& AddClass(std::unique_ptr<ClassInfo> cls, int slot, std::type_index type);
  EnumDoc& AddEnum(EnumDoc doc, int slot);
  Function& Keep(std::unique_ptr<Function> function);
  Property& Keep(std::unique_ptr<Property> property);
  FunctionDoc& GlobalFunctionDoc(const std::string& luaName);
  void AddNamespace(const std::string& luaName) { namespaces_.insert(luaName); }
  void RemoveNamespace(const std::string& luaName) { namespaces_.erase(luaName); }

  // The most derived registered class of `object`, `fallback` when none is.
  const ClassInfo& ClassOfObject(const engine::Object& object, const ClassInfo& fallback) const;

  // The message handler's record of the error being raised, taken by the
  // protected call that catches it.
  void RecordError(std::string source, std::string traceback);
  // False when no handler ran for the last error (Lua runs none for memory errors).
  bool TakeError(std::string& source, std::string& traceback);
  void ForgetError() { errorRecorded_ = false; }

  const std::vector<std::unique_ptr<ClassInfo>>& Classes() const { return classes_; }
  const std::vector<std::unique_ptr<EnumDoc>>& Enums() const { return enums_; }
  const std::vector<std::unique_ptr<FunctionDoc>>& GlobalFunctions() const { return globals_; }
  const std::set<std::string>& Namespaces() const { return namespaces_; }

 private:
  static std::logic_error NotRegistered(const std::type_info& type);

  lua_State* main_;
  std::shared_ptr<StateLink> link_;
  bool errorRecorded_ = false;
  std::string errorSource_;
  std::string errorTraceback_;
  int identityRef_ = LUA_NOREF;
  std::vector<std::unique_ptr<ClassInfo>> classes_;
  std::vector<ClassInfo*> bySlot_;
  std::unordered_map<std::type_index, const ClassInfo*> objectClassByType_;
  mutable std::unordered_map<std::type_index, const ClassInfo*> objectClassCache_;
  std::vector<std::unique_ptr<EnumDoc>> enums_;
  std::vector<const EnumDoc*> enumsBySlot_;
  std::vector<std::unique_ptr<FunctionDoc>> globals_;
  std::set<std::string> namespaces_;
  std::vector<std::unique_ptr<Function>> functions_;
  std::vector<std::unique_ptr<Property>> properties_;
};

}  // namespace luabind
