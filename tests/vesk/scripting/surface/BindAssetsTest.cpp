/*
 * Drives asset bundles, load operations and the object pool from Lua and checks what scripts see.
 * The fixture packs the bundles, then runs the whole script registration on its own Lua state. The
 * chunks of a test run in order in that state, so later ones can build on bundles and globals left
 * by earlier ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "vesk/assets/ManagerTestSupport.h"
#include "vesk/scripting/surface/ScriptSurface.h"
#include "vesk/ui/ObjectPool.h"

namespace vesk {
namespace {

using luabindtest::ErrorOf;
using luabindtest::Eval;

// Bundles packed by the pack library, reached from Lua through the whole
// script surface.
class BindAssetsTest : public assettest::ManagerTest {
 protected:
  BindAssetsTest() {
    Pack();
    ScriptSurface::List().Run(lua);
  }
  // The pool is reached through static calls and outlives the fixture, so it is emptied here to
  // keep parked objects out of the next test. This body runs before the member lua is destroyed.
  ~BindAssetsTest() override { ObjectPool::DestroyAll(); }

  void ExpectResults(const std::vector<std::pair<std::string, std::string>>& cases) {
    for (const auto& [code, result] : cases) {
      EXPECT_EQ(Eval<std::string>(lua, code), result) << code;
    }
  }

  luabind::LuaState lua;
};

TEST_F(BindAssetsTest, ScriptsOpenBundlesCountReferencesAndInstantiateTemplates) {
  // Row order matters: two loads of shader.zpk give a count of 2, and the single unload in the
  // next row leaves 1. A missing bundle gives nil, not a Lua error.
  ExpectResults({
      {"local M = vesk.AssetBundleManager\n"
       "local b = M.LoadAssetBundle('shader.zpk', true)\n"
       "M.LoadAssetBundle('shader.zpk', true)\n"
       "return b.m_AssetBundleName .. ' ' .. b.m_ReferencedCount .. ' ' .. b.m_AssetBundle.name",
       "shader.zpk 2 shader.zpk"},
      {"local M = vesk.AssetBundleManager\n"
       "return tostring(M.UnloadAssetBundle('shader.zpk', true)) .. ' ' .. "
       "M.GetLoadedAssetBundle('shader.zpk').m_ReferencedCount",
       "true 1"},
      {"local alert = vesk.AssetBundleManager.InstantiateSceneObject('uibase.zpk', 'alerttext')\n"
       "return alert.name .. ' ' .. alert.layer",
       "alerttext(Clone) 5"},
      {"return tostring(vesk.AssetBundleManager.InstantiateSceneObject('missing.zpk', 'x'))",
       "nil"},
      {"return tostring(vesk.AssetBundleManager.LoadAllAssets('missing.zpk', 'Texture2D'))", "nil"},
  });
}

TEST_F(BindAssetsTest, ALoadOperationIsAnAwaitableWithItsAsset) {
  InitializeManifest();
  // op is a global so that later chunks can reach it; the chunk returns '' because Eval reads a
  // string.
  Eval<std::string>(lua,
                    "op = vesk.AssetBundleManager.LoadAssetAsync('uibase.zpk', 'alerttext', "
                    "'SceneObject') return ''");
  // The frame limit makes a load that does not finish fail the IsDone check below instead of
  // looping for ever.
  for (int frame = 0; frame < 5 && !Eval<bool>(lua, "return op:IsDone()"); ++frame) {
    FrameAfterReads();
  }
  ExpectResults({
      {"return tostring(op:IsDone())", "true"},
      {"return op:GetSceneObject().name", "alerttext(Clone)"},
  });
}

TEST_F(BindAssetsTest, ThePoolHandsBackTheObjectItParked) {
  // Setting the maximum to 0 raises no error, and MaxCount reads 16 afterwards.
  ExpectResults({
      {"local P = vesk.ObjectPool\n"
       "local a = P.Spawn('uibase.zpk', 'alerttext')\n"
       "P.Recycle(a)\n"
       "return tostring(P.Spawn('uibase.zpk', 'alerttext') == a)",
       "true"},
      {"vesk.ObjectPool.SetPoolMaxCount(0) return tostring(vesk.ObjectPool.MaxCount)", "16"},
      {"return tostring(vesk.ObjectPool.IsValid())", "true"},
  });
  EXPECT_EQ(ErrorOf(lua, "vesk.ObjectPool.SetPoolMaxCount('x')"),
            "bad argument #1 to 'vesk.ObjectPool.SetPoolMaxCount' (integer expected, got string)");
}

}  // namespace
}  // namespace vesk
