/*
 * Binds the engine's classes and then the test types into a Lua state, giving the tests a value
 * type, an enum, a small class hierarchy and a behaviour that holds Lua callbacks. Order matters,
 * because a class can be registered only after its base.
 */
#include "Fixtures.h"

#include "engine/scene/ComponentRegistry.h"
#include "luabind/BindEngine.h"

namespace luabindtest {

void RegisterFixtures(luabind::LuaState& lua) {
  using luabind::Op;
  // Must run first: Clicker below derives from engine::Behaviour, and an unregistered base is
  // refused.
  luabind::BindEngine::List().Run(lua);
  engine::ComponentRegistry::RegisterComponent<Clicker>("Clicker");
  // Made known as a component but given no Lua class below.
  engine::ComponentRegistry::RegisterComponent<Unlisted>("Unlisted");

  using V = Vector2Int;
  lua.Vesk()
      .ValueClass<V>("Vector2Int")
      .Constructor<>()
      .Constructor<int, int>({"x", "y"})
      .Field("x", &V::x)
      .Field("y", &V::y)
      .Property("sqrMagnitude", [](const V& v) { return v.x * v.x + v.y * v.y; })
      .Method("Scaled",
              [](const V& v, int factor) {
                return V{v.x * factor, v.y * factor};
              },
              {"factor"})
      .Constant("zero", V{})
      .Operator(Op::Add,
                [](const V& a, const V& b) {
                  return V{a.x + b.x, a.y + b.y};
                })
      .Operator(Op::Sub,
                [](const V& a, const V& b) {
                  return V{a.x - b.x, a.y - b.y};
                })
      .Operator(Op::Mul,
                [](const V& v, int factor) {
                  return V{v.x * factor, v.y * factor};
                })
      .Operator(Op::Mul,
                [](int factor, const V& v) {
                  // Registered for both operand orders, so 2 * v works as well as v * 2.
                  return V{v.x * factor, v.y * factor};
                })
      .Operator(Op::Unm,
                [](const V& v) {
                  return V{-v.x, -v.y};
                })
      .ToString(
          [](const V& v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; });

  lua.Vesk().Enum<Mood>(
      "Mood", {{"Calm", Mood::Calm}, {"Cheerful", Mood::Cheerful}, {"Angry", Mood::Angry}});
  lua.Vesk()
      .Class<Animal>("Animal")
      .Constructor<std::string>({"name"})
      .Property("name", &Animal::Name, &Animal::SetName)
      .Field("age", &Animal::age)
      .Field("mood", &Animal::mood)
      .Method("Speak", &Animal::Speak);
  // Speak is not bound again: the inherited binding calls a virtual function, so a Dog still
  // answers Woof.
  lua.Vesk().Class<Dog, Animal>("Dog").Constructor<std::string>({"name"}).Method(
      "Fetch", &Dog::Fetch, {"what"});

  // SetScorer has to be called before Score, since calling an empty std::function throws. clicks
  // has no setter and is advanced by Click.
  lua.Vesk()
      .Class<Clicker, engine::Behaviour>("Clicker")
      .Field("onClick", &Clicker::onClick)
      .Field("memo", &Clicker::memo)
      .Property("clicks", [](const Clicker& clicker) { return clicker.clicks; })
      .Method("Click", &Clicker::Click)
      .Method("SetScorer",
              [](Clicker& clicker, std::function<int(int)> scorer) { clicker.scorer = scorer; },
              {"scorer"})
      .Method("Score", [](Clicker& clicker, int value) { return clicker.scorer(value); },
              {"value"});
}

}  // namespace luabindtest
