/*
 * Ties a script table to an engine behaviour. DoFile runs the module through Bind, and BindTable
 * looks up every hook function once and keeps it as a registry reference, so an event later needs
 * only an array lookup before the call. Binding also enters the behaviour in the step lists of
 * LuaStepHooks, and Unbind takes it out again. Calls into the script go through Guarded, which
 * logs a failure and lets the behaviour go on. Delayed calls run as frame tasks that end in
 * CallWithArgs.
 */
#include "vesk/scripting/LuaBehaviourBase.h"

#include <algorithm>
#include <lua.hpp>
#include <stdexcept>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WaitForNextFrame.h"
#include "engine/scene/WaitForSeconds.h"
#include "luabind/Converter.h"
#include "luabind/ProtectedCall.h"
#include "luabind/Registry.h"
#include "luabind/StackGuard.h"
#include "vesk/scripting/LuaStepHooks.h"
#include "vesk/scripting/LuaValues.h"
#include "vesk/scripting/VeskLuaManager.h"

namespace vesk {

namespace {

constexpr int kHookCount = static_cast<int>(kLuaHookMethodCount);

// (table, this, transform, sceneObject): sets the three fields, then gives
// the table's function for each hook (nil for anything else). Runs
// protected, since the table's metamethods may run.
int BindFields(lua_State* L) {
  lua_settop(L, 4);
  luaL_checkstack(L, kHookCount + 1, nullptr);
  lua_pushvalue(L, 2);
  lua_setfield(L, 1, "this");
  lua_pushvalue(L, 3);
  lua_setfield(L, 1, "transform");
  lua_pushvalue(L, 4);
  lua_setfield(L, 1, "sceneObject");
  for (std::string_view name : kLuaHookMethodNames) {
    lua_pushlstring(L, name.data(), name.size());
    // The lookup replaces the name with its value, so each round leaves exactly one slot and the
    // results stand in enum order. Metamethods apply, so a function inherited through __index
    // counts as a hook too.
    if (lua_gettable(L, 1) != LUA_TFUNCTION) {
      lua_pop(L, 1);
      lua_pushnil(L);
    }
  }
  return kHookCount;
}

// (table, name): the field when it is a function, else nil.
int FunctionField(lua_State* L) {
  lua_settop(L, 2);
  if (lua_gettable(L, 1) != LUA_TFUNCTION) lua_pushnil(L);
  return 1;
}

}  // namespace

// The binding, the tasks and the step slots start fresh. A copied slot would make two behaviours
// claim the same place in a step list.
LuaBehaviourBase::LuaBehaviourBase(const LuaBehaviourBase& other)
    : engine::Behaviour(other), luaClassName_(other.luaClassName_) {}

// The step lists hold plain pointers, so the behaviour must leave them before its memory goes.
LuaBehaviourBase::~LuaBehaviourBase() { Unbind(); }

luabind::LuaTable LuaBehaviourBase::DoFile(std::string_view fn, bool forceDoFile) {
  if (fn != luaClassName_ || table_.IsNil() || forceDoFile) {
    // Awake passes luaClassName_ itself as `fn`, so the text is copied into a new string before
    // the member is replaced.
    luaClassName_ = std::string(fn);
    Bind();
  }
  return table_;
}

void LuaBehaviourBase::Bind() {
  VeskLuaManager* manager = VeskLuaManager::Instance();
  // The name is already stored and table_ is still empty on a first try, so a later DoFile with
  // the same name binds then.
  if (manager == nullptr || !manager->isReady()) return;
  ScriptWatchdog::Scope scope("binding", &luaClassName_);
  try {
    luabind::LuaRef result = manager->DoFile(luaClassName_);
    if (result.Type() == LUA_TTABLE) BindTable(result.As<luabind::LuaTable>());
  } catch (const std::exception& e) {
    ScriptErrors::Report(engine::LogSeverity::Error, e);
  }
}

void LuaBehaviourBase::BindTable(const luabind::LuaTable& table) {
  lua_State* L = table.State();
  std::array<int, kLuaHookMethodCount> hooks;
  {
    luabind::StackGuard guard(L);
    const int handler = luabind::ProtectedCall::PushHandler(L);
    lua_pushcfunction(L, &BindFields);
    table.Push(L);
    luabind::Converter<LuaBehaviourBase*>::Push(L, this);
    luabind::Converter<engine::Transform*>::Push(L, GetTransform());
    luabind::Converter<engine::SceneObject*>::Push(L, GetSceneObject());
    luabind::ProtectedCall::Call(L, 4, kHookCount, handler);
    // The results start just above the handler: hook i is at handler + 1 + i, so OnEnabled (4) is
    // at handler + 5.
    for (int i = 0; i < kHookCount; ++i) {
      int& hook = hooks[static_cast<std::size_t>(i)];
      hook = LUA_NOREF;
      // luaL_ref would turn nil into LUA_REFNIL, which the tests against LUA_NOREF would take for
      // a function. It also pops its value, so a copy is pushed to keep the other indices in
      // place.
      if (lua_isnil(L, handler + 1 + i)) continue;
      lua_pushvalue(L, handler + 1 + i);
      hook = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    table.Push(L);
    // The old references go only after BindFields has run, so an exception from that call leaves
    // the old binding in force. Release also clears the link, which is why the link is set after
    // it.
    binding_.Release();
    binding_.table = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  binding_.hooks = hooks;
  binding_.link = luabind::Registry::Of(L).Link();
  table_ = table;
  JoinSteps();
  Fire(LuaHookMethod::Start);
  Fire(LuaHookMethod::OnEnabled);
  engine::SceneObject* object = GetSceneObject();
  if (!object->ActiveSelf()) {
    object->SetActive(true);
    object->SetActive(false);
  }
}

void LuaBehaviourBase::Unbind() {
  // Release comes before JoinSteps, which then finds no hooks and takes the behaviour out of both
  // lists.
  binding_.Release();
  table_ = {};
  JoinSteps();
}

void LuaBehaviourBase::JoinSteps() {
  // Add and Remove do nothing when the state is already right, so a rebind that keeps a hook also
  // keeps its place in the list.
  for (LuaHookMethod hook : {LuaHookMethod::PhysicsUpdate, LuaHookMethod::AfterUpdate}) {
    if (binding_.hooks[static_cast<std::size_t>(hook)] != LUA_NOREF) {
      LuaStepHooks::Add(hook, *this);
    } else {
      LuaStepHooks::Remove(hook, *this);
    }
  }
}

void LuaBehaviourBase::Binding::Release() {
  lua_State* L = State();
  // Without a state there is nothing to give back, but the fields are still reset. luaL_unref
  // ignores LUA_NOREF, so unset hooks and a second Release do no harm.
  if (L != nullptr) {
    luaL_unref(L, LUA_REGISTRYINDEX, table);
    for (int hook : hooks) luaL_unref(L, LUA_REGISTRYINDEX, hook);
  }
  link = nullptr;
  table = LUA_NOREF;
  hooks.fill(LUA_NOREF);
}

luabind::LuaFunction LuaBehaviourBase::FunctionNamed(std::string_view functionName) const {
  lua_State* L = table_.State();
  if (L == nullptr) return {};
  luabind::StackGuard guard(L);
  const int handler = luabind::ProtectedCall::PushHandler(L);
  lua_pushcfunction(L, &FunctionField);
  // The lookup runs protected because __index may call script code. A field that is not a function
  // comes back as nil, which callers test with IsNil.
  table_.Push(L);
  lua_pushlstring(L, functionName.data(), functionName.size());
  luabind::ProtectedCall::Call(L, 2, 1, handler);
  return luabind::LuaFunction::FromStack(L, -1);
}

luabind::LuaRef LuaBehaviourBase::CallMethod(LuaHookMethod hook,
                                             const std::vector<luabind::LuaRef>& args) {
  const int function = binding_.hooks[static_cast<std::size_t>(hook)];
  lua_State* L = binding_.State();
  if (function == LUA_NOREF || L == nullptr) return {};
  return Guarded(NameOf(hook), [&] {
    luabind::LuaFunction pushed;
    {
      luabind::StackGuard guard(L);
      lua_rawgeti(L, LUA_REGISTRYINDEX, function);
      pushed = luabind::LuaFunction::FromStack(L, -1);
    }
    return LuaValues::Call(pushed, nullptr, args);
  });
}

luabind::LuaRef LuaBehaviourBase::CallMethod(std::string_view functionName,
                                             const std::vector<luabind::LuaRef>& args) {
  return Guarded(functionName, [&] {
    luabind::LuaFunction function = FunctionNamed(functionName);
    if (function.IsNil()) return luabind::LuaRef();
    return LuaValues::Call(function, &table_, args);
  });
}

void LuaBehaviourBase::LuaInvoke(double delayTime, luabind::LuaFunction func,
                                 luabind::LuaTable args) {
  // This task is not entered in scriptTasks_, so CancelFrameTask cannot find it.
  StartTask(InvokeLater(delayTime, std::move(func), std::move(args)));
}

void LuaBehaviourBase::RunFrameTask(std::shared_ptr<engine::WaitInstruction> ins,
                                    luabind::LuaFunction func, luabind::LuaTable args) {
  // Finished tasks are swept out here, so the list does not grow with every call and old Lua
  // values are let go.
  std::erase_if(scriptTasks_, [](const ScriptTask& running) { return running.task.IsDone(); });
  engine::FrameTask task = StartTask(CallWhenDone(ins, func, args));
  if (task.IsRunning()) {
    scriptTasks_.push_back({std::move(task), std::move(ins), std::move(func), std::move(args)});
  }
}

void LuaBehaviourBase::CancelFrameTask(const std::shared_ptr<engine::WaitInstruction>& ins,
                                       const luabind::LuaFunction& func,
                                       const luabind::LuaTable& args) {
  // Only the first running match is stopped: two starts with the same values need two cancels.
  auto match = std::find_if(scriptTasks_.begin(), scriptTasks_.end(), [&](const ScriptTask& t) {
    return t.task.IsRunning() && t.ins == ins && LuaValues::Same(t.func, func) &&
           LuaValues::Same(t.args, args);
  });
  if (match == scriptTasks_.end()) return;
  StopTask(match->task);
  scriptTasks_.erase(match);
}

engine::FrameTask LuaBehaviourBase::InvokeLater(double delayTime, luabind::LuaFunction func,
                                                luabind::LuaTable args) {
  co_await engine::WaitForSeconds(delayTime);
  CallWithArgs("LuaInvoke", func, args);
}

engine::FrameTask LuaBehaviourBase::CallWhenDone(std::shared_ptr<engine::WaitInstruction> ins,
                                                 luabind::LuaFunction func,
                                                 luabind::LuaTable args) {
  engine::WaitForNextFrame nextFrame;
  co_await (ins ? *ins : static_cast<engine::WaitInstruction&>(nextFrame));
  CallWithArgs("RunFrameTask", func, args);
}

void LuaBehaviourBase::CallWithArgs(std::string_view what, const luabind::LuaFunction& func,
                                    const luabind::LuaTable& args) {
  Guarded(what, [&] { return LuaValues::Call(func, nullptr, LuaValues::Elements(args)); });
}

void LuaBehaviourBase::Awake() {
  // The layer is stored before the first Update. Left at 0, an object on layer 5 would get an
  // enable or disable event there without any change of layer.
  currentLayer_ = GetSceneObject()->Layer();
  if (!luaClassName_.empty()) DoFile(luaClassName_, false);
}

void LuaBehaviourBase::Update() {
  const std::int32_t layer = GetSceneObject()->Layer();
  // Each change of layer fires one event, so a move between two visible layers gives OnEnabled
  // again. currentLayer_ is set first because Hidden() reads it.
  if (layer != currentLayer_) {
    currentLayer_ = layer;
    Fire(Hidden() ? LuaHookMethod::OnDisabled : LuaHookMethod::OnEnabled);
  }
  if (!Hidden()) Fire(LuaHookMethod::Update);
}

void LuaBehaviourBase::OnEnable() { Fire(LuaHookMethod::OnEnabled); }

void LuaBehaviourBase::OnDisable() { Fire(LuaHookMethod::OnDisabled); }

void LuaBehaviourBase::OnDestroy() {
  // The hook must run before Unbind, which drops the function it calls.
  Fire(LuaHookMethod::OnDestroyed);
  Unbind();
  scriptTasks_.clear();
}

}  // namespace vesk
