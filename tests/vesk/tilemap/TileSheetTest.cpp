/*
 * Checks how a tile sheet hands out ids, finds sprites by id or by name, and supplies a tile map.
 * Each test starts with an empty sheet of its own beside the map fixture. The last test carries
 * sprites from the sheet into map cells and reads the rendered pixels back.
 */
#include "TileMapTestSupport.h"
#include "support/ExpectError.h"
#include "vesk/tilemap/TileSheet.h"

namespace tilemaptest {
namespace {

using vesktest::ExpectError;

class TileSheetTest : public TileMapTest {
 protected:
  vesk::TileSheet sheet;
};

TEST_F(TileSheetTest, SpritesGetTheSmallestFreeId) {
  EXPECT_EQ(sheet.Add(Sprite(0)), 0);
  EXPECT_EQ(sheet.Add(Sprite(1)), 1);
  EXPECT_EQ(sheet.Add(Sprite(2)), 2);
  sheet.Remove(0);
  EXPECT_EQ(sheet.Add(Sprite(3)), 0);
  // Ids come in the order of adding, not of number: the sprite that took over the freed id 0
  // stands last, and the names follow the same order.
  EXPECT_EQ(sheet.Ids(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(sheet.Names(), (std::vector<std::string>{"tile1", "tile2", "tile3"}));
  sheet.Remove(7);  // not there: nothing
  EXPECT_EQ(sheet.Count(), 3);
}

TEST_F(TileSheetTest, SpritesAreFoundByIdAndByName) {
  sheet.Add(Sprite(0));
  sheet.Add(Sprite(1));
  // The same sprite may be added twice. It gets id 2 as well, while the lookup of "tile1" below
  // still answers 1, the first of the two.
  sheet.Add(Sprite(1));
  EXPECT_TRUE(sheet.Get(1) == Sprite(1));
  EXPECT_EQ(sheet.Lookup("tile1"), 1);
  EXPECT_EQ(sheet.Lookup(0), "tile0");
  EXPECT_TRUE(sheet.Contains("tile0"));
  EXPECT_FALSE(sheet.Contains("tile9"));
  EXPECT_TRUE(sheet.Contains(2));
  EXPECT_FALSE(sheet.Contains(3));
  ExpectError<std::out_of_range>([&] { sheet.Get(7); }, "7");
  ExpectError<std::out_of_range>([&] { sheet.Lookup(7); }, "7");
  ExpectError<std::out_of_range>([&] { sheet.Lookup("tile9"); }, "tile9");
  ExpectError<std::invalid_argument>([&] { sheet.Add(nullptr); },
                                     "Value cannot be null. (Parameter 'sprite')");
  // The copies handed out do not change the sheet.
  std::vector<int> ids = sheet.Ids();
  ids.clear();
  EXPECT_EQ(sheet.Count(), 3);
}

TEST_F(TileSheetTest, SheetSpritesDrawAMap) {
  for (int i = 0; i < 4; ++i) sheet.Add(Sprite(i));
  UseSettings(2, 1, vesk::MeshMode::QuadGrid);
  map->SetTile(0, 0, sheet.Get(sheet.Lookup("tile3")));
  map->SetTile(1, 0, sheet.Get(2));
  const engine::RenderTarget image = Render(1, 0.5f, 0.5f, 32);
  EXPECT_EQ(image.GetPixel(4, 8), kYellow);
  EXPECT_EQ(image.GetPixel(20, 8), kBlue);
}

}  // namespace
}  // namespace tilemaptest
