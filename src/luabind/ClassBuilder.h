#pragma once

#include <lua.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"
#include "luabind/BoundOverload.h"
#include "luabind/BoundProperty.h"
#include "luabind/ClassInfo.h"
#include "luabind/ClassTables.h"
#include "luabind/Function.h"
#include "luabind/IgnoredArg.h"
#include "luabind/Op.h"
#include "luabind/Registry.h"

namespace luabind {

// Registers the members of class T (void for a static class) with a Lua
// state, for Module::Class, ValueClass and StaticClass:
//
//   module.ValueClass<Vector3>("Vector3")
//       .Constructor<>()
//       .Constructor<float, float, float>({"x", "y", "z"})
//       .Field("x", &Vector3::x)
//       .Operator(Op::Add, [](const Vector3& a, const Vector3& b) { return a + b; });
//
// Registering a name again adds an overload. Instance methods, getters and
// setters take the object as their first parameter (member function
// pointers do so by themselves). `names` name the parameters in the
// definition file; unnamed ones are p1, p2, ...
template <typename T>
class ClassBuilder {
  static constexpr bool kStatic = std::is_void_v<T>;

 public:
  ClassBuilder(lua_State* L, ClassInfo& cls) : state_(L), cls_(cls) {}

  const ClassInfo& Info() const { return cls_; }

  // A line about the class for the definition file.
  ClassBuilder& Description(std::string text) {
    cls_.description = std::move(text);
    return *this;
  }

  // A constructor making T from the arguments A.
  template <typename... A>
  requires(!kStatic && !std::is_base_of_v<engine::Object, T>)
      ClassBuilder& Constructor(std::vector<std::string> names = {}) {
    if constexpr (std::is_constructible_v<T, A...>) {
      if (cls_.holding == Holding::Value) {
        return Constructor([](A... args) { return T(std::forward<A>(args)...); }, std::move(names));
      }
      return Constructor([](A... args) { return std::make_shared<T>(std::forward<A>(args)...); },
                         std::move(names));
    } else {
      static_assert(std::is_constructible_v<T, A...>, "T cannot be made from these arguments");
      return *this;
    }
  }

  // A constructor through a factory returning T, a T*, a shared_ptr<T> or an
  // engine::Ref<T>.
  template <typename F>
  requires(!kStatic) ClassBuilder& Constructor(F factory, std::vector<std::string> names = {}) {
    Function& function =
        ClassTables::FunctionFor(state_, cls_, CallKind::Constructor, "", cls_.luaName);
    AddOverload<CallKind::Constructor>(function, std::move(factory), names);
    function.PushClosure(state_);
    ClassTables::SetConstructor(state_, cls_);
    cls_.Doc(MemberDoc::Kind::Constructor, "")
        .overloads.push_back(function.Overloads().back()->Doc());
    return *this;
  }

  template <typename F>
  requires(!kStatic) ClassBuilder& Method(const std::string& name, F method,
                                          std::vector<std::string> names = {}) {
    Function& function =
        ClassTables::FunctionFor(state_, cls_, CallKind::Method, name, cls_.luaName + ":" + name);
    AddOverload<CallKind::Method>(function, std::move(method), names);
    function.PushClosure(state_);
    ClassTables::SetMember(state_, cls_, name);
    cls_.Doc(MemberDoc::Kind::Method, name).overloads.push_back(function.Overloads().back()->Doc());
    return *this;
  }

  template <typename F>
  ClassBuilder& StaticMethod(const std::string& name, F method,
                             std::vector<std::string> names = {}) {
    Function& function =
        ClassTables::FunctionFor(state_, cls_, CallKind::Static, name, cls_.luaName + "." + name);
    AddOverload<CallKind::Static>(function, std::move(method), names);
    function.PushClosure(state_);
    ClassTables::SetStatic(state_, cls_, name);
    cls_.Doc(MemberDoc::Kind::StaticMethod, name)
        .overloads.push_back(function.Overloads().back()->Doc());
    return *this;
  }

  template <typename G>
  requires(!kStatic) ClassBuilder& Property(const std::string& name, G getter) {
    return AddProperty<false>(name, std::move(getter), NoSetter{});
  }
  template <typename G, typename S>
  requires(!kStatic) ClassBuilder& Property(const std::string& name, G getter, S setter) {
    return AddProperty<false>(name, std::move(getter), std::move(setter));
  }

