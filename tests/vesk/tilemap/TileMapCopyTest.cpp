#include "TileMapTestSupport.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "vesk/tilemap/TileMapComponents.h"
#include "vesk/tilemap/TileMeshQuadGridBehaviour.h"

namespace tilemaptest {
namespace {

using vesk::MeshMode;

// Two maps of 2 x 2 tiles seen 16 pixels a unit on a 64-pixel image (rows
// from the bottom): the
// original at the origin, its copy moved two units right, so tile (x, y) of
// the original covers pixels 16x .. 16x + 15 and the copy's start at 32.
class TileMapCopyTest : public TileMapTest {
 protected:
  TileMapCopyTest() { vesk::TileMapComponents::Register(); }

  engine::SceneObject* CopyTo(float x) {
    engine::SceneObject* copy = engine::SceneObject::Instantiate(*mapObject);
    copy->GetTransform()->SetPosition({x, 0, 0});
    return copy;
  }

  engine::RenderTarget RenderBoth() { return Render(2, 2, 2, 64); }

  static vesk::TileMeshBehaviour* ChunkOf(engine::SceneObject* object) {
    return object->GetComponentInChildren<vesk::TileMeshBehaviour>();
  }

  // The middle of tile (x, y) of the map whose left edge is at pixel left.
  static Color32 TileAt(const engine::RenderTarget& image, int left, int x, int y) {
    return image.GetPixel(left + x * 16 + 8, y * 16 + 8);
  }
};

TEST_F(TileMapCopyTest, EditingACopiedSingleQuadMapLeavesTheOriginalsPixels) {
  UseSettings(2, 2, MeshMode::SingleQuad);
  map->SetTile(0, 0, Sprite(0));
  map->SetTile(1, 0, Sprite(1));
  player.Step(1.0 / 30);

  engine::SceneObject* copyObject = CopyTo(2);
  auto* copy = copyObject->GetComponent<vesk::TileMapBehaviour>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->TileCount(), 2);
  EXPECT_EQ(copyObject->GetTransform()->ChildCount(), 1);
  auto* original = dynamic_cast<vesk::TileMeshSingleQuadBehaviour*>(ChunkOf(mapObject));
  auto* copied = dynamic_cast<vesk::TileMeshSingleQuadBehaviour*>(ChunkOf(copyObject));
  ASSERT_NE(copied, nullptr);
  // Nothing of the copy's drawing is the original's.
  EXPECT_NE(copied->Texture(), original->Texture());
  EXPECT_NE(copied->Mesh(), original->Mesh());
  EXPECT_NE(copied->Material(), original->Material());
  EXPECT_EQ(copied->MaterialTexture().Get(), copied->Texture());
  engine::SceneObject* chunkObject = copied->GetSceneObject();
  EXPECT_EQ(chunkObject->GetComponent<engine::MeshFilter>()->SharedMesh(), copied->Mesh());
  EXPECT_EQ(chunkObject->GetComponent<engine::MeshRenderer>()->SharedMaterial(),
            copied->Material());

  copy->SetTile(0, 0, Sprite(2));
  copy->SetTile(1, 1, Sprite(3));
  player.Step(1.0 / 30);
  const engine::RenderTarget image = RenderBoth();
  EXPECT_EQ(TileAt(image, 0, 0, 0), kRed);
  EXPECT_EQ(TileAt(image, 0, 1, 0), kGreen);
  EXPECT_EQ(TileAt(image, 0, 1, 1), kBackground);
  EXPECT_EQ(TileAt(image, 32, 0, 0), kBlue);
  EXPECT_EQ(TileAt(image, 32, 1, 0), kGreen);
  EXPECT_EQ(TileAt(image, 32, 1, 1), kYellow);
  EXPECT_EQ(map->TileCount(), 2);
  EXPECT_TRUE(console.Texts().empty()) << testing::PrintToString(console.Texts());
}

// Painted colours live only in the texture; a copy keeps them, and what it
// paints stays its own.
TEST_F(TileMapCopyTest, ACopyKeepsPaintedTilesAndPaintsItsOwnTexture) {
  UseSettings(2, 2, MeshMode::SingleQuad);
  map->PaintTile(1, 1, kBlue.ToColor());
  player.Step(1.0 / 30);
  // Painted but not yet uploaded when copied: the copy uploads it itself.
  map->PaintTile(0, 1, kGreen.ToColor());

  engine::SceneObject* copyObject = CopyTo(2);
  copyObject->GetComponent<vesk::TileMapBehaviour>()->PaintTile(1, 1, kRed.ToColor());
  player.Step(1.0 / 30);
  const engine::RenderTarget image = RenderBoth();
  EXPECT_EQ(TileAt(image, 0, 1, 1), kBlue);
  EXPECT_EQ(TileAt(image, 0, 0, 1), kGreen);
  EXPECT_EQ(TileAt(image, 32, 1, 1), kRed);
  EXPECT_EQ(TileAt(image, 32, 0, 1), kGreen);
}

TEST_F(TileMapCopyTest, EditingACopiedQuadGridMapLeavesTheOriginalsMesh) {
  UseSettings(2, 2, MeshMode::QuadGrid);
  map->SetTile(0, 0, Sprite(0));
  map->SetTile(1, 1, Sprite(1));
  const std::vector<engine::Vector2> uv = ChunkOf(mapObject)->Mesh()->Uv();

  engine::SceneObject* copyObject = CopyTo(2);
  auto* copy = copyObject->GetComponent<vesk::TileMapBehaviour>();
  copy->SetTile(0, 0, Sprite(3));
  copy->SetTile(1, 0, Sprite(2));
  auto* copied = dynamic_cast<vesk::TileMeshQuadGridBehaviour*>(ChunkOf(copyObject));
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied->Mesh(), ChunkOf(mapObject)->Mesh());
  EXPECT_EQ(ChunkOf(mapObject)->Mesh()->Uv(), uv);

  const engine::RenderTarget image = RenderBoth();
  EXPECT_EQ(TileAt(image, 0, 0, 0), kRed);
  EXPECT_EQ(TileAt(image, 0, 1, 1), kGreen);
  EXPECT_EQ(TileAt(image, 32, 0, 0), kYellow);
  EXPECT_EQ(TileAt(image, 32, 1, 0), kBlue);
  EXPECT_EQ(TileAt(image, 32, 1, 1), kGreen);
}

TEST_F(TileMapCopyTest, TheMapAndItsChunkKindsAreAddedByClassName) {
  engine::SceneObject* object = engine::SceneObject::Create("Named");
  engine::Component* added = engine::ComponentRegistry::AddComponent(*object, "TileMapBehaviour");
  auto* named = dynamic_cast<vesk::TileMapBehaviour*>(added);
  ASSERT_NE(named, nullptr);
  EXPECT_TRUE(named->HasMesh());
  EXPECT_EQ(engine::ComponentRegistry::GetComponent(*object, "TileMapBehaviour"), added);
  for (const char* kind : {"TileMeshSingleQuadBehaviour", "TileMeshQuadGridBehaviour"}) {
    engine::SceneObject* chunk = engine::SceneObject::Create(kind);
    EXPECT_NE(dynamic_cast<vesk::TileMeshBehaviour*>(
                  engine::ComponentRegistry::AddComponent(*chunk, kind)),
              nullptr)
        << kind;
  }
}

}  // namespace
}  // namespace tilemaptest
