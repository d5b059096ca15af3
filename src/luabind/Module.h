#pragma once

#include <cstdint>
#include <lua.hpp>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"
#include "luabind/Box.h"
#include "luabind/ClassBuilder.h"
#include "luabind/ClassInfo.h"
#include "luabind/Registry.h"
#include "luabind/TypeSlot.h"

namespace luabind {

// One global table scripts reach host classes through (`vesk`, `engine`; an
// empty name is the global table itself). Names may be dotted: the parts
// before the last are namespaces ("VeskLib.Log.LoggerHelper") or classes
// ("DownloadManager.Request"), made as needed.
//
// A class's base must be registered first; a derived object is taken
// wherever its base is. Engine objects (classes derived from engine::Object)
// are held through their handle and come back to Lua as the same userdata
// every time; value classes are copied; any other class is shared.
class Module {
 public:
  Module(lua_State* L, std::string name);

  lua_State* State() const { return state_; }
  const std::string& Name() const { return name_; }

  template <typename T, typename Base = void>
  ClassBuilder<T> Class(const std::string& name) {
    constexpr bool kObject = std::is_base_of_v<engine::Object, T>;
    return Declare<T, Base>(name, kObject ? Holding::Object : Holding::Shared);
  }

  // A class whose instances Lua holds as copies; it gets == from T's
  // operator== when T has one.
  template <typename T, typename Base = void>
  ClassBuilder<T> ValueClass(const std::string& name) {
    static_assert(!std::is_base_of_v<engine::Object, T>, "engine objects are not values");
    static_assert(std::is_copy_constructible_v<T>, "values are copied");
    ClassBuilder<T> builder = Declare<T, Base>(name, Holding::Value);
    if constexpr (std::equality_comparable<T>) {
      builder.Operator(Op::Eq, [](const T& a, const T& b) { return a == b; });
    }
    return builder;
  }

  // More members for a class registered before (here or in another module).
  template <typename T>
  ClassBuilder<T> Extend() {
    return ClassBuilder<T>(state_, Registry::Of(state_).Require<T>());
  }

  // A table of static members only.
  ClassBuilder<void> StaticClass(const std::string& name);

  // A table of integers. Parameters of type E take its values.
  template <typename E>
  Module& Enum(const std::string& name, std::vector<std::pair<std::string, E>> values) {
    static_assert(std::is_enum_v<E>);
    EnumDoc doc{LuaName(name), {}};
    for (const auto& [key, value] : values)
      doc.values.emplace_back(key, static_cast<std::int64_t>(value));
    AddEnum(name, std::move(doc), TypeSlot::Of<E>());
    return *this;
  }

  // A function of the module's table.
  template <typename F>
  Module& AddFunction(const std::string& name, F function, std::vector<std::string> names = {}) {
    std::string luaName = LuaName(name);
    auto owned = std::make_unique<luabind::Function>(luaName, CallKind::Static, nullptr);
    luabind::Function& bound = Registry::Of(state_).Keep(std::move(owned));
    bound.Add(std::make_unique<BoundOverload<CallKind::Static, void, F>>(bound, std::move(function),
                                                                         names));
    Registry::Of(state_).GlobalFunctionDoc(luaName).overloads.push_back(
        bound.Overloads().back()->Doc());
    bound.PushClosure(state_);
    SetField(name);
    return *this;
  }
  // A plain C function, described by `doc` in the definition file.
  Module& AddRawFunction(const std::string& name, lua_CFunction function, Signature doc);

 private:
  std::string LuaName(const std::string& name) const;
  // Pushes the table that holds the last part of `name`, making namespace
  // tables on the way; returns that last part.
  std::string PushParent(const std::string& name) const;
  // Sets the value on top as `name` (dotted) below the module; pops it.
  void SetField(const std::string& name) const;
  ClassInfo& AddClass(std::unique_ptr<ClassInfo> cls, int slot, std::type_index type,
                      const std::string& name);
  void AddEnum(const std::string& name, EnumDoc doc, int slot);

  template <typename T, typename Base>
  ClassBuilder<T> Declare(const std::string& name, Holding holding) {
    auto cls = std::make_unique<ClassInfo>();
    cls->name = name;
    cls->luaName = LuaName(name);
    cls->holding = holding;
    if constexpr (!std::is_void_v<Base>) {
      static_assert(std::is_base_of_v<Base, T>, "Base is not a base of T");
      ClassInfo& base = Registry::Of(state_).Require<Base>();
      if (base.holding != holding) {
        throw std::logic_error("'" + cls->luaName + "' is not held like its base '" + base.luaName +
                               "'");
      }
      cls->base = &base;
      cls->depth = base.depth + 1;
      if (holding != Holding::Object) {
        cls->toBase = [](void* object) -> void* {
          return static_cast<Base*>(static_cast<T*>(object));
        };
      }
    }
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      cls->isInstance = [](const engine::Object& object) {
        if constexpr (std::is_same_v<T, engine::Object>) {
          return true;
        } else {
          return dynamic_cast<const T*>(&object) != nullptr;
        }
      };
    }
    if (holding == Holding::Value) cls->destroyValue = &Box::DestroyValue<T>;
    ClassInfo& added =
        AddClass(std::move(cls), TypeSlot::Of<T>(), std::type_index(typeid(T)), name);
    return ClassBuilder<T>(state_, added);
  }

  lua_State* state_;
  std::string name_;
};

}  // namespace luabind
