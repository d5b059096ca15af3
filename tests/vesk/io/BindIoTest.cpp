/*
 * Tests the path, file, game utility and native manager classes as Lua scripts see them. The
 * fixture binds the engine and the io classes into one Lua state, and the tests then run short
 * chunks in it and compare the returned string or the error text. Chunks in one test share that
 * state and the sandbox folders, so later ones often rely on files, objects or settings left by
 * earlier ones.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "luabind/BindEngine.h"
#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "support/IoTestSandbox.h"
#include "vesk/io/BindIo.h"
#include "vesk/io/GameUtil.h"

namespace vesk {
namespace {

using luabindtest::ErrorOf;
using luabindtest::Eval;

class BindIoTest : public vesktest::IoTestSandbox {
 protected:
  // Gives the scripts one state with both sets of bindings. The short names P, F, G and N are set
  // last, because a global holds what its expression yields at that moment and the classes must
  // exist by then.
  BindIoTest() {
    luabind::BindEngine::List().Run(lua);
    BindIo::List().Run(lua);
    lua.DoString("P, F, G, N = vesk.PathUtil, vesk.FileUtil, vesk.GameUtil, vesk.NativeManager");
  }

  // Runs the chunks in the given order, which matters where one sets up the next. A mismatch
  // prints the chunk, since the line number is the same for all of them.
  void ExpectResults(const std::vector<std::pair<std::string, std::string>>& cases) {
    for (const auto& [code, result] : cases) {
      EXPECT_EQ(Eval<std::string>(lua, code), result) << code;
    }
  }

  // GoogleTest builds a new fixture for each test, so globals set by one test do not reach
  // another.
  luabind::LuaState lua;
};

TEST_F(BindIoTest, EveryClassIsReachableByItsScriptName) {
  for (const char* name : {"vesk.PathUtil", "vesk.FileUtil", "vesk.NativeManager", "vesk.GameUtil",
                           "engine.ComponentType"}) {
    EXPECT_EQ(Eval<std::string>(lua, "return type(" + std::string(name) + ")"), "table") << name;
  }
}

TEST_F(BindIoTest, PathsFromScripts) {
  Dir().Write("streaming/lua.zpk", "packaged");
  // The version goes in front of the extension, so a/b.txt with 3 becomes a/b_3.txt. The key name
  // drops the folder and the last extension and turns the remaining dot into an underscore:
  // x/a.b.zip gives a_b. The URL suffix leaves out the query.
  ExpectResults({
      {"return P.Platform", "Android"},
      {"return P.GetRemoteAssetPath('ui.zpk')", "Android1001/ui.zpk"},
      {"return P.AddVersion2FileName('a/b.txt', '3')", "a/b_3.txt"},
      {"return P.GetKeyURLFileName('x/a.b.zip')", "a_b"},
      {"return P.GetURLFileSuffix('http://h/a.png?v=1')", "png"},
      {"return P.GetPlatformFolderForAssetBundles()", "Android"},
      {"return P.AssetLocalPath", Writable()},
      {"local path, packaged = P.GetAssetBundleFilePathEx('lua.zpk')\n"
       "return path .. ' ' .. tostring(packaged)",
       ReadOnly() + "/lua.zpk true"},
      {"return P.GetAssetFullPath('lua.zpk')", "file://" + ReadOnly() + "/lua.zpk"},
  });
}

TEST_F(BindIoTest, FilesFromScriptsKeepEveryByte) {
  // The bytes 0, 1 and 255 would be damaged by code that stops at a zero or expects valid UTF-8.
  // The first chunk writes the file that later ones read, and GetFileSize is given the full path,
  // unlike the other calls.
  ExpectResults({
      {"return tostring(F.WriteBytesFile('saves/slot.bin', '\\0\\1\\255'))", "true"},
      {"local bytes = F.ReadBytesFile('saves/slot.bin')\n"
       "return #bytes .. ':' .. table.concat({bytes:byte(1, -1)}, ',')",
       "3:0,1,255"},
      {"return tostring(F.CheckFileExist('saves/slot.bin'))", "true"},
      {"return tostring(F.CheckFileExist('saves/none.bin'))", "false"},
      {"return tostring(F.GetFileSize(G.DataPath .. 'saves/slot.bin'))", "3"},
  });
  // The failed read surfaces as a Lua error whose text names the file.
  EXPECT_THAT(ErrorOf(lua, "F.ReadBytesFile('saves/none.bin')"),
              ::testing::HasSubstr("saves/none.bin"));
}

TEST_F(BindIoTest, GameUtilitiesFromScripts) {
  // The layer numbers are joined without separators, so 589100 reads as 5, 8, 9, 10 and 0. The
  // debug flag is checked as false before a later chunk turns it on, which also changes
  // AssetLocalPath.
  ExpectResults({
      {"return G.md5('abc')", "900150983cd24fb0d6963f7d28e17f72"},
      {"return G.Base64Encode('hello')", "aGVsbG8="},
      {"return G.Base64Decode('aGVsbG8=')", "hello"},
      {"return G.DataPath", Writable() + "/"},
      {"return tostring(G.ReadFile('missing.txt'))", "nil"},
      {"G.WriteStringFile('notes/a.txt', '字')\nreturn G.ReadFile('notes/a.txt')", "字"},
      {"return G.UILayer .. G.HideLayer .. G.MapLayer .. G.BattleLayer .. G.DefaultLayer",
       "589100"},
      {"return tostring(G.isDebug)", "false"},
      {"G.isDebug = true\nreturn tostring(G.isDebug) .. ' ' .. P.AssetLocalPath",
       "true " + Writable() + "//debug"},
      {"return G.gamePlatform .. ' ' .. tostring(G.IsTaptapPlatform)", "taptap true"},
      {"return table.concat(G.zipPlatform, ',')", "dorvel5,dorvel4,dorvel6,dorvel7"},
      {"return G.CurrentPlatform", "Android"},
      {"return G.localDebugKey", "veskdebug_local"},
  });
  // The assignment made in Lua must reach the C++ setting, not just a field of the script table.
  EXPECT_TRUE(GameUtil::isDebug());
}

TEST_F(BindIoTest, SceneHelpersFromScripts) {
  // Setting the layer on the parent's transform also changes the child. The rawequal checks need
  // the same C++ object to come back as the same Lua value, and FindInParents starts at the sword
  // to reach the camera on its parent. A culling argument of 37 reads back as 32, which is bit 5
  // alone, so it is not stored as given.
  ExpectResults({
      {"local hero = engine.SceneObject('Hero')\n"
       "local sword = engine.SceneObject('Sword')\n"
       "sword.transform:SetParent(hero.transform)\n"
       "G.SetLayer(hero.transform, G.MapLayer)\n"
       "return hero.layer .. ',' .. sword.layer",
       "9,9"},
      {"return tostring(rawequal(G.FindChild(engine.SceneObject.Find('Hero').transform, "
       "'Sword'), engine.SceneObject.Find('Sword').transform))",
       "true"},
      {"return G.GetType('Camera').name", "Camera"},
      {"return tostring(G.GetType('NoSuchType'))", "nil"},
      {"local cam = G.AddComponent(engine.SceneObject.Find('Hero'), G.GetType('Camera'))\n"
       "G.CullingMask(cam, 37)\nreturn tostring(cam.cullingMask)",
       "32"},
      {"local hero = engine.SceneObject.Find('Hero')\n"
       "return tostring(rawequal(G.GetComponent(hero, 'Camera'), "
       "G.FindInParents(engine.SceneObject.Find('Sword'), G.GetType('Camera'))))",
       "true"},
      {"return tostring(G.GetComponent(nil, 'Camera'))", "nil"},
  });
}

TEST_F(BindIoTest, TheNativeManagerAnswersThroughTheSimulatedHost) {
  // Only lua.zpk is written, so the existence check is true for it and false for ui.zpk.
  Dir().Write("streaming/lua.zpk", "packaged");
  ExpectResults({
      {"return tostring(rawequal(N.Instance, N.Instance))", "true"},
      {"return tostring(N.Instance:isAssetsFileExists(P.GetStreamingAssetsPath() .. "
       "'/lua.zpk'))",
       "true"},
      {"return tostring(N.Instance:isAssetsFileExists(P.GetStreamingAssetsPath() .. "
       "'/ui.zpk'))",
       "false"},
      {"return tostring(N.Instance:isWifi())", "false"},
      {"N.Instance:DownloadAPK('http://127.0.0.1:1/a.apk', 10)\n"
       "return tostring(N.Instance:GetDownloadApkProgress())",
       "0"},
      {"return N.Instance.sceneObject.name", "_Singleton_"},
  });
}

TEST_F(BindIoTest, BadCallsAreClearErrors) {
  // The messages are compared whole. A number is refused where a string is expected, although
  // Lua's own string functions would convert it, and calling isWifi with a dot instead of a colon
  // passes no self, hence "got no value".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"G.SetLayer(5, 1)",
       "bad argument #1 to 'vesk.GameUtil.SetLayer' (engine.Transform expected, got number)"},
      {"G.Base64Decode('***')", "Invalid Base64 input"},
      {"F.WriteBytesFile('a.bin', 12)",
       "bad argument #2 to 'vesk.FileUtil.WriteBytesFile' (string expected, got number)"},
      {"N.Instance.isWifi()",
       "bad self for 'vesk.NativeManager:isWifi' (vesk.NativeManager expected, got no value)"},
  };
  for (const auto& [code, message] : cases) {
    EXPECT_EQ(ErrorOf(lua, code), message) << code;
  }
}

}  // namespace
}  // namespace vesk
