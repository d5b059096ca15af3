/*
 * Renders a tile map through a camera into an image and compares single pixels, for both mesh
 * modes. The tests set the map's settings, store tiles or paint them, and then render. On a single
 * quad, tiles are written into the map's own texture, which drawing sees only after player.Step
 * has run a frame; a quad grid only redirects texture coordinates and is rendered without a step.
 * RenderMap fixes the view at 16 pixels a unit, so that ExpectTile can turn tile numbers straight
 * into pixels.
 */
#include "TileMapTestSupport.h"
#include "vesk/tilemap/TileMeshQuadGridBehaviour.h"

namespace tilemaptest {
namespace {

using vesk::MeshMode;

// A 4 x 4 map of 16-texel tiles seen 16 pixels a unit: tile (x, y) covers
// pixels 16x .. 16x + 15 by 16y .. 16y + 15, one texel a pixel.
class TileMapRenderingTest : public TileMapTest {
 protected:
  // Centre (2, 2) and half height 2 show units 0 to 4 on 64 pixels: 64 / 4 = 16 pixels a unit.
  engine::RenderTarget RenderMap() { return Render(2, 2, 2, 64); }

  void SetTiles() {
    map->SetTile(0, 0, Sprite(0));
    map->SetTile(1, 0, Sprite(1));
    map->SetTile(2, 1, Sprite(2));
    map->SetTile(3, 3, Sprite(3));
  }