  // A data member, read and written.
  template <typename M, typename C>
  requires(!kStatic && std::is_base_of_v<C, T>) ClassBuilder& Field(const std::string& name,
                                                                    M C::*field) {
    return Property(
        name, [field](const T& object) -> const M& { return object.*field; },
        [field](T& object, const M& value) { object.*field = value; });
  }

  template <typename G>
  ClassBuilder& StaticProperty(const std::string& name, G getter) {
    return AddProperty<true>(name, std::move(getter), NoSetter{});
  }
  template <typename G, typename S>
  ClassBuilder& StaticProperty(const std::string& name, G getter, S setter) {
    return AddProperty<true>(name, std::move(getter), std::move(setter));
  }
  // A read-only static property; values come out as fresh copies, so
  // scripts cannot change the constant itself.
  template <typename V>
  ClassBuilder& Constant(const std::string& name, V value) {
    return StaticProperty(name, [value]() -> const V& { return value; });
  }

  // Binary operators take both operands (either may be the instance, as in
  // 2 * v); unary ones (Unm, Len) take the instance only. An Eq registered
  // here, or the one value classes get from operator==, answers false for
  // operands it does not take.
  template <typename F>
  requires(!kStatic) ClassBuilder& Operator(Op op, F function) {
    using Params = typename FunctionTraits<std::decay_t<F>>::Params;
    if (IsUnary(op) != (std::tuple_size_v<Params> == 1)) {
      throw std::logic_error(std::string("the operator ") + EventName(op) + " of '" + cls_.luaName +
                             "' takes the wrong number of operands");
    }
    if constexpr (std::tuple_size_v<Params> == 1) {
      using Operand = std::tuple_element_t<0, Params>;
      return AddOperator(op, [function](Operand operand, IgnoredArg) { return function(operand); });
    } else {
      return AddOperator(op, std::move(function));
    }
  }

  // What tostring gives for an instance.
  template <typename F>
  requires(!kStatic) ClassBuilder& ToString(F text) {
    Function& function = ClassTables::FunctionFor(state_, cls_, CallKind::Method, "__tostring",
                                                  cls_.luaName + ".__tostring");
    AddOverload<CallKind::Method>(function, std::move(text), {});
    function.PushClosure(state_);
    ClassTables::SetMetamethod(state_, cls_, "__tostring");
    cls_.hasToString = true;
    return *this;
  }

 private:
  template <CallKind Kind, typename F>
  void AddOverload(Function& function, F callable, const std::vector<std::string>& names) {
    function.Add(std::make_unique<BoundOverload<Kind, T, F>>(function, std::move(callable), names));
  }

  template <typename F>
  ClassBuilder& AddOperator(Op op, F callable) {
    std::string event = EventName(op);
    Function& function =
        ClassTables::FunctionFor(state_, cls_, CallKind::Static, event, cls_.luaName + "." + event);
    if (op == Op::Eq) function.MakeEquality();
    AddOverload<CallKind::Static>(function, std::move(callable), {});
    function.PushClosure(state_);
    ClassTables::SetMetamethod(state_, cls_, event);
    Signature doc = function.Overloads().back()->Doc();
    if (IsUnary(op)) doc.params.resize(1);
    cls_.Doc(MemberDoc::Kind::Operator, event.substr(2)).overloads.push_back(std::move(doc));
    return *this;
  }

  template <bool Static, typename G, typename S>
  ClassBuilder& AddProperty(const std::string& name, G getter, S setter) {
    using Bound = BoundProperty<T, Static, G, S>;
    auto& property = static_cast<Bound&>(Registry::Of(state_).Keep(
        std::make_unique<Bound>(cls_.luaName + "." + name, std::move(getter), std::move(setter))));
    bool writable = property.Writable();
    if constexpr (Static) {
      lua_pushlightuserdata(state_, &property);
      ClassTables::SetStaticGetter(state_, cls_, name);
      if (writable) {
        lua_pushlightuserdata(state_, &property);
        ClassTables::SetStaticSetter(state_, cls_, name);
      }
    } else {
      lua_pushlightuserdata(state_, &property);
      ClassTables::SetMember(state_, cls_, name);
      if (writable) {
        lua_pushlightuserdata(state_, &property);
        ClassTables::SetSetter(state_, cls_, name);
      }
    }
    MemberDoc& doc =
        cls_.Doc(Static ? MemberDoc::Kind::StaticProperty : MemberDoc::Kind::Property, name);
    doc.type = &Bound::DescribeValue;
    doc.writable = writable;
    return *this;
  }

  lua_State* state_;
  ClassInfo& cls_;
};

}  // namespace luabind
