/*
 * Keeps the host's records for one Lua state and finds them by type slot, Lua name or an object's
 * dynamic type. Vectors of unique_ptr own the records, while the slot tables and type maps hold
 * plain pointers to them, which stay valid as the vectors grow. Errors pass through a single
 * pending record: RecordError fills it and TakeError empties it.
 */
#include "luabind/Registry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/scene/Object.h"
#include "luabind/Function.h"
#include "luabind/Property.h"

namespace luabind {

Registry::Registry(lua_State* L) : main_(L), link_(std::make_shared<StateLink>(StateLink{L})) {
  *static_cast<Registry**>(lua_getextraspace(L)) = this;
  lua_newtable(L);
  // Weak values let the collector take a userdata that nothing but this table refers to.
  lua_createtable(L, 0, 1);
  lua_pushliteral(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  identityRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

Registry::~Registry() = default;

std::logic_error Registry::NotRegistered(const std::type_info& type) {
  int status = 0;
  // The demangled name is allocated with malloc, so free must release it. When demangling fails,
  // the raw type name is used instead.
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  std::string cppName = status == 0 && name ? name.get() : type.name();
  return std::logic_error("the host type '" + cppName + "' is not registered with this Lua state");
}

void Registry::RecordError(std::string source, std::string traceback) {
  errorRecorded_ = true;
  errorSource_ = std::move(source);
  errorTraceback_ = std::move(traceback);
}

bool Registry::TakeError(std::string& source, std::string& traceback) {
  if (!errorRecorded_) return false;
  // A record is taken once, so a later failure that runs no handler cannot pick up an old position
  // and traceback.
  errorRecorded_ = false;
  source = std::move(errorSource_);
  traceback = std::move(errorTraceback_);
  return true;
}

const ClassInfo* Registry::FindClass(std::string_view luaName) const {
  for (const auto& cls : classes_) {
    if (cls->luaName == luaName) return cls.get();
  }
  return nullptr;
}

ClassInfo& Registry::AddClass(std::unique_ptr<ClassInfo> cls, int slot, std::type_index type) {
  auto index = static_cast<std::size_t>(slot);
  // Slot -1 becomes a huge index when cast, so the sign is tested first. Both checks come before
  // any change, and a throw from them leaves the Registry as it was.
  if (slot >= 0 && index < bySlot_.size() && bySlot_[index] != nullptr) {
    throw std::logic_error("the host type of '" + cls->luaName + "' is already registered as '" +
                           bySlot_[index]->luaName + "'");
  }
  if (FindClass(cls->luaName) != nullptr) {
    throw std::logic_error("a class named '" + cls->luaName + "' is already registered");
  }
  cls->registry = this;
  ClassInfo& added = *classes_.emplace_back(std::move(cls));
  if (slot >= 0) {
    if (index >= bySlot_.size()) bySlot_.resize(index + 1, nullptr);
    bySlot_[index] = &added;
  }
  if (added.holding == Holding::Object) {
    objectClassByType_.emplace(type, &added);
    // The new class may be a deeper match for a type already cached, so the cached answers are
    // dropped and worked out again on demand.
    objectClassCache_.clear();
  }
  return added;
}

EnumDoc& Registry::AddEnum(EnumDoc doc, int slot) {
  auto index = static_cast<std::size_t>(slot);
  if (index < enumsBySlot_.size() && enumsBySlot_[index] != nullptr) {
    throw std::logic_error("the enumeration '" + doc.luaName + "' is already registered as '" +
                           enumsBySlot_[index]->luaName + "'");
  }
  // Slots are sparse: slot 5 in an empty table grows it to six entries, with null in the five
  // before it.
  if (index >= enumsBySlot_.size()) enumsBySlot_.resize(index + 1, nullptr);
  EnumDoc& added = *enums_.emplace_back(std::make_unique<EnumDoc>(std::move(doc)));
  enumsBySlot_[index] = &added;
  return added;
}

Function& Registry::Keep(std::unique_ptr<Function> function) {
  return *functions_.emplace_back(std::move(function));
}

Property& Registry::Keep(std::unique_ptr<Property> property) {
  return *properties_.emplace_back(std::move(property));
}

// The first request for a name creates its record and later ones return the same, so overloads
// added under one name gather in one place.
FunctionDoc& Registry::GlobalFunctionDoc(const std::string& luaName) {
  for (auto& doc : globals_) {
    if (doc->luaName == luaName) return *doc;
  }
  return *globals_.emplace_back(std::make_unique<FunctionDoc>(FunctionDoc{luaName, {}, {}}));
}

// A registered type is found directly. For another type, each registered object class is tested
// with isInstance and the greatest depth wins: if classes of depth 1 and 2 both match, the one of
// depth 2 is returned and cached.
const ClassInfo& Registry::ClassOfObject(const engine::Object& object,
                                         const ClassInfo& fallback) const {
  std::type_index type(typeid(object));
  if (auto exact = objectClassByType_.find(type); exact != objectClassByType_.end()) {
    return *exact->second;
  }
  if (auto cached = objectClassCache_.find(type); cached != objectClassCache_.end()) {
    return *cached->second;
  }
  const ClassInfo* deepest = nullptr;
  for (const auto& [registeredType, cls] : objectClassByType_) {
    if (cls->isInstance(object) && (deepest == nullptr || cls->depth > deepest->depth)) {
      deepest = cls;
    }
  }
  // The fallback is not cached, since it belongs to this call and another caller may pass a
  // different one for the same type.
  if (deepest == nullptr) return fallback;
  objectClassCache_.emplace(type, deepest);
  return *deepest;
}

}  // namespace luabind