  // The tile's colour in its middle and its white marker texel up right.
  static void ExpectTile(const engine::RenderTarget& image, int x, int y, Color32 colour) {
    EXPECT_EQ(image.GetPixel(x * 16 + 2, y * 16 + 1), colour) << "tile " << x << "," << y;
    EXPECT_EQ(image.GetPixel(x * 16 + 8, y * 16 + 8), colour) << "tile " << x << "," << y;
    EXPECT_EQ(image.GetPixel(x * 16 + 15, y * 16 + 15), Rgba(255, 255, 255))
        << "marker of tile " << x << "," << y;
    // Left of the marker the colour is back, so the white is one texel wide and the tile is not
    // mirrored.
    EXPECT_EQ(image.GetPixel(x * 16 + 14, y * 16 + 15), colour) << "tile " << x << "," << y;
  }
};

TEST_F(TileMapRenderingTest, ASingleQuadMapShowsEachTilesTexelsOnceTheFrameHasUploadedThem) {
  UseSettings(4, 4, MeshMode::SingleQuad);
  SetTiles();
  // Painted, but not yet handed to drawing: the texture still reads empty.
  EXPECT_EQ(RenderMap().GetPixel(8, 8), kBackground);
  EXPECT_TRUE(SingleQuad()->TextureDirty());
  const int uploads = SingleQuad()->Texture()->UploadCount();
  player.Step(1.0 / 30);
  EXPECT_EQ(SingleQuad()->Texture()->UploadCount(), uploads + 1);
  EXPECT_FALSE(SingleQuad()->TextureDirty());

  const engine::RenderTarget image = RenderMap();
  ExpectTile(image, 0, 0, kRed);
  ExpectTile(image, 1, 0, kGreen);
  ExpectTile(image, 2, 1, kBlue);
  ExpectTile(image, 3, 3, kYellow);
  // Empty tiles are transparent.
  EXPECT_EQ(image.GetPixel(8, 56), kBackground);
  EXPECT_EQ(image.GetPixel(40, 8), kBackground);
  // A frame without painting uploads nothing.
  player.Step(1.0 / 30);
  EXPECT_EQ(SingleQuad()->Texture()->UploadCount(), uploads + 1);
}

TEST_F(TileMapRenderingTest, AQuadGridMapPointsEachQuadAtItsSpritesRectangle) {
  UseSettings(4, 4, MeshMode::QuadGrid);
  SetTiles();
  const engine::RenderTarget image = RenderMap();
  ExpectTile(image, 0, 0, kRed);
  ExpectTile(image, 1, 0, kGreen);
  ExpectTile(image, 2, 1, kBlue);
  ExpectTile(image, 3, 3, kYellow);
  // A quad without a tile shows the sheet's texel (0, 0).
  EXPECT_EQ(image.GetPixel(8, 56), kRed);
  // Pixel (63, 47) is the upper right corner of the empty tile (3, 2), where a sprite would show
  // its white marker; red there means this corner reads texel (0, 0) too.
  EXPECT_EQ(image.GetPixel(63, 63 - 16), kRed);
}

TEST_F(TileMapRenderingTest, TheMapDrawsWhereItsObjectIsAndWithTheTileSize) {
  const vesk::TileMeshSettings settings(2, 2, 16, 2, MeshMode::QuadGrid);
  map->SetMeshSettings(&settings);
  mapObject->GetTransform()->SetPosition({10, 20, 0});
  map->SetTile(1, 1, Sprite(2));
  // Tile (1, 1) spans (12, 22) to (14, 24): 32 pixels at 16 a unit.
  const engine::RenderTarget image = Render(13, 23, 1, 32);
  EXPECT_EQ(image.GetPixel(1, 1), kBlue);
  // Here 16 texels cover 32 pixels, so a texel takes 2 x 2: (30, 29) is texel (15, 14), still
  // blue, and (31, 31) is the marker, texel (15, 15).
  EXPECT_EQ(image.GetPixel(30, 29), kBlue);
  EXPECT_EQ(image.GetPixel(31, 31), Rgba(255, 255, 255));
  EXPECT_EQ(map->GetTileBoundsWorld(1, 1), (engine::Rect{12, 22, 2, 2}));
  EXPECT_EQ(map->GetTileBoundsLocal(1, 1), (engine::Rect{2, 2, 2, 2}));
}

TEST_F(TileMapRenderingTest, PaintedColoursAndEmptyTilesShowOnTheSingleQuad) {
  UseSettings(4, 4, MeshMode::SingleQuad);
  map->PaintTile(1, 2, {0, 0, 1, 1});
  map->SetTile(2, 2, Sprite(3));
  player.Step(1.0 / 30);
  engine::RenderTarget image = RenderMap();
  EXPECT_EQ(image.GetPixel(16, 32), kBlue);
  EXPECT_EQ(image.GetPixel(31, 47), kBlue);
  EXPECT_EQ(image.GetPixel(32, 40), kYellow);
  map->PaintEmptyTile(2, 2);
  player.Step(1.0 / 30);
  image = RenderMap();
  EXPECT_EQ(image.GetPixel(32, 40), kBackground);
  // The last pixel column of the painted tile (1, 2), right beside the emptied block that starts
  // at 32.
  EXPECT_EQ(image.GetPixel(31, 40), kBlue);
}

TEST_F(TileMapRenderingTest, ANewMeshModeReplacesTheChunkAndDrawsTheStoredSprites) {
  UseSettings(4, 4, MeshMode::SingleQuad);
  SetTiles();
  UseSettings(4, 4, MeshMode::QuadGrid);
  EXPECT_EQ(SingleQuad(), nullptr);
  EXPECT_NE(dynamic_cast<vesk::TileMeshQuadGridBehaviour*>(map->ChunkManager().Chunk()), nullptr);
  // One child means that the old chunk's object is gone at once, with no frame in between.
  EXPECT_EQ(mapObject->GetTransform()->ChildCount(), 1);
  EXPECT_EQ(map->TileCount(), 4);
  const engine::RenderTarget image = RenderMap();
  ExpectTile(image, 1, 0, kGreen);
  ExpectTile(image, 3, 3, kYellow);
  // And back: painted again on a new texture.
  UseSettings(4, 4, MeshMode::SingleQuad);
  player.Step(1.0 / 30);
  ExpectTile(RenderMap(), 2, 1, kBlue);
}

TEST_F(TileMapRenderingTest, AMapOnALayerTheCameraLeavesOutIsNotDrawn) {
  UseSettings(4, 4, MeshMode::QuadGrid);
  mapObject->SetLayer(9);
  mapObject->GetTransform()->GetChild(0)->GetSceneObject()->SetLayer(9);
  map->SetTile(0, 0, Sprite(1));
  EXPECT_EQ(RenderMap().GetPixel(8, 8), kGreen);
  // The camera is made by the first render above, so the mask cannot be set earlier. It clears bit
  // 9 alone and leaves the other layers drawn.
  camera->SetCullingMask(~(1 << 9));
  EXPECT_EQ(RenderMap().GetPixel(8, 8), kBackground);
}

}  // namespace
}  // namespace tilemaptest
