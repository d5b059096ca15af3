// The Lua host's costs. One frame with 10,000 script tables bound to scene
// objects, each answering Update, against a plain C loop that makes the same
// 10,000 calls with lua_pcall in the same state; beside them the bridge's
// call alone and the frame with unbound behaviours. The full start of the host:
// the state, every registration, and "main" requiring the 200 modules of an
// enciphered "lua.zpk". And the memory one bound object costs, in the Lua
// heap and in host memory.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstddef>
#include <filesystem>
#include <lua.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "engine/scene/Object.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "support/ContentFolder.h"
#include "support/TempDir.h"
#include "vesk/scripting/LuaBehaviour.h"
#include "vesk/scripting/LuaHookMethod.h"
#include "vesk/scripting/VeskLuaManager.h"
#include "vesk/scripting/VeskSingleton.h"

namespace luahostbench {

constexpr int kObjects = 10'000;
constexpr int kModules = 200;
constexpr double kFrame = 1.0 / 30;

constexpr const char* kKey = R"({"KEY": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16],
                                 "IV": [16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1]})";
constexpr const char* kCounter =
    "local counter = {n = 0}\n"
    "function counter:Update() self.n = self.n + 1 end\n"
    "return counter\n";

// One module of a game: a table of a dozen small functions, about 1 KB.
std::string Module(int index) {
  std::string source = "local M = {id = " + std::to_string(index) + "}\n";
  for (int f = 0; f < 12; ++f) {
    source += "function M.f" + std::to_string(f) + "(a, b)\n  local s = 0\n" +
              "  for i = a, b do s = s + i * " + std::to_string(f + 1) +
              " end\n  return s + M.id\nend\n";
  }
  return source + "return M\n";
}

// A packed game whose application folders the engine is pointed at, with
// the console quiet.
class Game {
 public:
  explicit Game(int modules) : content_(dir_) {
    content_.Write("resources/des.data.json", kKey);
    content_.Write("bundles/shader.zpk/default.shader", "UI/Default\n");
    content_.Write("lua/game/Counter.lua", kCounter);
    std::string main = "loaded = {}\n";
    for (int i = 0; i < modules; ++i) {
      const std::string name = "game.m" + std::to_string(i);
      content_.Write("lua/game/m" + std::to_string(i) + ".lua", Module(i));
      main += "loaded[#loaded + 1] = require('" + name + "')\n";
    }
    content_.Write("lua/main.lua", main);
    content_.Pack(dir_.Path() / "out");
    const std::string app = (dir_.Path() / "out" / "app").string();
    engine::Application::SetDataPath(app);
    engine::Application::SetStreamingAssetsPath(app);
    engine::Application::SetPersistentDataPath(dir_.Str() + "/data");
    engine::Resources::Close();
  }
  ~Game() {
    engine::StoredSettings::Close();
    engine::Resources::Close();
    engine::Application::Reset();
  }

  // Starts the host; it is ready when this returns (everything is local).
  static vesk::VeskLuaManager& StartLua() {
    vesk::VeskSingleton::SetIsDestroy(false);
    vesk::VeskLuaManager* lua = vesk::VeskLuaManager::Instance();
    lua->Init({});
    if (!lua->isReady()) throw std::runtime_error("the Lua host did not start");
    return *lua;
  }
  static void StopLua() {
    engine::Object::DestroyImmediate(vesk::VeskSingleton::SingletonSceneObject());
  }

 private:
  engine::ConsoleCapture quiet_;
  vesktest::TempDir dir_;
  vesktest::ContentFolder content_;
};

std::vector<vesk::LuaBehaviour*> BindCounters(int count, const char* module = "game.Counter") {
  std::vector<vesk::LuaBehaviour*> behaviours;
  behaviours.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto* behaviour = engine::SceneObject::Create("o")->AddComponent<vesk::LuaBehaviour>();
    if (module != nullptr) behaviour->DoFile(module);
    behaviours.push_back(behaviour);
  }
  return behaviours;
}

void BoundUpdateHooksOneFrame(benchmark::State& state) {
  Game game(0);
  engine::Player player;
  Game::StartLua();
  const auto behaviours = BindCounters(kObjects);
  player.Step(kFrame);  // the engine's Start, and lists settled
  for (auto _ : state) player.Step(kFrame);
  state.SetItemsProcessed(state.iterations() * kObjects);
  state.counters["n"] = behaviours.front()->GetLuaTable().Get<int>(std::string("n"));
}
BENCHMARK(BoundUpdateHooksOneFrame)->Unit(benchmark::kMicrosecond);

