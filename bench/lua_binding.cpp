// Calls from Lua into bound host classes against plain lua_CFunctions doing
// the same work: a Vector3 addition, property reads on a transform (an
// integer and a Vector3) and methods on a transform (one without arguments,
// one taking and giving a Vector3). The plain functions check their
// userdata, reach the transform through its engine::Ref and push results
// with the metatable from an upvalue: the least a hand-written binding does.
// Each benchmark iteration runs a Lua loop of kOperations operations.
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <new>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "luabind/BindEngine.h"
#include "luabind/LuaFunction.h"
#include "luabind/LuaState.h"

namespace luabench {

constexpr int kOperations = 1000;

// The hand-written binding: plain userdata, plain metatables.
struct PlainTransform {
  engine::Ref<engine::Transform> transform;
};

// Upvalue 1 of every plain function: the Vector3 metatable.
void PushPlainVector(lua_State* L, engine::Vector3 value) {
  new (lua_newuserdatauv(L, sizeof(engine::Vector3), 0)) engine::Vector3(value);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_setmetatable(L, -2);
}

engine::Vector3* PlainVectorAt(lua_State* L, int index) {
  if (!lua_getmetatable(L, index) || !lua_rawequal(L, -1, lua_upvalueindex(1))) {
    luaL_error(L, "Vector3 expected");
  }
  lua_pop(L, 1);
  return static_cast<engine::Vector3*>(lua_touserdata(L, index));
}

// Upvalue 2: the transform metatable.
engine::Transform* PlainTransformAt(lua_State* L, int index) {
  if (!lua_getmetatable(L, index) || !lua_rawequal(L, -1, lua_upvalueindex(2))) {
    luaL_error(L, "Transform expected");
  }
  lua_pop(L, 1);
  engine::Transform* transform =
      static_cast<PlainTransform*>(lua_touserdata(L, index))->transform.Get();
  if (transform == nullptr) luaL_error(L, "destroyed");
  return transform;
}

int PlainAdd(lua_State* L) {
  engine::Vector3 sum = *PlainVectorAt(L, 1) + *PlainVectorAt(L, 2);
  PushPlainVector(L, sum);
  return 1;
}

int PlainChildCount(lua_State* L) {
  lua_pushinteger(L, PlainTransformAt(L, 1)->ChildCount());
  return 1;
}

int PlainLocalPosition(lua_State* L) {
  PushPlainVector(L, PlainTransformAt(L, 1)->LocalPosition());
  return 1;
}

int PlainSiblingIndex(lua_State* L) {
  lua_pushinteger(L, PlainTransformAt(L, 1)->SiblingIndex());
  return 1;
}

int PlainTransformPoint(lua_State* L) {
  engine::Transform* transform = PlainTransformAt(L, 1);
  PushPlainVector(L, transform->TransformPoint(*PlainVectorAt(L, 2)));
  return 1;
}

int CollectPlainTransform(lua_State* L) {
  static_cast<PlainTransform*>(lua_touserdata(L, 1))->~PlainTransform();
  return 0;
}

// Sets the plain function as field `name` of the table on top, with both
// metatables as upvalues (Vector3's at -3 and the transform's at -2 below it).
void SetPlainFunction(lua_State* L, const char* name, lua_CFunction function, int vectorMeta,
                      int transformMeta) {
  lua_pushvalue(L, vectorMeta);
  lua_pushvalue(L, transformMeta);
  lua_pushcclosure(L, function, 2);
  lua_setfield(L, -2, name);
}

// Globals: plainVector(x, y, z), plainTransform (the same transform), and
// plain.* functions; plain transforms have the methods in an __index table.
void InstallPlainBinding(lua_State* L, engine::Transform& transform) {
  lua_newtable(L);
  int vectorMeta = lua_gettop(L);
  lua_newtable(L);
  int transformMeta = lua_gettop(L);

  lua_pushvalue(L, vectorMeta);
  lua_pushvalue(L, transformMeta);
  lua_pushcclosure(L, &PlainAdd, 2);
  lua_setfield(L, vectorMeta, "__add");

  lua_pushcfunction(L, &CollectPlainTransform);
  lua_setfield(L, transformMeta, "__gc");
  lua_newtable(L);
  SetPlainFunction(L, "GetSiblingIndex", &PlainSiblingIndex, vectorMeta, transformMeta);
  SetPlainFunction(L, "TransformPoint", &PlainTransformPoint, vectorMeta, transformMeta);
  lua_setfield(L, transformMeta, "__index");

  lua_newtable(L);
  SetPlainFunction(L, "childCount", &PlainChildCount, vectorMeta, transformMeta);
  SetPlainFunction(L, "localPosition", &PlainLocalPosition, vectorMeta, transformMeta);
  lua_setglobal(L, "plain");

  new (lua_newuserdatauv(L, sizeof(PlainTransform), 0)) PlainTransform{engine::Ref(&transform)};
  lua_pushvalue(L, transformMeta);
  lua_setmetatable(L, -2);
  lua_setglobal(L, "plainTransform");

  new (lua_newuserdatauv(L, sizeof(engine::Vector3), 0)) engine::Vector3{1, 2, 3};
  lua_pushvalue(L, vectorMeta);
  lua_setmetatable(L, -2);
  lua_setglobal(L, "plainVector");
  lua_pop(L, 2);
}

// One state with the engine bound, a transform with a parent and a sibling,
// and the plain binding of the same transform.
class Fixture {
 public:
  Fixture() {
    luabind::BindEngine::List().Run(lua_);
    engine::SceneObject* parent = engine::SceneObject::Create("Parent");
    engine::SceneObject::Create("Sibling")->GetTransform()->SetParent(parent->GetTransform());
    engine::SceneObject* object = engine::SceneObject::Create("Bench");
    object->GetTransform()->SetParent(parent->GetTransform());
    object->GetTransform()->SetLocalPosition({1, 2, 3});
    InstallPlainBinding(lua_.Raw(), *object->GetTransform());
    lua_.DoString(R"(
      boundTransform = engine.SceneObject.Find('Parent/Bench').transform
      boundVector = engine.Vector3(1, 2, 3)
    )");
  }
  ~Fixture() { engine::SceneManager::Reset(); }

