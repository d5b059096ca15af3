/*
 * Checks the lifetime of the root scene object that the singletons depend on: it is made on
 * demand, kept across scene loads, and not made again after its destruction until a static flag is
 * cleared. That flag outlives a single test, so the base fixture clears it before and after each
 * one. The tests reach Lua singletons, the Lua manager and the game manager through static
 * lookups, and compare addresses, counters and console lines to tell a kept object from a new one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "vesk/assets/AssetBundleManager.h"
#include "vesk/scripting/LuaBehaviour.h"
#include "vesk/scripting/LuaValues.h"
#include "vesk/scripting/ScriptingTestSupport.h"
#include "vesk/scripting/VeskGameManager.h"
#include "vesk/scripting/VeskSingleton.h"

namespace vesk {
namespace {

using testing::ElementsAre;

class SingletonTest : public vesktest::ScriptingTest {
 protected:
  SingletonTest() {
    Script("main.lua", "");
    // The handlers write to the console so that the test can read the events back. select('#',
    // ...) counts the arguments after self, so "quit 0" shows that OnAppQuit is called with none.
    Script("game/LuaGameManager.lua", R"(
local manager = {}
function manager:OnAppPause(paused) engine.Console.Message('pause ' .. tostring(paused)) end
function manager:OnAppQuit(...) engine.Console.Message('quit ' .. select('#', ...)) end
return manager
)");
    // The global counter rises each time the chunk runs, so a second load of the module would
    // return made = 2 instead of 1.
    Script("game/Counter.lua", "made = (made or 0) + 1\nreturn {made = made}\n");
  }
  // The asset manager's state is static and one test initializes it. This runs before the base
  // destructor takes the player down.
  ~SingletonTest() override { AssetBundleManager::ResetForTests(); }
};

TEST_F(SingletonTest, TheRootIsMadeOnceAndSurvivesSceneLoads) {
  VeskLuaManager& lua = StartLua();
  engine::SceneObject* root = VeskSingleton::SingletonSceneObject();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "_Singleton_");
  EXPECT_EQ(engine::SceneObject::Find("/_Singleton_"), root);
  EXPECT_NE(root->GetComponent<VeskSingleton>(), nullptr);

  // A frame is stepped after the load before looking again. The root and the manager must then
  // still have the same addresses, and the manager must not need another start.
  engine::SceneManager::LoadScene("elsewhere");
  Frames(1);
  EXPECT_EQ(VeskSingleton::SingletonSceneObject(), root);
  EXPECT_EQ(VeskLuaManager::Instance(), &lua);
  EXPECT_EQ(VeskSingleton::GetSingleTon<VeskLuaManager>(), &lua);
  EXPECT_TRUE(lua.isReady());
}

TEST_F(SingletonTest, ALuaSingletonIsMadeOncePerModule) {
  StartLua();
  const luabind::LuaTable first = VeskSingleton::GetLuaSingleton("game.Counter");
  const luabind::LuaTable again = VeskSingleton::GetLuaSingleton("game.Counter");

  EXPECT_EQ(first.Get<int>(std::string("made")), 1);
  EXPECT_TRUE(LuaValues::Same(first, again));
  // Two lookups have added a single behaviour to the root, so the second one found the first one's
  // table.
  EXPECT_EQ(VeskSingleton::SingletonSceneObject()->GetComponents<LuaBehaviour>().size(), 1u);
  EXPECT_EQ(Eval<int>("return vesk.VeskSingleton.GetLuaSingleton('game.Counter').made"), 1);
}

TEST_F(SingletonTest, OnceTheRootIsDestroyedEveryLookupIsEmptyUntilTheFlagIsCleared) {
  StartLua();
  // Destroying the root sets the flag. From then on the lookups return null or nil instead of
  // making a new root.
  engine::Object::DestroyImmediate(VeskSingleton::SingletonSceneObject());

  EXPECT_TRUE(VeskSingleton::IsDestroy());
  EXPECT_THAT(Console().Texts(), testing::Contains("mSingletonObj OnDestroy"));
  EXPECT_EQ(VeskSingleton::SingletonSceneObject(), nullptr);
  EXPECT_EQ(VeskLuaManager::Instance(), nullptr);
  EXPECT_EQ(VeskGameManager::Instance(), nullptr);
  EXPECT_TRUE(VeskSingleton::GetLuaSingleton("game.Counter").IsNil());
  EXPECT_EQ(engine::SceneObject::Find("/_Singleton_"), nullptr) << "no new root was made";

  VeskSingleton::SetIsDestroy(true);  // any value written clears it
  EXPECT_FALSE(VeskSingleton::IsDestroy());
  // With the flag cleared, the same lookup makes a root again.
  engine::SceneObject* root = VeskSingleton::SingletonSceneObject();
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(VeskLuaManager::Instance()->isReady()) << "a new manager, not started";
}

TEST_F(SingletonTest, RestartingTheGameClearsTheDestroyedFlag) {
  StartLua();
  // A Ref tests false once its object has been destroyed, so the old root can be checked after it
  // is gone, which a raw pointer would not allow.
  const engine::Ref<engine::SceneObject> before(VeskSingleton::SingletonSceneObject());
  AssetBundleManager::Initialize("Android");
  // This call sets off the restart. Within the two frames the old root is destroyed, which sets
  // the flag, and the flag is cleared again without the test writing it.
  AssetBundleManager::ReleaseAllAssets();
  Frames(2);

  EXPECT_THAT(Console().Texts(), testing::Contains("mSingletonObj OnDestroy"));
  EXPECT_FALSE(before);
  EXPECT_FALSE(VeskSingleton::IsDestroy());
  const engine::Ref<engine::SceneObject> after(VeskSingleton::SingletonSceneObject());
  ASSERT_TRUE(after);
  // One more frame would carry out a destruction still pending on the new root, so surviving it
  // shows that the restart hit only the old one.
  Frames(1);
  EXPECT_TRUE(after) << "the new root is not the one the restart destroyed";
  EXPECT_FALSE(VeskSingleton::IsDestroy());
}

TEST_F(SingletonTest, TheGameManagerRunsItsModuleAndHearsPauseAndQuit) {
  StartLua();
  VeskGameManager* game = VeskGameManager::Instance();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->LuaClassName(), "game.LuaGameManager");
  ASSERT_FALSE(game->GetLuaTable().IsNil());

  Player().Pause(true);
  Player().Pause(false);
  Player().Quit();

  EXPECT_THAT(Console().Texts(), testing::IsSupersetOf({"pause true", "pause false", "quit 0"}));
  // The superset check above ignores order and extra lines. Keeping just the pause and quit lines
  // shows that each event arrived once and in sequence.
  std::vector<std::string> events;
  for (const std::string& text : Console().Texts()) {
    if (text.starts_with("pause") || text.starts_with("quit")) events.push_back(text);
  }
  EXPECT_THAT(events, ElementsAre("pause true", "pause false", "quit 0"));
}

}  // namespace
}  // namespace vesk
