/*
 * Checks the complete set of names that scripts can reach, and that the registration list, the
 * live Lua state and the generated definition text agree on it. The fixture runs the full list on
 * one state; tests that look at the registration itself run it again on a fresh state. Names are
 * compared as sets, so order and repeats do not count. The last test runs chunks from several
 * subsystems in one state to show that they share their settings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/Player.h"
#include "luabind/BindEngine.h"
#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "support/IoTestSandbox.h"
#include "vesk/scripting/surface/ScriptSurface.h"

namespace vesk {
namespace {

using luabindtest::ErrorOf;
using luabindtest::Eval;

// The Lua names of the classes and enumerations a state has registered.
std::set<std::string> RegisteredNames(const luabind::LuaState& state) {
  // Classes and enumerations go into one set, so a name registered as both would count once.
  std::set<std::string> names;
  for (const auto& cls : state.Registered().Classes()) names.insert(cls->luaName);
  for (const auto& doc : state.Registered().Enums()) names.insert(doc->luaName);
  return names;
}

// What the framework adds to the engine's own registrations, by script name.
const std::set<std::string> kFrameworkNames = {
    // textures, sprites and sprite renderers
    "engine.FilterMode", "engine.TextureWrapMode", "engine.TextureFormat", "engine.Texture2D",
    "engine.Sprite", "engine.Renderer", "engine.SpriteRenderer",
    // the engine's UI and event system
    "engine.RectOffset", "engine.ColorBlock", "engine.SpriteState", "engine.RenderMode",
    "engine.Canvas", "engine.CanvasScaler", "engine.CanvasScaler.ScaleMode",
    "engine.CanvasScaler.ScreenMatchMode", "engine.CanvasGroup", "engine.Graphic", "engine.Image",
    "engine.Image.Type", "engine.Image.FillMethod", "engine.Image.OriginHorizontal",
    "engine.Image.OriginVertical", "engine.Image.Origin90", "engine.Image.Origin180",
    "engine.Image.Origin360", "engine.RawImage", "engine.Font", "engine.Text", "engine.TextAnchor",
    "engine.HorizontalWrapMode", "engine.VerticalWrapMode", "engine.Selectable",
    "engine.Selectable.Transition", "engine.Selectable.SelectionState", "engine.Button",
    "engine.Button.ButtonClickedEvent", "engine.LayoutGroup",
    "engine.HorizontalOrVerticalLayoutGroup", "engine.HorizontalLayoutGroup",
    "engine.VerticalLayoutGroup", "engine.GridLayoutGroup", "engine.GridLayoutGroup.Axis",
    "engine.GridLayoutGroup.Constraint", "engine.LayoutElement", "engine.ContentSizeFitter",
    "engine.ContentSizeFitter.FitMode", "engine.LayoutRebuilder", "engine.LayoutUtility",
    "engine.ScrollRect", "engine.ScrollRect.MovementType", "engine.ScrollRect.ScrollRectEvent",
    "engine.RectMask2D", "engine.Mask", "engine.RaycastResult", "engine.PointerEventData",
    "engine.GraphicRaycaster", "engine.EventSystem",
    // the engine's sound
    "engine.AudioClip", "engine.AudioSource", "engine.AudioListener",
    // the Lua host: waits for frame tasks, the behaviour bridge, the manager
    "engine.WaitInstruction", "engine.AsyncOperation", "engine.WaitForSeconds",
    "engine.WaitForSecondsRealtime", "engine.WaitForEndOfFrame", "engine.WaitUntil",
    "engine.WaitWhile", "vesk.LuaHookMethod", "vesk.VeskLuaManager", "vesk.LuaBehaviourBase",
    "vesk.LuaBehaviour", "vesk.LuaCameraBehaviour", "vesk.VeskLuaFrameTask", "vesk.VeskSingleton",
    "vesk.VeskGameManager", "vesk.EngineExtension", "vesk.YieldBreak",
    // asset bundles
    "engine.AssetBundle", "vesk.LoadedAssetBundle", "vesk.AssetBundleLoadOperation",
    "vesk.AssetBundleDownloadOperation", "vesk.AssetBundleLoadAssetOperation",
    "vesk.AssetBundleLoadAssetOperationFull", "vesk.AssetBundleLoadManifestOperation",
    "vesk.AssetBundleLoadLevelOperation", "vesk.AssetBundleManager", "vesk.ObjectPool",
    // support
    "vesk.VeskDebug", "vesk.VeskLib.Log.LoggerHelper", "vesk.VeskLib.Log.LogLevel",
    "vesk.RSAHelper",
    // start-up
    "vesk.GameConfig", "vesk.RemoteGameConfig", "vesk.CurrentBundleVersion",
    // language
    "vesk.AbLanguageManager",
    // paths, files, device and game utilities
    "vesk.PathUtil", "vesk.FileUtil", "vesk.NativeManager", "vesk.GameUtil", "engine.ComponentType",
    // user interface
    "vesk.Ease", "vesk.UIManager", "vesk.Dialog", "vesk.DialogState",
    "vesk.Dialog.DialogCloseDelegate", "vesk.Dialog.DialogShowedDelegate", "vesk.TooltipManager",
    "vesk.EventListener", "vesk.DragEventListener", "vesk.DropEventListener", "vesk.UIEffectType",
    "vesk.UIButton",
    // world generation and path finding
    "vesk.Vector2Int", "vesk.TileType", "vesk.MetaType", "vesk.Grid_TileType", "vesk.DungenonGrid",
    "vesk.DungeonGenerator", "vesk.Node", "vesk.AStarGrid", "vesk.AStarGrid.DirectionType",
    "vesk.AStar",
    // download queue
    "vesk.DownloadManager", "vesk.DownloadManager.Request", "engine.WebRequest", "engine.WebForm",
    // game connection
    "vesk.VeskGameClient", "vesk.pbproc.api", "vesk.PacketUtil",
    // touch input
    "vesk.ScreenArea", "vesk.VeskTouchInput", "vesk.VeskTouchInputManager",
    // tile maps
    "vesk.MeshMode", "vesk.TileMeshSettings", "vesk.TileMapData", "vesk.TileMeshBehaviour",
    "vesk.TileMeshSingleQuadBehaviour", "vesk.TileMeshQuadGridBehaviour", "vesk.TileChunkManager",
    "vesk.TileMapBehaviour", "vesk.TileSheet",
    // sound
    "vesk.SMSound", "vesk.SoundManager"};

// Every test gets a state with the whole surface already registered, so a test that needs to watch
// the registration has to make its own state.
class ScriptSurfaceTest : public vesktest::IoTestSandbox {
 protected:
  ScriptSurfaceTest() { ScriptSurface::List().Run(lua); }

  // Declared before lua, so the player exists before registration runs and is destroyed only after
  // the Lua state is gone.
  engine::Player player;
  luabind::LuaState lua;
};

TEST_F(ScriptSurfaceTest, RegistersExactlyTheEngineAndTheFrameworkNames) {
  // A second state with the engine's registrations alone serves as the baseline to subtract.
  luabind::LuaState engineOnly;
  luabind::BindEngine::List().Run(engineOnly);
  std::set<std::string> added;
  for (const std::string& name : RegisteredNames(lua)) {
    // Names found in both states are dropped, which leaves what the framework contributes.
    if (!RegisteredNames(engineOnly).contains(name)) added.insert(name);
  }
  // Set equality fails in both directions: for a name that is listed but not registered, and for
  // one that is registered but not listed. Adding or removing a binding therefore means editing
  // the list above as well.
  EXPECT_EQ(added, kFrameworkNames);
}

TEST_F(ScriptSurfaceTest, EveryRegisteredNameIsReachableFromScripts) {
  for (const std::string& name : RegisteredNames(lua)) {
    // The name is evaluated as a Lua expression, so a nested one such as engine.Image.Type also
    // needs each enclosing table to exist. Enumerations have to be tables too, just like classes.
    EXPECT_EQ(Eval<std::string>(lua, "return type(" + name + ")"), "table") << name;
  }
}

TEST_F(ScriptSurfaceTest, ProgressIsReportedOncePerRegistration) {
  // The fixture's state is already filled, so the run being watched gets an empty one.
  luabind::LuaState fresh;
  const luabind::RegistrationList list = ScriptSurface::List();
  std::vector<int> done;
  // The callback gets the number of finished entries and the total. The total has to stay the same
  // through the whole run.
  list.Run(fresh, [&](int count, int total) {
    EXPECT_EQ(total, list.Count());
    done.push_back(count);
  });
  // This has to be an ASSERT: the loop below indexes done up to Count(), which would read past the
  // end if there were too few reports.
  ASSERT_EQ(static_cast<int>(done.size()), list.Count());
  // Counts start at 1, so a list of three entries reports 1, 2, 3, and the last report equals the
  // total.
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(done[static_cast<std::size_t>(i)], i + 1);
}

TEST_F(ScriptSurfaceTest, EveryRegistrationAddsSomethingScriptsSee) {
  luabind::LuaState fresh;
  const luabind::RegistrationList list = ScriptSurface::List();
  std::size_t before = 0;
  // Entries run one at a time in list order on the same state, so each may rely on what the
  // earlier ones registered.
  for (int i = 0; i < list.Count(); ++i) {
    list.RunEntry(fresh, i);
    const std::size_t after = RegisteredNames(fresh).size();
    // The comparison is strict and before starts at 0, so even the first entry has to add a name.
    // An entry that only registers names already known leaves the size unchanged and fails, and
    // its index is printed.
    EXPECT_GT(after, before) << "entry " << i;
    before = after;
  }
}

TEST_F(ScriptSurfaceTest, TheDefinitionFileListsExactlyWhatIsRegistered) {
  // Kept in a variable because the text is parsed, compared with a second call and searched below.
  const std::string definitions = ScriptSurface::Definitions();
  std::set<std::string> listed;
  std::istringstream lines(definitions);
  for (std::string line; std::getline(lines, line);) {
    // Only these two tags introduce a registered name; other lines, such as fields and functions,
    // are skipped.
    for (const std::string tag : {"---@class ", "---@enum "}) {
      // The name runs from the end of the tag to the next space. In "---@class vesk.DungenonGrid :
      // vesk.Grid_TileType" the tag has 10 characters and the next space is at 27, so 17
      // characters are taken and the base class is left out. Without a further space, find gives
      // npos and substr takes the rest of the line.
      if (line.starts_with(tag))
        listed.insert(line.substr(tag.size(), line.find(' ', tag.size()) - tag.size()));
    }
  }
  EXPECT_EQ(listed, RegisteredNames(lua));
  // A second call has to give the same text, so generating it must not depend on or change any
  // leftover state.
  EXPECT_EQ(ScriptSurface::Definitions(), definitions);
  for (const char* member : {
           "function vesk.GameUtil.md5(source) end",
           "function vesk.VeskDebug.Log(...) end",
           "function vesk.AStar.FindPath(start, target, grid, isCanMoveLastPoint) end",
           "---@class vesk.DungenonGrid : vesk.Grid_TileType",
           "---@class vesk.NativeManager : engine.Behaviour",
           "---@field gCost integer",
           "---@field del function?",
           "vesk.VeskLib.Log = {}",
       }) {
    // The samples cover parameter names, variadic functions, base classes, field types, an
    // optional callback and a table that serves only as a namespace.
    EXPECT_THAT(definitions, ::testing::HasSubstr(member));
  }
}

TEST_F(ScriptSurfaceTest, SubsystemsWorkTogetherInOneState) {
  // The rows share one state and run from top to bottom. The first sets the language that puts
  // /vi/ into the asset path, and the second sets the debug flag that puts debug/ before the
  // version key. The path search goes from (1, 1) to (7, 1) and gives 7 - 1 = 6 nodes, so the
  // start node is not among them. QuadIn(0.5) is 0.5 * 0.5 = 0.25.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"vesk.GameConfig.localConfig.openLocalization = true\n"
       "vesk.AbLanguageManager.LocalLanguage = 39\n"
       "return vesk.PathUtil.GetAssetPath('ui.zpk')",
       "/vi/ui.zpk"},
      {"vesk.GameUtil.isDebug = true\nreturn vesk.GameConfig.LocalSubVersionKey",
       "debug/Android1001_subVersion"},
      {"return tostring(vesk.Vector2Int(1, 2) + vesk.Vector2Int(3, 4))", "(4, 6)"},
      {"return vesk.GameUtil.md5('abc')", "900150983cd24fb0d6963f7d28e17f72"},
      {"local grid = vesk.DungeonGenerator():Generate(9, 9, 'square')\n"
       "local astar = vesk.AStarGrid(grid)\n"
       "return #vesk.AStar.FindPath(astar:GetNodeFromPosition(1, 1), "
       "astar:GetNodeFromPosition(7, 1), astar, false)",
       "6"},
      {"return tostring(vesk.VeskLib.Log.LoggerHelper.CurrentLogLevels)", "63"},
      {"return vesk.NativeManager.Instance.sceneObject.name", "_Singleton_"},
      {"return vesk.DownloadManager.instance.sceneObject.name", "DownloadManager"},
      {"return tostring(vesk.Ease.QuadIn(0.5))", "0.25"},
  };
  for (const auto& [code, result] : cases) {
    EXPECT_EQ(Eval<std::string>(lua, code), result) << code;
  }
  // The message names the function by its full script path and counts arguments from 1.
  EXPECT_EQ(ErrorOf(lua, "vesk.GameUtil.md5({})"),
            "bad argument #1 to 'vesk.GameUtil.md5' (string expected, got table)");
}

}  // namespace
}  // namespace vesk
