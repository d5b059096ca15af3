#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "luabind/LuaFunction.h"
#include "luabind/LuaState.h"
#include "luabind/LuaTable.h"

namespace luabindtest {

// A framework-style value type: an integer point.
struct Vector2Int {
  Vector2Int() = default;
  Vector2Int(int px, int py) : x(px), y(py) {}
  bool operator==(const Vector2Int&) const = default;
  int x = 0;
  int y = 0;
};

enum class Mood { Calm = 0, Cheerful = 1, Angry = 7 };

// Shared classes with a base.
class Animal {
 public:
  explicit Animal(std::string name) : name_(std::move(name)) {}
  virtual ~Animal() = default;
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  virtual std::string Speak() const { return "..."; }

  int age = 0;
  Mood mood = Mood::Calm;

 private:
  std::string name_;
};

class Dog : public Animal {
 public:
  using Animal::Animal;
  std::string Speak() const override { return "Woof"; }
  std::string Fetch(const std::string& what) const { return Name() + " fetches the " + what; }
};

// An engine behaviour that holds Lua callbacks, as host objects do.
class Clicker : public engine::Behaviour {
 public:
  luabind::LuaFunction onClick;
  std::function<int(int)> scorer;
  luabind::LuaTable memo;
  int clicks = 0;

  // Calls onClick with this clicker and the click count; its first result.
  std::string Click() {
    ++clicks;
    return onClick.Call<std::string>(this, clicks);
  }
};

// An engine behaviour without a class of its own in Lua.
class Unlisted : public engine::Behaviour {};

// Registers the fixtures under `vesk`, the engine's classes under `engine`.
void RegisterFixtures(luabind::LuaState& lua);

}  // namespace luabindtest
