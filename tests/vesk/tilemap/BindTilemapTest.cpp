/*
 * Drives tile maps from Lua scripts and checks the results from C++, mostly by reading texture
 * pixels. The fixture runs the engine, render and tilemap bindings in one Lua state, then
 * publishes a C++ map as the global "map", so both sides work on the same object. Scripts set the
 * mesh settings before they paint or place tiles. Values that C++ or a later script reads back are
 * left in Lua globals.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Console.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "luabind/BindEngine.h"
#include "luabind/BindRender.h"
#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "vesk/tilemap/BindTilemap.h"
#include "vesk/tilemap/TileChunkManager.h"
#include "vesk/tilemap/TileMapBehaviour.h"
#include "vesk/tilemap/TileMapTestSupport.h"
#include "vesk/tilemap/TileMeshSingleQuadBehaviour.h"

namespace tilemaptest {
namespace {

using luabindtest::ErrorOf;
using luabindtest::Eval;

class BindTilemapTest : public ::testing::Test {
 protected:
  BindTilemapTest() {
    luabind::BindEngine::List().Run(lua);
    luabind::BindRender::List().Run(lua);
    vesk::BindTilemap::List().Run(lua);
    map = engine::SceneObject::Create("map")->AddComponent<vesk::TileMapBehaviour>();
    luabind::Converter<vesk::TileMapBehaviour*>::Push(lua.Raw(), map);
    lua_setglobal(lua.Raw(), "map");
  }

  // Finds the chunk anew on each call, so the result belongs to the map's current chunk. It is
  // meant for SingleQuad maps, because the cast gives null for another chunk kind.
  const engine::Texture2D& Texture() {
    auto* chunk = dynamic_cast<vesk::TileMeshSingleQuadBehaviour*>(map->ChunkManager().Chunk());
    EXPECT_NE(chunk, nullptr);
    return *chunk->Texture();
  }

  // Members are destroyed in reverse order, so the Lua state closes while the player and the
  // console capture still exist.
  engine::ConsoleCapture console;
  engine::Player player;
  luabind::LuaState lua;
  vesk::TileMapBehaviour* map;
};

TEST_F(BindTilemapTest, AMapSizedAndPaintedFromLuaReadsBack) {
  lua.DoString(R"(
    map.MeshSettings = vesk.TileMeshSettings(3, 2, 4, 2)
    map:CreateMesh()
    map:PaintTile(2, 1, engine.Color(1, 0, 0, 1))
    map:PaintTile(0, 0, engine.Color(0, 0, 1, 1))
  )",
               "=paint");
  EXPECT_EQ(map->MeshSettings()->TilesX(), 3);
  EXPECT_EQ(map->MapData().SizeX(), 3);
  EXPECT_EQ(Eval<int>(lua, "return map.MeshSettings.TilesY"), 2);
  EXPECT_EQ(Eval<int>(lua, "return map.MapData.SizeY"), 2);
  // Tile 2 starts at 2 * 2 = 4 local units, the last argument of the settings being the tile size.
  EXPECT_EQ(Eval<double>(lua, "return map:GetTileBoundsLocal(2, 1).x"), 4.0);
  EXPECT_TRUE(Eval<bool>(lua, "return map.HasMesh"));
  EXPECT_EQ(Eval<std::string>(lua, "return map.ChunkManager.Chunk.sceneObject.name"), "Mesh@0,0");
  const engine::Texture2D& texture = Texture();
  // Three tiles of 4 pixels make 12. Tile (2, 1) covers x 8 to 11 and y 4 to 7, so (8, 4) and (11,
  // 7) are its opposite corners, while (7, 4) belongs to the neighbour left unpainted.
  ASSERT_EQ(texture.Width(), 12);
  EXPECT_EQ(Color32::From(texture.GetPixel(8, 4)), kRed);
  EXPECT_EQ(Color32::From(texture.GetPixel(11, 7)), kRed);
  EXPECT_EQ(Color32::From(texture.GetPixel(3, 3)), kBlue);
  EXPECT_NE(Color32::From(texture.GetPixel(7, 4)), kRed);

  lua.DoString("map:PaintEmptyTile(2, 1)", "=erase");
  EXPECT_EQ(Color32::From(Texture().GetPixel(8, 4)), Rgba(0, 0, 0, 0));
}

TEST_F(BindTilemapTest, AMapSetFromASheetPaintedInLuaShowsTheSheetsTexels) {
  // Two tiles of 4 texels side by side, red and blue, the upper-right texel
  // of the blue one white to show which way up it lands.
  lua.DoString(R"(
    local texels = engine.Texture2D(8, 4)
    for y = 0, 3 do
      for x = 0, 7 do
        texels:SetPixel(x, y, x < 4 and engine.Color(1, 0, 0, 1) or engine.Color(0, 0, 1, 1))
      end
    end
    texels:SetPixel(7, 3, engine.Color(1, 1, 1, 1))
    texels:Apply()
    sheet = vesk.TileSheet('dungeon')
    local red = engine.Sprite.Create(texels, engine.Rect(0, 0, 4, 4), engine.Vector2(0, 0), 4)
    red.name = 'red'
    local blue = engine.Sprite.Create(texels, engine.Rect(4, 0, 4, 4), engine.Vector2(0, 0), 4)
    blue.name = 'blue'
    redId, blueId = sheet:Add(red), sheet:Add(blue)
    map.MeshSettings = vesk.TileMeshSettings(3, 2, 4, 1)
    map:CreateMesh()
    map:SetTile(2, 1, sheet:Get(blueId))
    map:SetTile(0, 0, sheet:Get(sheet:Lookup('red')))
  )",
               "=sheet");
  // The texture and both sprites were locals of the finished script, so from here the sheet and
  // the map must keep them usable. The second pass frees objects whose finalizers ran in the
  // first.
  lua.DoString("collectgarbage() collectgarbage()");
  // Ids count up from 0 in the order of adding, and a tile that was never set reads back as nil.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    return string.format('%d %d %d %s %s %s', redId, blueId, sheet.Count,
                         map.MapData:GetItem(2, 1).name, map.MapData:GetItem(0, 0).name,
                         tostring(map.MapData:GetItem(1, 0)))
  )"),
            "0 1 2 blue red nil");
  // One frame runs before the pixels of the placed sprites are read; the painting test reads its
  // colours without one.
  player.Step(1.0 / 30);
  const engine::Texture2D& texture = Texture();
  ASSERT_EQ(texture.Width(), 12);
  ASSERT_EQ(texture.Height(), 8);
  EXPECT_EQ(Color32::From(texture.GetPixel(8, 4)), kBlue);
  EXPECT_EQ(Color32::From(texture.GetPixel(10, 7)), kBlue);
  // The white texel (7, 3) sits at offset (3, 3) within the blue sprite, so in tile (2, 1) it
  // lands on (8 + 3, 4 + 3). A vertical flip would put it at (11, 4).
  EXPECT_EQ(Color32::From(texture.GetPixel(11, 7)), Rgba(255, 255, 255));
  EXPECT_EQ(Color32::From(texture.GetPixel(0, 0)), kRed);
  EXPECT_EQ(Color32::From(texture.GetPixel(3, 3)), kRed);
  // Pixels (5, 1) and (8, 3) lie in tiles (1, 0) and (2, 0), which were not set and so stay
  // transparent.
  EXPECT_EQ(Color32::From(texture.GetPixel(5, 1)), Rgba(0, 0, 0, 0));
  EXPECT_EQ(Color32::From(texture.GetPixel(8, 3)), Rgba(0, 0, 0, 0));
}

TEST_F(BindTilemapTest, SheetsAndSpriteTilesRejectWhatTheyCannotHold) {
  lua.DoString(R"(
    map.MeshSettings = vesk.TileMeshSettings(2, 2, 4, 1)
    map:CreateMesh()
    sheet = vesk.TileSheet()
    tile = engine.Sprite.Create(engine.Texture2D(4, 4), engine.Rect(0, 0, 4, 4))
  )");
  // The sheet is empty, so even id 0 is unknown, and the error text is the id itself. In a map two
  // tiles wide, x = 2 is the first column outside.
  const struct {
    std::string code;
    std::string error;
  } cases[] = {
      {"sheet:Get(0)", "0"},
      {"sheet:Add(nil)", "Value cannot be null. (Parameter 'sprite')"},
      {"map:SetTile(2, 0, tile)", "Tile (2, 0) is outside the map of 2 x 2 tiles"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf(lua, c.code), c.error) << c.code;
  }
  // The refused calls must leave no trace in either the map or the sheet.
  EXPECT_EQ(map->TileCount(), 0);
  EXPECT_EQ(Eval<int>(lua, "return sheet.Count"), 0);
}

TEST_F(BindTilemapTest, TheMapsErrorsReachTheScript) {
  struct Case {
    std::string code;
    std::string error;
  };
  // The cases share one map and run in order, so the later ones meet the QuadGrid mesh that the
  // first case created before its paint call failed.
  const std::vector<Case> cases = {
      {"map.MeshSettings = vesk.TileMeshSettings(2, 2, 16, 1, vesk.MeshMode.QuadGrid)\n"
       "map:CreateMesh()\nmap:PaintTile(0, 0, engine.Color(1, 1, 1, 1))",
       "Painting tiles is only supported in SingleQuad MeshMode"},
      {"map.MeshSettings = vesk.TileMeshSettings(-1, 2)", "TilesX cannot be less than zero"},
      {"map.ChunkManager.Chunk.Settings = nil", "value"},
  };
  for (const Case& c : cases) {
    // Only a part of the message is compared, which allows for other text around it.
    EXPECT_NE(ErrorOf(lua, c.code).find(c.error), std::string::npos) << c.code;
  }
}

TEST_F(BindTilemapTest, ScriptsAddMapsByClassNameAndCopyThem) {
  // The named map is painted without an explicit CreateMesh call. Blue goes on the copy after the
  // original was painted red, so a shared texture would turn the original blue too.
  lua.DoString(R"(
    local object = engine.SceneObject('named')
    named = object:AddComponent('TileMapBehaviour')
    named.MeshSettings = vesk.TileMeshSettings(2, 1, 4, 1)
    named:PaintTile(0, 0, engine.Color(1, 0, 0, 1))
    local copyObject = engine.SceneObject.Instantiate(object)
    copy = copyObject:GetComponent('TileMapBehaviour')
    copy:PaintTile(0, 0, engine.Color(0, 0, 1, 1))
  )",
               "=named");
  auto* named = Eval<vesk::TileMapBehaviour*>(lua, "return named");
  auto* copy = Eval<vesk::TileMapBehaviour*>(lua, "return copy");
  ASSERT_NE(named, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(named, copy);
  auto texture = [](vesk::TileMapBehaviour* map) {
    return dynamic_cast<vesk::TileMeshSingleQuadBehaviour*>(map->ChunkManager().Chunk())->Texture();
  };
  EXPECT_EQ(Color32::From(texture(named)->GetPixel(1, 1)), kRed);
  EXPECT_EQ(Color32::From(texture(copy)->GetPixel(1, 1)), kBlue);
  EXPECT_EQ(Eval<std::string>(lua, "return copy.ChunkManager.Chunk.sceneObject.name"), "Mesh@0,0");
}

TEST_F(BindTilemapTest, SettingsCompareAsValuesWithoutTheFilterMode) {
  // Lua compares two userdata by identity unless their type defines equality, so this holds only
  // if the binding supplies a comparison by value.
  EXPECT_TRUE(Eval<bool>(lua, "return vesk.TileMeshSettings(2, 3) == vesk.TileMeshSettings(2, 3)"));
  EXPECT_FALSE(
      Eval<bool>(lua, "return vesk.TileMeshSettings(2, 3, 8) == vesk.TileMeshSettings(2, 3)"));
  EXPECT_EQ(Eval<std::string>(lua, "return vesk.TileChunkManager.ChunkName(1, 2)"), "Mesh@1,2");
}

}  // namespace
}  // namespace tilemaptest