  // A Lua function(n) running `body` n times; `setup` runs once before.
  luabind::LuaFunction Loop(const std::string& setup, const std::string& body) {
    auto results =
        lua_.DoString("return function(n) " + setup + " for i = 1, n do " + body + " end end");
    return results.front().As<luabind::LuaFunction>();
  }

 private:
  luabind::LuaState lua_;
};

void Run(benchmark::State& state, const std::string& setup, const std::string& body) {
  Fixture fixture;
  luabind::LuaFunction loop = fixture.Loop(setup, body);
  for (auto _ : state) loop.Call(kOperations);
  state.SetItemsProcessed(state.iterations() * kOperations);
}

void Vector3AddBound(benchmark::State& state) {
  Run(state, "local a, b = boundVector, engine.Vector3(4, 5, 6)", "local c = a + b");
}
void Vector3AddPlain(benchmark::State& state) {
  Run(state, "local a, b = plainVector, plainVector", "local c = a + b");
}
BENCHMARK(Vector3AddBound);
BENCHMARK(Vector3AddPlain);

void ChildCountPropertyBound(benchmark::State& state) {
  Run(state, "local t = boundTransform", "local c = t.childCount");
}
void ChildCountPropertyPlain(benchmark::State& state) {
  Run(state, "local t, get = plainTransform, plain.childCount", "local c = get(t)");
}
BENCHMARK(ChildCountPropertyBound);
BENCHMARK(ChildCountPropertyPlain);

void LocalPositionPropertyBound(benchmark::State& state) {
  Run(state, "local t = boundTransform", "local p = t.localPosition");
}
void LocalPositionPropertyPlain(benchmark::State& state) {
  Run(state, "local t, get = plainTransform, plain.localPosition", "local p = get(t)");
}
BENCHMARK(LocalPositionPropertyBound);
BENCHMARK(LocalPositionPropertyPlain);

void SiblingIndexMethodBound(benchmark::State& state) {
  Run(state, "local t = boundTransform", "local s = t:GetSiblingIndex()");
}
void SiblingIndexMethodPlain(benchmark::State& state) {
  Run(state, "local t = plainTransform", "local s = t:GetSiblingIndex()");
}
BENCHMARK(SiblingIndexMethodBound);
BENCHMARK(SiblingIndexMethodPlain);

void TransformPointMethodBound(benchmark::State& state) {
  Run(state, "local t, v = boundTransform, boundVector", "local p = t:TransformPoint(v)");
}
void TransformPointMethodPlain(benchmark::State& state) {
  Run(state, "local t, v = plainTransform, plainVector", "local p = t:TransformPoint(v)");
}
BENCHMARK(TransformPointMethodBound);
BENCHMARK(TransformPointMethodPlain);

}  // namespace luabench

BENCHMARK_MAIN();
