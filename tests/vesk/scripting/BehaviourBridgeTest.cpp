/*
 * Drives script behaviours from both sides: C++ calls and simulated frames go in, and what the Lua
 * tables saw comes back through globals read with Eval. Many tests bind the Recorder module, whose
 * hooks log themselves, and compare the log as one line of text, so both the order and the
 * argument counts of hooks are pinned down. Scripts are written before StartLua, because the main
 * script it runs creates the globals that Recorder relies on while it loads. Later tests use small
 * modules of their own for rebinding, errors, method calls, released references and delayed tasks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WaitForSeconds.h"
#include "vesk/io/GameUtil.h"
#include "vesk/scripting/LuaBehaviour.h"
#include "vesk/scripting/LuaCameraBehaviour.h"
#include "vesk/scripting/LuaHookMethod.h"
#include "vesk/scripting/LuaStepHooks.h"
#include "vesk/scripting/LuaValues.h"
#include "vesk/scripting/ScriptingTestSupport.h"

namespace vesk {
namespace {

using testing::ElementsAre;

// Records every hook as "Name(argument count)" in the global list `calls`.
constexpr const char* kRecorder = R"(
local recorder = {}
for _, name in ipairs(hookNames) do
  recorder[name] = function(self, ...)
    calls[#calls + 1] = name .. '(' .. select('#', ...) .. ')'
  end
end
return recorder
)";

// The hook values start at 0 and Lua arrays at 1, hence value + 1. Recorder walks hookNames with
// ipairs, which stops at the first gap, so the values must follow each other without holes or the
// later hooks would go unrecorded.
constexpr const char* kMain = R"(
calls = {}
hookNames = {}
for name, value in pairs(vesk.LuaHookMethod) do hookNames[value + 1] = name end
function Calls()
  local text = table.concat(calls, ' ')
  calls = {}
  return text
end
)";

// The constructor writes the two shared scripts for every test. A test that writes main.lua again
// replaces kMain and loses the Calls() function with it, unless its own script defines one.
class BehaviourBridgeTest : public vesktest::ScriptingTest {
 protected:
  BehaviourBridgeTest() {
    Script("main.lua", kMain);
    Script("game/Recorder.lua", kRecorder);
  }

  // Reading also empties the list, so each expectation covers only what happened since the
  // previous read, and a bare Calls() drops what the setup recorded.
  std::string Calls() { return Eval<std::string>("return Calls()"); }

  // A behaviour on a new object; bound when the manager is ready.
  LuaBehaviour* Bound(const std::string& module, const std::string& name = "Hero") {
    engine::SceneObject* object = engine::SceneObject::Create(name);
    auto* behaviour = object->AddComponent<LuaBehaviour>();
    // The result is not looked at here: a module that fails to load still yields a behaviour,
    // whose table is nil.
    behaviour->DoFile(module);
    return behaviour;
  }
};

TEST_F(BehaviourBridgeTest, EveryEventOfTheLifecycleReachesItsHook) {
  StartLua();
  engine::SceneObject* object = engine::SceneObject::Create("Hero");
  // The object sleeps until the class name is set, so that the binding happens on activation.
  object->SetActive(false);
  auto* behaviour = object->AddComponent<LuaBehaviour>();
  behaviour->SetLuaClassName("game.Recorder");
  object->SetActive(true);
  // Binding by itself calls Start and OnEnabled, as the DoFile tests below show; the engine
  // enabling the component on activation adds the second OnEnabled.
  EXPECT_EQ(Calls(), "Start(0) OnEnabled(0) OnEnabled(0)");

  Frames(1, 0.02);  // the engine's Start comes after this frame's physics step
  EXPECT_EQ(Calls(), "Update(0) AfterUpdate(0)");
  Frames(1, 0.02);
  EXPECT_EQ(Calls(), "PhysicsUpdate(0) Update(0) AfterUpdate(0)");

  // Switching the component and switching its object are separate ways to the same pair of hooks,
  // so each round gives one OnDisabled and one OnEnabled.
  behaviour->SetEnabled(false);
  behaviour->SetEnabled(true);
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_EQ(Calls(), "OnDisabled(0) OnEnabled(0) OnDisabled(0) OnEnabled(0)");
  Frames(1, 0.02);
  Calls();

  // Destroy takes effect late in the next frame: the object still gets that frame's three step
  // hooks, and only then OnDisabled and OnDestroyed.
  engine::Object::Destroy(object);
  Frames(1, 0.02);
  EXPECT_EQ(Calls(), "PhysicsUpdate(0) Update(0) AfterUpdate(0) OnDisabled(0) OnDestroyed(0)");
  Frames(1, 0.02);
  EXPECT_EQ(Calls(), "");
}

// The engine's trigger and collision events reach Lua as Overlap and Contact hooks. The number in
// brackets leaves out self, which the recorder takes as a named parameter, so
// OnTriggerEnter(other) is logged as 1 and OnCollisionEnter() as 0.
TEST_F(BehaviourBridgeTest, PhysicsPointerAndImageEventsPassTheirArguments) {
  StartLua();
  LuaBehaviour* hero = Bound("game.Recorder");
  engine::Component* other = engine::SceneObject::Create("Wall")->GetTransform();
  Calls();

  hero->OnTriggerEnter(other);
  hero->OnTriggerEnter2D(other);
  hero->OnTriggerExit(other);
  hero->OnTriggerExit2D();
  hero->OnCollisionEnter();
  hero->OnCollisionEnter2D();
  hero->OnCollisionStay(other);
  hero->OnCollisionExit();
  hero->OnCollisionExit2D();
  EXPECT_EQ(Calls(),
            "OnOverlapEnter(1) OnOverlapEnter2D(1) OnOverlapExit(1) OnOverlapExit2D(0) "
            "OnContactEnter(0) OnContactEnter2D(0) OnContactStay(1) OnContactExit(0) "
            "OnContactExit2D(0)");

  for (LuaHookMethod hook :
       {LuaHookMethod::OnClick, LuaHookMethod::OnPointerEnter, LuaHookMethod::OnPointerDown,
        LuaHookMethod::OnPointerUp, LuaHookMethod::OnPointerExit}) {
    hero->CallMethod(hook);
  }
  EXPECT_EQ(Calls(),
            "OnClick(0) OnPointerEnter(0) OnPointerDown(0) OnPointerUp(0) OnPointerExit(0)");

  engine::SceneObject* eye = engine::SceneObject::Create("Eye");
  eye->AddComponent<engine::Camera>();
  auto* camera = eye->AddComponent<LuaCameraBehaviour>();
  camera->DoFile("game.Recorder");
  Calls();
  camera->OnRenderImage(engine::SceneObject::Create("source"),
                        engine::SceneObject::Create("target"));
  EXPECT_EQ(Calls(), "OnRenderImage(2)");
}

// Start runs while DoFile is still binding, so it can read this, sceneObject and transform only if
// they were put into the table before. The rawequal test shows that the table handed out by
// GetLuaTable is the very one the hook receives as self, not a copy.
TEST_F(BehaviourBridgeTest, TheTableKnowsItsHostObjectsBeforeTheFirstHook) {
  Script("game/Hero.lua", R"(
local hero = {}
function hero:Start()
  seen = {self.this.LuaClassName, self.sceneObject.name, tostring(self.transform == self.sceneObject.transform),
          tostring(rawequal(self.this:GetLuaTable(), self))}
end
return hero
)");
  StartLua();
  Bound("game.Hero", "Knight");

  EXPECT_EQ(Eval<std::string>("return table.concat(seen, ' ')"), "game.Hero Knight true true");
}

TEST_F(BehaviourBridgeTest, TheHiddenLayerDisablesTheTableAndStopsItsFrameHooks) {
  StartLua();
  LuaBehaviour* hero = Bound("game.Recorder");
  Frames(1, 0.02);
  Calls();

  hero->GetSceneObject()->SetLayer(GameUtil::HideLayer);
  Frames(1, 0.02);  // the physics step runs before the frame step sees the new layer
  EXPECT_EQ(Calls(), "PhysicsUpdate(0) OnDisabled(0)");
  Frames(2, 0.02);
  EXPECT_EQ(Calls(), "");

  hero->GetSceneObject()->SetLayer(GameUtil::UILayer);
  // No PhysicsUpdate in this frame: its physics step comes before the frame step that notices the
  // visible layer and enables the table again.
  Frames(1, 0.02);
  EXPECT_EQ(Calls(), "OnEnabled(0) Update(0) AfterUpdate(0)");
  // Going from one visible layer to another calls OnEnabled once more, without an OnDisabled
  // before it. The table was enabled all along, so this time PhysicsUpdate runs as well.
  hero->GetSceneObject()->SetLayer(GameUtil::MapLayer);
  Frames(1, 0.02);
  EXPECT_EQ(Calls(), "PhysicsUpdate(0) OnEnabled(0) Update(0) AfterUpdate(0)");
}

// A table is entered for a step only if it has that hook, and the entry follows the behaviour
// through rebinding and destruction. The tests count entries as well as calls, because an entry
// left behind would not show in the calls.
TEST_F(BehaviourBridgeTest, OnlyTablesWithStepHooksTakePartInThoseSteps) {
  Script("game/Walker.lua", "return {PhysicsUpdate = function() calls[#calls + 1] = 'walk' end}\n");
  Script("game/Idle.lua", "return {Update = function() end}\n");
  Script("game/Stomper.lua", R"(
return {PhysicsUpdate = function(self)
  calls[#calls + 1] = 'stomp'
  if victim then engine.Object.DestroyImmediate(victim) victim = nil end
end}
)");
  StartLua();
  // Later counts are compared with this starting value, so entries that exist before the test's
  // own behaviours do not matter.
  const std::size_t physics = LuaStepHooks::Count(LuaHookMethod::PhysicsUpdate);
  LuaBehaviour* idle = Bound("game.Idle");
  EXPECT_EQ(LuaStepHooks::Count(LuaHookMethod::PhysicsUpdate), physics);
  EXPECT_EQ(LuaStepHooks::Count(LuaHookMethod::AfterUpdate), 0u);

  idle->DoFile("game.Walker");
  EXPECT_EQ(LuaStepHooks::Count(LuaHookMethod::PhysicsUpdate), physics + 1);
  Bound("game.Stomper");
  LuaBehaviour* walker = Bound("game.Walker", "Victim");
  // Until this global is set the stomper only records its step. It clears the global after
  // destroying the object, so that happens once.
  Eval<bool>("victim = engine.SceneObject.Find('/Victim') return true");
  // Within these two frames the stomper destroys the victim in the middle of a physics step. Their
  // calls are dropped, and the next frame shows who is left.
  Frames(2, 0.02);
  Calls();
  Frames(1, 0.02);
  EXPECT_EQ(Calls(), "walk stomp");  // the victim, destroyed by the stomper, is not called
  // The two entries are those of `idle`, which now runs Walker, and of the stomper; the victim's
  // went with it.
  EXPECT_EQ(LuaStepHooks::Count(LuaHookMethod::PhysicsUpdate), physics + 2);

  idle->SetEnabled(false);
  Frames(1, 0.02);
  EXPECT_EQ(Calls(), "stomp");
  // Binding a table without PhysicsUpdate gives the entry back, so only the stomper's remains.
  idle->DoFile("game.Idle");
  EXPECT_EQ(LuaStepHooks::Count(LuaHookMethod::PhysicsUpdate), physics + 1);
  (void)walker;
}

TEST_F(BehaviourBridgeTest, AModuleThatReturnsNoTableBindsNothingQuietly) {
  Script("game/Number.lua", "return 42\n");
  Script("game/Nothing.lua", "local x = 1\n");
  StartLua();
  for (const char* module : {"game.Number", "game.Nothing"}) {
    LuaBehaviour* behaviour = Bound(module);
    // The class name stays although nothing was bound, and both a direct call and the frames below
    // pass over the nil table without a message.
    EXPECT_TRUE(behaviour->GetLuaTable().IsNil()) << module;
    EXPECT_EQ(behaviour->LuaClassName(), module);
    EXPECT_TRUE(behaviour->CallMethod("Update").IsNil());
  }
  Frames(2);
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(Warnings().empty());
}

// Activation finds no Lua state here, so nothing is bound, and starting the scripts later does not
// catch up on it.
TEST_F(BehaviourBridgeTest, BehavioursMadeBeforeTheScriptsStartStayUnboundUntilDoFile) {
  Player();
  engine::SceneObject* object = engine::SceneObject::Create("Early");
  object->SetActive(false);
  auto* behaviour = object->AddComponent<LuaBehaviour>();
  behaviour->SetLuaClassName("game.Recorder");
  object->SetActive(true);
  EXPECT_TRUE(behaviour->GetLuaTable().IsNil());

  StartLua();
  EXPECT_TRUE(behaviour->GetLuaTable().IsNil());
  // The name is the one already set, but since no table is bound the call is not skipped as a
  // repeat. The object is active by now, so only the binding's own OnEnabled is logged.
  EXPECT_FALSE(behaviour->DoFile("game.Recorder").IsNil());
  EXPECT_EQ(Calls(), "Start(0) OnEnabled(0)");
}

TEST_F(BehaviourBridgeTest, DoFileRebindsOnlyForAnotherModuleOrWhenForced) {
  Script("game/Other.lua", "return {Start = function() calls[#calls + 1] = 'Other.Start' end}\n");
  StartLua();
  LuaBehaviour* hero = Bound("game.Recorder");
  // Recorder builds a new table each time it runs, so comparing identity with this one tells
  // whether the module was run again.
  const luabind::LuaTable first = hero->GetLuaTable();
  Calls();

  hero->DoFile("game.Recorder");
  EXPECT_EQ(Calls(), "");
  EXPECT_TRUE(vesk::LuaValues::Same(hero->GetLuaTable(), first));

  hero->DoFile("game.Recorder", true);
  EXPECT_EQ(Calls(), "Start(0) OnEnabled(0)");
  EXPECT_FALSE(vesk::LuaValues::Same(hero->GetLuaTable(), first));

  // The replaced Recorder table hears nothing of the change: an OnDisabled or OnDestroyed would
  // stand before Other.Start.
  hero->DoFile("game.Other");
  EXPECT_EQ(Calls(), "Other.Start");
  EXPECT_EQ(hero->LuaClassName(), "game.Other");
}

TEST_F(BehaviourBridgeTest, BindingToAnInactiveObjectWakesItsComponentsOnce) {
  StartLua();
  engine::SceneObject* object = engine::SceneObject::Create("Sleeper");
  object->SetActive(false);
  auto* behaviour = object->AddComponent<LuaBehaviour>();
  behaviour->DoFile("game.Recorder");

  // The first three calls are those of an ordinary activation, as in the lifecycle test; the
  // OnDisabled after them comes from putting the object back to sleep, which is why ActiveSelf is
  // false again.
  EXPECT_EQ(Calls(), "Start(0) OnEnabled(0) OnEnabled(0) OnDisabled(0)");
  EXPECT_FALSE(object->ActiveSelf());
}

TEST_F(BehaviourBridgeTest, AFailingHookIsAWarningAndTheBehaviourGoesOn) {
  Script("game/Clumsy.lua", R"(
local clumsy = {updates = 0}
function clumsy:Update()
  self.updates = self.updates + 1
  if self.updates == 1 then error('tripped') end
end
return clumsy
)");
  StartLua();
  LuaBehaviour* clumsy = Bound("game.Clumsy");
  Frames(3);

  EXPECT_EQ(clumsy->GetLuaTable().Get<int>(std::string("updates")), 3);
  EXPECT_THAT(Warnings(), ElementsAre("game.Clumsy:5: tripped\nLua (at game.Clumsy:5)"));
}

TEST_F(BehaviourBridgeTest, AFailingBindingIsAnErrorAndBindsNothing) {
  Script("game/Broken.lua", "local t = {}\nerror('cannot load')\nreturn t\n");
  Script("game/Syntax.lua", "return {\n");
  StartLua();
  EXPECT_TRUE(Bound("game.Broken")->GetLuaTable().IsNil());
  EXPECT_TRUE(Bound("game.Syntax")->GetLuaTable().IsNil());

  ASSERT_EQ(Errors().size(), 2u);
  EXPECT_EQ(Errors()[0], "game.Broken:2: cannot load\nLua (at game.Broken:2)");
  EXPECT_EQ(Errors()[1], "game.Syntax:2: unexpected symbol near <eof>\nLua (at game.Syntax:2)");
}

TEST_F(BehaviourBridgeTest, CallMethodPassesTheTableFirstExceptForArgumentArrays) {
  // Echo answers with the arguments it got. The isEcho mark lets describe tell its own table,
  // shown as 'self', from any other table, so a wrong first argument would be visible.
  Script("game/Echo.lua", R"(
local echo = {}
local function describe(...)
  local parts = {}
  for i = 1, select('#', ...) do
    local value = select(i, ...)
    parts[i] = type(value) == 'table' and (value.isEcho and 'self' or 'table') or tostring(value)
  end
  return table.concat(parts, ',')
end
echo.isEcho = true
function echo.OnClick(...) return 'OnClick:' .. describe(...) end
function echo.Custom(...) return 'Custom:' .. describe(...), 'second' end
function echo:FromScript()
  return self.this:CallMethod(vesk.LuaHookMethod.OnClick, 'a', 'b') .. ' ' ..
         self.this:CallMethod('Custom', 7) .. ' ' .. tostring(self.this:CallMethod('Missing'))
end
return echo
)");
  StartLua();
  LuaBehaviour* echo = Bound("game.Echo");
  using luabind::LuaRef;
  const LuaRef one = echo->CallMethod("FromScript");

  EXPECT_EQ(one.As<std::string>(), "OnClick:self,a,b Custom:self,7 nil");
  EXPECT_EQ(echo->CallMethod(LuaHookMethod::OnClick, 1).As<std::string>(), "OnClick:self,1");
  const std::vector<LuaRef> args = {Eval<LuaRef>("return 'x'"), Eval<LuaRef>("return 2")};
  // With a hook value, an array of LuaRef is the whole argument list, and a function that needs
  // self must get it from the caller. With a method name, as in the next check, the table still
  // goes first.
  EXPECT_EQ(echo->CallMethod(LuaHookMethod::OnClick, args).As<std::string>(), "OnClick:x,2");
  EXPECT_EQ(echo->CallMethod("Custom", args).As<std::string>(), "Custom:self,x,2");
  EXPECT_TRUE(echo->CallMethod(LuaHookMethod::Update).IsNil());
  EXPECT_TRUE(echo->CallMethod("isEcho").IsNil()) << "a field that is no function is not called";
}

TEST_F(BehaviourBridgeTest, HooksAreFoundThroughTheTablesMetatable) {
  Script("game/Base.lua", R"(
local Base = {}
Base.__index = Base
function Base:Update() self.updates = (self.updates or 0) + 1 end
return Base
)");
  // This table is empty, so Update can only be found through the __index of Base. The hook gets
  // the derived table as self and keeps the counter there: nothing counts as 0, then 1, then 2.
  Script("game/Derived.lua", "return setmetatable({}, require('game.Base'))\n");
  StartLua();
  LuaBehaviour* derived = Bound("game.Derived");
  Frames(2);

  EXPECT_EQ(derived->GetLuaTable().Get<int>(std::string("updates")), 2);
}

TEST_F(BehaviourBridgeTest, ADestroyedBehaviourLetsGoOfEveryScriptReference) {
  Script("game/Leaf.lua", "local leaf = {}\nfunction leaf:Update() end\nreturn leaf\n");
  VeskLuaManager& lua = StartLua();
  lua_State* L = lua.lua()->Raw();
  const auto spawn = [&](int count) {
    std::vector<engine::SceneObject*> objects;
    for (int i = 0; i < count; ++i) {
      LuaBehaviour* leaf = Bound("game.Leaf", "leaf");
      // The delays of 100 seconds lie far beyond the frames simulated here, so both tasks are
      // still waiting when their behaviour is destroyed and only the destruction can release what
      // they hold.
      leaf->LuaInvoke(100, Eval<luabind::LuaFunction>("return function() end"),
                      Eval<luabind::LuaTable>("return {1, 2}"));
      leaf->RunFrameTask(std::make_shared<engine::WaitForSeconds>(100),
                         Eval<luabind::LuaFunction>("return function() end"), {});
      objects.push_back(leaf->GetSceneObject());
    }
    return objects;
  };
  const auto destroy = [&](const std::vector<engine::SceneObject*>& objects) {
    for (engine::SceneObject* object : objects) engine::Object::Destroy(object);
    // Destroy is carried out during a frame, so one must pass before the references are counted.
    Frames(1);
  };
  // One round goes first, so that whatever is set up once and kept is already part of the
  // baseline.
  destroy(spawn(1));
  const int baseline = RegistryValues(L);

  const auto objects = spawn(50);
  // Five is the table, its Update hook, the delayed function with its argument table, and the
  // frame task's function: at least 250 values for 50 objects.
  EXPECT_GE(RegistryValues(L), baseline + 50 * 5) << "each holds its table, hook and tasks";
  destroy(objects);

  EXPECT_EQ(RegistryValues(L), baseline);
}

TEST_F(BehaviourBridgeTest, ADestroyedBehaviourIsSeenAsSuchByItsTable) {
  Script("game/Keeper.lua", "return {Start = function(self) kept = self end}\n");
  StartLua();
  LuaBehaviour* keeper = Bound("game.Keeper");
  // DestroyImmediate needs no frame, so the checks can follow directly. The global `kept` holds on
  // to the Lua table, which outlives its host objects.
  engine::Object::DestroyImmediate(keeper->GetSceneObject());

  EXPECT_TRUE(Eval<bool>("return IsNull(kept.this) and IsNull(kept.sceneObject)"));
  EXPECT_THAT(
      Eval<std::string>("local ok, e = pcall(function() return kept.this.LuaClassName end)\n"
                        "return e"),
      testing::HasSubstr("has been destroyed but you are still trying to access it."));
}

TEST_F(BehaviourBridgeTest, LuaInvokeCallsAfterTheDelayInGameTimeWithoutTheTable) {
  Script("game/Timer.lua", R"(
return {Start = function(self)
  self.this:LuaInvoke(0.5, function(...) fired = {engine.Time.time, select('#', ...), ...} end, {'x', 'y'})
  self.this:LuaInvoke(0.2, function(...) bare = select('#', ...) end)
end}
)");
  StartLua();
  Bound("game.Timer");
  // Fourteen frames pass the 0.2 s of the second call but not the 0.5 s of the first. The second
  // was given no argument array and receives nothing at all, not even the table.
  Frames(14);
  EXPECT_TRUE(Eval<bool>("return fired == nil"));
  EXPECT_EQ(Eval<int>("return bare"), 0);
  Frames(2);

  const double at = Eval<double>("return fired[1]");
  EXPECT_GE(at, 0.5 - 1e-9);
  // The call comes in the first frame at or after its due time, so it is late by less than one
  // frame; 1e-9 allows for rounding.
  EXPECT_LT(at, 0.5 + kFrame + 1e-9);
  EXPECT_EQ(Eval<std::string>("return fired[2] .. fired[3] .. fired[4]"), "2xy");
}

TEST_F(BehaviourBridgeTest, AFrameTaskRunsOnceItsWaitIsOverUnlessCancelled) {
  // A task is cancelled by the same wait, function and argument table it was started with. The
  // first cancel passes all three and stops it; the second passes f and a new table with equal
  // contents, which match no waiting task. A nil wait means the next frame.
  Script("game/Tasks.lua", R"(
return {Start = function(self)
  local wait = engine.WaitForSeconds(1)
  local f = function(v) ran = v end
  local args = {'first'}
  self.this:RunFrameTask(wait, f, args)
  self.this:CancelFrameTask(wait, f, args)
  self.this:RunFrameTask(wait, function(v) second = v end, {'second'})
  self.this:CancelFrameTask(wait, f, {'second'})   -- not the same values: nothing stops
  self.this:RunFrameTask(nil, function() nextFrame = engine.Time.frameCount end)
end}
)");
  StartLua();
  Bound("game.Tasks");
  // Forty frames go past the one-second wait, so the first task would have run by now had it not
  // been cancelled.
  Frames(40);

  EXPECT_TRUE(Eval<bool>("return ran == nil"));
  EXPECT_EQ(Eval<std::string>("return second"), "second");
  EXPECT_EQ(Eval<int>("return nextFrame"), 1);
}

TEST_F(BehaviourBridgeTest, ExecuteWhenCallsWithItsParameterOnceTheWaitIsOver) {
  Script("main.lua", R"(
local object = engine.SceneObject('Waiter')
local task = object:AddComponent('VeskLuaFrameTask')
task:ExecuteWhen(nil, function(...) soon = {engine.Time.frameCount, ...} end, 'p')
task:ExecuteWhen(engine.WaitForSeconds(0.25), function(p) later = {engine.Time.time, p} end, 7)
)");
  StartLua();
  Frames(10);

  // Frame 1, the parameter 'p' and a length of 2 make "1p2": the parameter arrives as a single
  // plain value, not as an array to unpack.
  EXPECT_EQ(Eval<std::string>("return soon[1] .. soon[2] .. #soon"), "1p2");
  EXPECT_GE(Eval<double>("return later[1]"), 0.25);
  EXPECT_EQ(Eval<int>("return later[2]"), 7);
}

}  // namespace
}  // namespace vesk
