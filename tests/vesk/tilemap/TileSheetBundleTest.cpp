/*
 * Packs JSON, atlas and image files into bundles in a temporary folder, opens them and checks what
 * tile sheets and map templates give. The fixture only writes the content; packing waits for the
 * first Open, so a test may replace files before that. A sheet is a list of sprite references
 * resolved against its own bundle or another open one, and a template carries a map's settings.
 * Bad sheets throw when they are packed or loaded, while bad template settings are logged and the
 * object is still made.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/pack/PackError.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetTypes.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Console.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "support/ContentFolder.h"
#include "support/ExpectError.h"
#include "support/TempDir.h"
#include "vesk/tilemap/TileMapBehaviour.h"
#include "vesk/tilemap/TileMapComponents.h"
#include "vesk/tilemap/TileMeshQuadGridBehaviour.h"
#include "vesk/tilemap/TileSheet.h"

namespace tilemaptest {
namespace {

using testing::HasSubstr;
using vesktest::ExpectError;

// Floor comes first here but second in the atlas, so a sheet that followed the atlas's order would
// be noticed.
constexpr const char* kFloorAndWall =
    R"({"tiles": [{"$asset": "floor", "type": "Sprite"}, {"$asset": "wall", "type": "Sprite"}]})";

// Bundles packed from a content folder: tiles.zpk holds an atlas of two
// 16-texel tiles and sheets over it; far.zpk a sheet whose sprites lie in
// tiles.zpk.
class TileSheetBundleTest : public testing::Test {
 protected:
  TileSheetBundleTest() : content(dir) {
    // The templates name TileMapBehaviour by a string, so the type has to be registered before one
    // is loaded.
    vesk::TileMapComponents::Register();
    content.Write("bundles/tiles.zpk/art.png", vesktest::ContentFolder::Png(32, 16));
    content.Write("bundles/tiles.zpk/art.atlas.json",
                  R"({"pixelsPerUnit": 16, "sprites": [{"name": "wall", "rect": [0, 0, 16, 16]},
                      {"name": "floor", "rect": [16, 0, 16, 16]}]})");
    content.Write("bundles/tiles.zpk/dungeon.data.json", kFloorAndWall);
    // The first entry is valid and the second names a texture, so the error must point at
    // /tiles/1, counted from zero.
    content.Write("bundles/tiles.zpk/texture.data.json",
                  R"({"tiles": [{"$asset": "wall", "type": "Sprite"},
                                {"$asset": "art", "type": "Texture2D"}]})");
    content.Write("bundles/tiles.zpk/nolist.data.json", R"({"tiles": 3})");
    content.Write("bundles/tiles.zpk/map.template.json",
                  R"({"components": [{"type": "TileMapBehaviour", "tilesX": 3, "tilesY": 2,
                                      "tileSize": 0.5, "meshMode": "QuadGrid"}]})");
    content.Write("bundles/tiles.zpk/hexmap.template.json",
                  R"({"components": [{"type": "TileMapBehaviour", "tilesX": 3, "tilesY": 2,
                                      "meshMode": "Hex"}]})");
    // With tilesY left out and no meshMode, this asks for a single quad of 3 x 0 tiles.
    content.Write("bundles/tiles.zpk/flatmap.template.json",
                  R"({"components": [{"type": "TileMapBehaviour", "tilesX": 3}]})");
    content.Write("bundles/far.zpk/far.data.json",
                  R"({"tiles": [{"$asset": "wall", "bundle": "tiles.zpk", "type": "Sprite"}]})");
  }
  // A tiles.zpk left open would let a later test find sprites that it expects to be missing. The
  // body runs before the members are destroyed, so the bundles are released while the folder still
  // stands.
  ~TileSheetBundleTest() override { engine::AssetBundle::UnloadAllAssetBundles(true); }

  // Packs all the content once, on the first call; files written after that do not reach the
  // bundles.
  engine::Ref<engine::AssetBundle> Open(const std::string& name) {
    if (!packed) {
      content.Pack(dir.Path() / "out");
      packed = true;
    }
    return engine::AssetBundle::LoadFromFile((dir.Path() / "out/app" / name).string());
  }

  // Must stay above `content`, which is constructed from it: members are initialised in the order
  // of declaration.
  vesktest::TempDir dir;
  vesktest::ContentFolder content;
  bool packed = false;
  engine::ConsoleCapture console;
};

TEST_F(TileSheetBundleTest, ASheetTakesItsSpritesFromTheBundleInListOrder) {
  engine::Ref<engine::AssetBundle> bundle = Open("tiles.zpk");
  ASSERT_TRUE(bundle);
  const std::unique_ptr<vesk::TileSheet> sheet = vesk::TileSheet::Load(*bundle, "dungeon");
  EXPECT_EQ(sheet->Name(), "dungeon");
  EXPECT_EQ(sheet->Names(), (std::vector<std::string>{"floor", "wall"}));
  EXPECT_EQ(sheet->Ids(), (std::vector<int>{0, 1}));
  const engine::Ref<engine::Sprite> wall = sheet->Get(1);
  EXPECT_EQ(wall, bundle->LoadAsset<engine::Sprite>("wall", engine::AssetTypes::kSprite));
  EXPECT_EQ(wall->TextureRect().width, 16);
  // Id 0 is the floor, which the atlas places at x = 16; the wall, id 1, lies at x = 0.
  EXPECT_EQ(sheet->Get(0)->TextureRect().x, 16);
  EXPECT_EQ(sheet->Get(0)->Texture(), wall->Texture());
  // A sheet may take its sprites from another open bundle.
  engine::Ref<engine::AssetBundle> far = Open("far.zpk");
  ASSERT_TRUE(far);
  // This works only because tiles.zpk is still open: the entry names that bundle and resolves to
  // the same sprite object.
  EXPECT_EQ(vesk::TileSheet::Load(*far, "far")->Get(0), wall);
}

TEST_F(TileSheetBundleTest, AMissingOrMalformedSheetIsAClearError) {
  engine::Ref<engine::AssetBundle> tiles = Open("tiles.zpk");
  ASSERT_TRUE(tiles);
  // An absent sheet is the caller's wrong argument; a sheet that is there but malformed gives
  // std::runtime_error with the place in its JSON.
  ExpectError<std::invalid_argument>([&] { vesk::TileSheet::Load(*tiles, "cave"); },
                                     "The bundle 'tiles.zpk' holds no tile sheet 'cave'");
  ExpectError<std::runtime_error>(
      [&] { vesk::TileSheet::Load(*tiles, "texture"); },
      "The tile sheet 'texture' of the bundle 'tiles.zpk': at /tiles/1: names no loaded sprite: "
      "'art'");
  ExpectError<std::runtime_error>([&] { vesk::TileSheet::Load(*tiles, "nolist"); },
                                  HasSubstr("'nolist' of the bundle 'tiles.zpk': at /tiles: "
                                            "must be a list of sprite references"));
}

// The sprites of far.zpk's sheet lie in tiles.zpk, which is not open.
TEST_F(TileSheetBundleTest, ASheetWhoseSpritesCannotBeFoundIsAClearError) {
  // Packing builds both bundles, so the reference is valid on disk; only the opening of tiles.zpk
  // is left out.
  engine::Ref<engine::AssetBundle> far = Open("far.zpk");
  ASSERT_TRUE(far);
  ExpectError<std::runtime_error>(
      [&] { vesk::TileSheet::Load(*far, "far"); },
      "The tile sheet 'far' of the bundle 'far.zpk': at /tiles/0: names "
      "no loaded sprite: 'wall' of the bundle 'tiles.zpk'");
}

TEST_F(TileSheetBundleTest, PackingASheetThatNamesAMissingSpriteFailsWithTheFileAndName) {
  content.Write("bundles/tiles.zpk/dungeon.data.json",
                R"({"tiles": [{"$asset": "lava", "type": "Sprite"}]})");
  // Calls Pack itself instead of Open: the bad reference has to stop the packing, before there is
  // a bundle to load.
  ExpectError<vesk::pack::PackError>(
      [&] { content.Pack(dir.Path() / "out"); },
      testing::AllOf(HasSubstr("bundles/tiles.zpk/dungeon.data.json"), HasSubstr("'lava'")));
}

TEST_F(TileSheetBundleTest, AnObjectTemplateGivesAMapItsSettings) {
  // Needed for the chunk checked below: without a player a new map builds no mesh.
  engine::Player player(engine::PlayerClock::Manual);
  engine::Ref<engine::AssetBundle> tiles = Open("tiles.zpk");
  ASSERT_TRUE(tiles);
  auto maker = tiles->LoadAsset<engine::ObjectTemplate>("map", engine::AssetTypes::kSceneObject);
  ASSERT_TRUE(maker) << testing::PrintToString(console.Texts());
  engine::SceneObject* object = maker->Instantiate();
  auto* map = object->GetComponent<vesk::TileMapBehaviour>();
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(map->MeshSettings());
  EXPECT_EQ(map->MeshSettings()->TilesX(), 3);
  EXPECT_EQ(map->MeshSettings()->TilesY(), 2);
  EXPECT_EQ(map->MeshSettings()->TileSize(), 0.5f);
  EXPECT_EQ(map->MapData().SizeX(), 3);
  auto* chunk = dynamic_cast<vesk::TileMeshQuadGridBehaviour*>(map->ChunkManager().Chunk());
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(chunk->Mesh()->VertexCount(), 3 * 2 * 4);
  // The sheet is a temporary that ends with this statement. The sprite it hands out is the
  // bundle's own, so the stored tile does not depend on the sheet. Tile (2, 1) is the last one of
  // 3 x 2.
  map->SetTile(2, 1, vesk::TileSheet::Load(*tiles, "dungeon")->Get(1));
  EXPECT_EQ(map->TileCount(), 1);
  EXPECT_TRUE(console.Texts().empty()) << testing::PrintToString(console.Texts());
}

// The map keeps its own 2 x 2 settings and the reason is logged.
TEST_F(TileSheetBundleTest, ATemplatesSettingsTheMapCannotTakeAreLoggedAndLeaveTheDefaults) {
  engine::Player player(engine::PlayerClock::Manual);
  engine::Ref<engine::AssetBundle> tiles = Open("tiles.zpk");
  ASSERT_TRUE(tiles);
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {{"hexmap", "at /components/0/meshMode: unknown meshMode 'Hex'"},
               {"flatmap", "A single-quad map of 3 x 0 tiles"}};
  for (const auto& c : cases) {
    // Emptied for each case, since ElementsAre below demands exactly one error, that of this
    // template.
    console.Clear();
    auto maker = tiles->LoadAsset<engine::ObjectTemplate>(c.name, engine::AssetTypes::kSceneObject);
    ASSERT_TRUE(maker) << c.name;
    auto* map = maker->Instantiate()->GetComponent<vesk::TileMapBehaviour>();
    ASSERT_NE(map, nullptr);
    // Both templates ask for 3 columns, so 2 shows that none of their settings were taken, not
    // even the valid ones.
    EXPECT_EQ(map->MeshSettings()->TilesX(), 2) << c.name;
    EXPECT_TRUE(map->HasMesh()) << c.name;
    EXPECT_THAT(console.Texts(engine::LogSeverity::Error),
                testing::ElementsAre(HasSubstr(c.reason)))
        << c.name;
  }
}

}  // namespace
}  // namespace tilemaptest
