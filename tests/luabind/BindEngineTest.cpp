/*
 * Checks the Lua bindings of the engine's scene, time, random, settings, screen and console parts
 * against the engine itself. Most tests run a script and then read the result through C++, or have
 * a script build one text that is compared whole. Fixtures register the bindings in a fresh Lua
 * state for a test. Much of the engine's state is global, so tests that change the screen,
 * application or settings store put it back at their end.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Fixtures.h"
#include "LuaHarness.h"
#include "engine/core/Console.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/storage/StoredSettings.h"
#include "support/TempDir.h"

namespace luabindtest {
namespace {

class BindEngineTest : public testing::Test {
 protected:
  BindEngineTest() { RegisterFixtures(lua); }
  // The scene is reset while the Lua state still exists, since the member is destroyed after this
  // body.
  ~BindEngineTest() override { engine::SceneManager::Reset(); }

  luabind::LuaState lua;
};

TEST_F(BindEngineTest, SceneObjectsHaveANameAnActiveFlagALayerAndATag) {
  lua.DoString(R"(
    local hero = engine.SceneObject('Hero')
    hero.layer = 5
    hero.tag = 'Player'
    hero.name = 'Knight'
  )");
  // Found by its last name, not the one it was created with. The leading slash starts the path at
  // the top of the scene.
  engine::SceneObject* knight = engine::SceneObject::Find("/Knight");
  ASSERT_NE(knight, nullptr);
  EXPECT_EQ(knight->Layer(), 5);
  EXPECT_EQ(knight->Tag(), "Player");
  // The last Find gives nil because inactive objects are not found, though the reference already
  // held goes on working.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    local knight = engine.SceneObject.Find('Knight')
    knight:SetActive(false)
    return tostring(knight.activeSelf) .. ' ' .. tostring(knight:CompareTag('Player')) .. ' ' ..
           tostring(engine.SceneObject.Find('Knight'))
  )"),
            "false true nil");
  EXPECT_FALSE(knight->ActiveSelf());
  EXPECT_EQ(Eval<std::string>(lua, "return engine.SceneObject('Plain').name"), "Plain");
  // An object created without a name gets this default.
  EXPECT_EQ(Eval<std::string>(lua, "return engine.SceneObject().name"), "New Scene Object");
}

TEST_F(BindEngineTest, ObjectsAreFoundInstantiatedAndDestroyedAtTheEndOfTheFrame) {
  engine::Player player;
  // The variables copy and later are globals, so that the scripts run further down can still reach
  // them.
  lua.DoString(R"(
    local root = engine.SceneObject('Root')
    engine.SceneObject('Child').transform:SetParent(root.transform)
    copy = engine.SceneObject.Instantiate(root)
    later = engine.SceneObject('Later')
    engine.Object.Destroy(copy)
    engine.Object.Destroy(later, 0.5)
  )");
  // Destroy has been called on the copy, but within the same frame it and its cloned child can
  // still be read.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    return copy.name .. ' ' .. copy.transform:GetChild(0).name .. ' ' ..
           engine.SceneObject.Find('Root/Child').transform.parent.sceneObject.name
  )"),
            "Root(Clone) Child Root");
  // The first frame end removes the copy. The other object has a delay of 0.5 s, and 0.1 s is too
  // early for it.
  player.Step(0.1);
  EXPECT_TRUE(Eval<bool>(lua, "return IsNull(copy) and not IsNull(later)"));
  player.Step(0.5);
  player.Step(0.5);
  EXPECT_TRUE(Eval<bool>(lua, "return IsNull(later)"));
}

TEST_F(BindEngineTest, ComponentsAreFoundAndAddedByTheirRegisteredNames) {
  // A missing component and an unknown component name both give nil, not an error. Asking again
  // for the camera gives the very same Lua object, and the transform is listed first because an
  // object has it from the start.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    local eye = engine.SceneObject('Eye')
    local before = eye:GetComponent('Camera')
    local camera = eye:AddComponent('Camera')
    local names = {}
    for _, component in ipairs(eye:GetComponents()) do
      names[#names + 1] = getmetatable(component).__name
    end
    return tostring(before) .. ' ' .. tostring(rawequal(camera, eye:GetComponent('Camera'))) ..
           ' ' .. camera.orthographicSize .. ' ' .. table.concat(names, ',') .. ' ' ..
           tostring(camera:GetComponent('Nothing'))
  )"),
            "nil true 5.0 engine.Transform,engine.Camera nil");
}

TEST_F(BindEngineTest, TransformsMoveAndFormAHierarchy) {
  // The child sits at 10 + 1 = 11 along x because its parent was moved to 10. The other object
  // becomes first sibling, which pushes the child to index 1, and the point (0, 1, 0) shifts by
  // the parent's position to (10, 1, 0).
  EXPECT_EQ(Eval<std::string>(lua, R"(
    local parent = engine.SceneObject('Parent').transform
    local child = engine.SceneObject('Child').transform
    child.parent = parent
    parent.position = engine.Vector3(10, 0, 0)
    child.localPosition = engine.Vector3(1, 2, 3)
    local other = engine.SceneObject('Other').transform
    other:SetParent(parent, false)
    other:SetAsFirstSibling()
    return table.concat({
      tostring(child.position), parent.childCount, child:GetSiblingIndex(),
      parent:GetChild(0).sceneObject.name, tostring(parent:Find('Child') == child),
      tostring(child:IsChildOf(parent)), tostring(parent:TransformPoint(engine.Vector3(0, 1, 0))),
      tostring(rawequal(child.root, parent))}, ' ')
  )"),
            "(11.00, 2.00, 3.00) 2 1 Other true true (10.00, 1.00, 0.00) true");
  EXPECT_EQ(ErrorOf(lua, "engine.SceneObject('Lone').transform:GetChild(0)"),
            "Transform child out of bounds");
}

TEST_F(BindEngineTest, RectTransformsLayOutInTheirParent) {
  // Screen size is global, so it is fixed here for the layout and reset at the end.
  engine::Screen::SetSize(800, 600);
  // The width goes from 200 to 300 while the height stays 100. With the pivot in the middle, the
  // rectangle starts at minus half of each, -150 and -50.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    local canvas = engine.SceneObject.Create('Canvas', engine.TransformKind.Rect).transform
    local panel = engine.SceneObject.Create('Panel', engine.TransformKind.Rect).transform
    panel.parent = canvas
    panel.sizeDelta = engine.Vector2(200, 100)
    panel:SetSizeWithCurrentAnchors(engine.RectTransform.Axis.Horizontal, 300)
    return tostring(panel.rect) .. ' ' .. #panel:GetWorldCorners() .. ' ' .. tostring(panel.pivot)
  )"),
            "(x:-150.00, y:-50.00, width:300.00, height:100.00) 4 (0.50, 0.50)");
  engine::Screen::Reset();
}

TEST_F(BindEngineTest, TheMainCameraIsTheEnabledOneTaggedMainCamera) {
  // The first half of the answer is worked out before the camera is disabled; after that, no main
  // camera may be left although the tag is still there.
  EXPECT_TRUE(Eval<bool>(lua, R"(
    local eye = engine.SceneObject('Eye')
    eye.tag = 'MainCamera'
    local camera = eye:AddComponent('Camera')
    local found = rawequal(engine.Camera.main, camera) and #engine.Camera.allCameras == 1
    camera.enabled = false
    return found and engine.Camera.main == nil
  )"));
}

TEST_F(BindEngineTest, TimeFollowsThePlayer) {
  engine::Player player;
  // One step of 0.25 s makes the frame count 1.
  player.Step(0.25);
  EXPECT_EQ(Eval<std::string>(lua, "return engine.Time.deltaTime .. ' ' .. engine.Time.frameCount"),
            "0.25 1");
  lua.DoString("engine.Time.timeScale = 0.5");
  EXPECT_EQ(engine::Time::TimeScale(), 0.5);
  // The new scale shows in the next step: 0.2 s at scale 0.5 gives a delta of 0.1, while the
  // unscaled delta stays 0.2.
  player.Step(0.2);
  EXPECT_EQ(Eval<std::string>(
                lua, "return engine.Time.deltaTime .. ' ' .. engine.Time.unscaledDeltaTime"),
            "0.1 0.2");
  // A negative scale reaches the script as an error with the engine's own message.
  EXPECT_EQ(ErrorOf(lua, "engine.Time.timeScale = -1"), "The time scale must be zero or more.");
}

TEST_F(BindEngineTest, RandomIsTheEnginesGenerator) {
  lua.DoString(
      "engine.Random.InitState(42) drawn = {engine.Random.Range(0, 1000), engine.Random.Range(0, "
      "1000)}");
  // Seeding again with 42 repeats the sequence, so equal draws show that Lua and C++ share one
  // generator. Both sides must draw in the same order with the same bounds.
  engine::Random::InitState(42);
  int first = engine::Random::Range(0, 1000);
  int second = engine::Random::Range(0, 1000);
  EXPECT_EQ(Eval<int>(lua, "return drawn[1]"), first);
  EXPECT_EQ(Eval<int>(lua, "return drawn[2]"), second);
  // The kind of number picks the kind of range: 1.0 and 2.0 draw a float, while 1 and 3 must give
  // a Lua integer.
  EXPECT_TRUE(Eval<bool>(lua, R"(
    for _ = 1, 100 do
      local f = engine.Random.Range(1.0, 2.0)
      local v = engine.Random.value
      if f < 1 or f > 2 or v < 0 or v > 1 or math.type(engine.Random.Range(1, 3)) ~= 'integer' then
        return false
      end
    end
    return true
  )"));
}

TEST_F(BindEngineTest, StoredSettingsPersistThroughTheEngine) {
  // Keeps the store in a directory of the test's own. It is declared first and so outlives the
  // Close at the end.
  vesktest::TempDir dir;
  engine::StoredSettings::Open(dir.Path() / "settings.db");
  lua.DoString(R"(
    engine.StoredSettings.SetInt('Vesk_SM_MusicMute', 1)
    engine.StoredSettings.SetFloat('Vesk_SM_MusicVolume', 0.25)
    engine.StoredSettings.SetString('Language_Key', 'en')
  )");
  EXPECT_EQ(engine::StoredSettings::GetInt("Vesk_SM_MusicMute"), 1);
  // A missing key gives the default passed in. The text is built before DeleteKey runs, so it
  // holds true for the key and the check after it adds false.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    local s = engine.StoredSettings
    local text = s.GetFloat('Vesk_SM_MusicVolume') .. ' ' .. s.GetString('Language_Key') .. ' ' ..
                 s.GetInt('missing', 7) .. ' ' .. s.GetString('missing', 'none') .. ' ' ..
                 tostring(s.HasKey('Language_Key'))
    s.DeleteKey('Language_Key')
    return text .. ' ' .. tostring(s.HasKey('Language_Key'))
  )"),
            "0.25 en 7 none true false");
  engine::StoredSettings::Close();
}

TEST_F(BindEngineTest, ScreenAndApplicationFactsAreTheHosts) {
  engine::Screen::SetSize(1280, 720);
  engine::Application::SetPersistentDataPath("/data/vesk");
  lua.DoString(
      "engine.Screen.sleepTimeout = engine.Screen.NeverSleep engine.Application.targetFrameRate = "
      "60");
  EXPECT_EQ(engine::Screen::SleepTimeout(), engine::Screen::NeverSleep);
  EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
  // The screen width prints as an integer, while the width of the safe area is a float in Lua and
  // prints as 1280.0.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    local s, a = engine.Screen, engine.Application
    return s.width .. 'x' .. s.height .. ' ' .. s.safeArea.width .. ' ' .. a.persistentDataPath ..
           ' ' .. tostring(a.platform == engine.RuntimePlatform.Android) .. ' ' ..
           tostring(a.isMobilePlatform)
  )"),
            "1280x720 1280.0 /data/vesk true true");
  engine::Screen::Reset();
  engine::Application::Reset();
}

TEST_F(BindEngineTest, TheConsoleTakesLinesAtEachSeverity) {
  // Must exist before the script runs, so that it catches the lines.
  engine::ConsoleCapture capture;
  lua.DoString(R"(
    engine.Console.Message('lua doInit')
    engine.Console.Warning('careful')
    engine.Console.Error('broken')
  )");
  const std::vector<engine::ConsoleLine> expected = {
      {engine::LogSeverity::Message, "lua doInit"},
      {engine::LogSeverity::Warning, "careful"},
      {engine::LogSeverity::Error, "broken"},
  };
  // Compares the whole list, so an extra line, another order or a wrong severity fails as well.
  EXPECT_EQ(capture.Lines(), expected);
}

}  // namespace
}  // namespace luabindtest