// The same frame with the behaviours unbound: what the engine's loop and
// the bridge's checks cost without any call into Lua.
void UnboundBehavioursOneFrame(benchmark::State& state) {
  Game game(0);
  engine::Player player;
  Game::StartLua();
  const auto behaviours = BindCounters(kObjects, nullptr);
  player.Step(kFrame);
  for (auto _ : state) player.Step(kFrame);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(UnboundBehavioursOneFrame)->Unit(benchmark::kMicrosecond);

// The same tables' Update functions called by a plain loop: push function
// and table from the registry, lua_pcall, nothing else. With the runaway
// limit's count hook as the host has it (argument 1), and without it.
void PlainPcallLoopSameFunctions(benchmark::State& state) {
  Game game(0);
  engine::Player player;
  vesk::VeskLuaManager& lua = Game::StartLua();
  const auto behaviours = BindCounters(kObjects);
  lua_State* L = lua.lua()->Raw();
  std::vector<int> functions;
  std::vector<int> tables;
  for (vesk::LuaBehaviour* behaviour : behaviours) {
    behaviour->GetLuaTable().Push(L);
    lua_getfield(L, -1, "Update");
    functions.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
    tables.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
  }
  if (state.range(0) == 0) lua_sethook(L, nullptr, 0, 0);
  for (auto _ : state) {
    for (std::size_t i = 0; i < functions.size(); ++i) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, functions[i]);
      lua_rawgeti(L, LUA_REGISTRYINDEX, tables[i]);
      if (lua_pcall(L, 1, 0, 0) != LUA_OK) throw std::runtime_error(lua_tostring(L, -1));
    }
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
  for (std::size_t i = 0; i < functions.size(); ++i) {
    luaL_unref(L, LUA_REGISTRYINDEX, functions[i]);
    luaL_unref(L, LUA_REGISTRYINDEX, tables[i]);
  }
}
BENCHMARK(PlainPcallLoopSameFunctions)
    ->ArgName("countHook")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);

// The bridge's own call without the frame around it: CallMethod for the
// Update hook of each table in turn.
void CallMethodLoopSameTables(benchmark::State& state) {
  Game game(0);
  engine::Player player;
  Game::StartLua();
  const auto behaviours = BindCounters(kObjects);
  for (auto _ : state) {
    for (vesk::LuaBehaviour* behaviour : behaviours) {
      behaviour->CallMethod(vesk::LuaHookMethod::Update);
    }
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(CallMethodLoopSameTables)->Unit(benchmark::kMicrosecond);

// The state, every registration of the engine's and the host's classes, the
// script bundle read, deciphered and opened, and "main" requiring every
// module.
void FullInitialisation200Modules(benchmark::State& state) {
  Game game(kModules);
  engine::Player player;
  for (auto _ : state) {
    vesk::VeskLuaManager& lua = Game::StartLua();
    benchmark::DoNotOptimize(&lua);
    state.PauseTiming();
    if (vesk::VeskLuaManager::luacache().size() != kModules + 2) {
      throw std::runtime_error("the script bundle lost modules");
    }
    Game::StopLua();
    state.ResumeTiming();
  }
}
BENCHMARK(FullInitialisation200Modules)->Unit(benchmark::kMillisecond);

std::size_t HostBytes() { return mallinfo2().uordblks; }

std::size_t LuaBytes(lua_State* L) {
  lua_gc(L, LUA_GCCOLLECT);
  lua_gc(L, LUA_GCCOLLECT);
  return static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNT)) * 1024 +
         static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNTB));
}

// Bytes a bound object costs: in the Lua heap (its table, the userdata of
// the behaviour, transform and scene object, the references), and in host
// memory outside the Lua heap, for the whole object and for the binding
// alone (the same objects with an unbound behaviour).
void MemoryPerBoundObject(benchmark::State& state) {
  Game game(0);
  engine::Player player;
  vesk::VeskLuaManager& lua = Game::StartLua();
  lua_State* L = lua.lua()->Raw();
  BindCounters(1);  // metatables and caches made once
  double luaPerObject = 0;
  double hostPerObject = 0;
  double hostBindingPerObject = 0;
  for (auto _ : state) {
    const std::size_t lua0 = LuaBytes(L);
    const std::size_t host0 = HostBytes();
    const auto unbound = BindCounters(kObjects, nullptr);
    const std::size_t lua1 = LuaBytes(L);
    const std::size_t host1 = HostBytes();
    const auto bound = BindCounters(kObjects);
    const std::size_t lua2 = LuaBytes(L);
    const std::size_t host2 = HostBytes();
    const double luaBound = static_cast<double>(lua2 - lua1);
    const double hostBound = static_cast<double>(host2 - host1) - luaBound;
    const double hostUnbound =
        static_cast<double>(host1 - host0) - static_cast<double>(lua1 - lua0);
    luaPerObject = luaBound / kObjects;
    hostPerObject = hostBound / kObjects;
    hostBindingPerObject = (hostBound - hostUnbound) / kObjects;
    state.PauseTiming();
    for (auto* behaviour : unbound) engine::Object::DestroyImmediate(behaviour->GetSceneObject());
    for (auto* behaviour : bound) engine::Object::DestroyImmediate(behaviour->GetSceneObject());
    state.ResumeTiming();
  }
  state.counters["lua_heap_bytes"] = luaPerObject;
  state.counters["host_bytes"] = hostPerObject;
  state.counters["host_binding_bytes"] = hostBindingPerObject;
}
BENCHMARK(MemoryPerBoundObject)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace luahostbench

BENCHMARK_MAIN();
