/*
 * Checks the state behind a tile map without drawing it, apart from one render: settings, stored
 * sprites, chunk objects, meshes and texels. A map hands its settings to a chunk manager, which
 * keeps the chunk as a child object found by name; the chunk owns the mesh and, on a single quad,
 * the painted texture. Sprites are stored in the map's data and so outlive a chunk, while painting
 * needs a single-quad chunk to exist. Refused calls are checked twice over: for their message and
 * for leaving map, manager and chunk as they were.
 */
#include "TileMapTestSupport.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "support/ExpectError.h"
#include "vesk/tilemap/TileChunkManager.h"
#include "vesk/tilemap/TileMeshQuadGridBehaviour.h"

namespace tilemaptest {
namespace {

using vesk::MeshMode;
using vesk::TileMeshSettings;
using vesktest::ExpectError;

int ChildCount(const engine::SceneObject* object) { return object->GetTransform()->ChildCount(); }

TEST(TileMeshSettingsTest, DefaultsEqualityAndHash) {
  const TileMeshSettings settings(3, 4);
  EXPECT_EQ(settings.TileResolution(), 16);
  EXPECT_EQ(settings.TileSize(), 1);
  EXPECT_EQ(settings.MeshMode(), MeshMode::SingleQuad);
  EXPECT_EQ(settings.TextureFormat(), engine::TextureFormat::RGBA32);
  EXPECT_EQ(settings.TextureFilterMode(), engine::FilterMode::Point);
  TileMeshSettings other = settings;
  other.SetTextureFilterMode(engine::FilterMode::Bilinear);
  EXPECT_TRUE(settings.Equals(other));
  EXPECT_EQ(settings.GetHashCode(), other.GetHashCode());
  // The hash is the XOR of the fields, with the tile size as float bits: 0x3f800000 is 1.0f. XOR
  // ignores order, so a 4 x 3 map hashes like this 3 x 4 one, and Equals has to tell them apart.
  EXPECT_EQ(settings.GetHashCode(), 3 ^ 4 ^ 16 ^ 0x3f800000 ^ 0 ^ 4);
  for (auto change : std::vector<void (*)(TileMeshSettings&)>{
           [](TileMeshSettings& s) { s.SetTilesX(9); }, [](TileMeshSettings& s) { s.SetTilesY(9); },
           [](TileMeshSettings& s) { s.SetTileResolution(8); },
           [](TileMeshSettings& s) { s.SetTileSize(2); },
           [](TileMeshSettings& s) { s.SetMeshMode(MeshMode::QuadGrid); },
           [](TileMeshSettings& s) { s.SetTextureFormat(engine::TextureFormat::RGB24); }}) {
    // A fresh copy each time, so that one changed field alone must make the settings unequal. The
    // filter mode is not in the list because equality ignores it.
    TileMeshSettings changed = settings;
    change(changed);
    EXPECT_FALSE(settings.Equals(changed));
  }
}

TEST_F(TileMapTest, ANewMapIsATwoByTwoSingleQuadMapWithOneChunk) {
  ASSERT_TRUE(map->MeshSettings());
  EXPECT_EQ(map->MeshSettings()->TilesX(), 2);
  EXPECT_EQ(map->MapData().SizeX(), 2);
  EXPECT_TRUE(map->HasMesh());
  ASSERT_EQ(ChildCount(mapObject), 1);
  engine::SceneObject* chunk = mapObject->GetTransform()->GetChild(0)->GetSceneObject();
  EXPECT_EQ(chunk->Name(), "Mesh@0,0");
  ASSERT_NE(SingleQuad(), nullptr);
  EXPECT_EQ(SingleQuad()->Texture()->Width(), 32);
  EXPECT_EQ(SingleQuad()->Texture()->Name(), "TileMapTexture");
  EXPECT_EQ(SingleQuad()->Mesh()->Name(), "TileMapMesh");
  // Both triangles share the diagonal from vertex 0 to vertex 3, the corner at (2, 2).
  EXPECT_EQ(SingleQuad()->Mesh()->Triangles(), (std::vector<std::uint32_t>{0, 2, 3, 0, 3, 1}));
  EXPECT_EQ(SingleQuad()->Mesh()->Vertices()[3], (engine::Vector3{2, 2, 0}));
  EXPECT_TRUE(console.Texts().empty());
}

TEST_F(TileMapTest, QuadGridMeshesHaveAQuadPerTileInRowOrder) {
  const TileMeshSettings settings(3, 2, 16, 0.5f, MeshMode::QuadGrid);
  map->SetMeshSettings(&settings);
  auto* chunk = dynamic_cast<vesk::TileMeshQuadGridBehaviour*>(map->ChunkManager().Chunk());
  ASSERT_NE(chunk, nullptr);
  // Held by reference across the SetTile below: setting a tile rewrites the texture coordinates of
  // this same mesh.
  const engine::Mesh& mesh = *chunk->Mesh();
  ASSERT_EQ(mesh.VertexCount(), 24);
  // Quad 4 is tile (1, 1).
  EXPECT_EQ(mesh.Vertices()[16], (engine::Vector3{0.5f, 0.5f, 0}));
  EXPECT_EQ(mesh.Vertices()[19], (engine::Vector3{1, 1, 0}));
  // In row order tile (1, 1) of a map 3 wide is quad 1 * 3 + 1 = 4. With 4 vertices and 6 indices
  // a quad, its vertices start at 16 and its indices at 24.
  const std::vector<std::uint32_t> quad4(mesh.Triangles().begin() + 24,
                                         mesh.Triangles().begin() + 30);
  EXPECT_EQ(quad4, (std::vector<std::uint32_t>{16, 18, 19, 16, 19, 17}));
  map->SetTile(1, 1, Sprite(2));
  // Sprite 2 is the third of four tiles on the sheet, so it spans 2 / 4 to 3 / 4 of the width and
  // the full height. Quad 0 has no sprite and keeps (0, 0).
  EXPECT_EQ(mesh.Uv()[16], (engine::Vector2{0.5f, 0}));
  EXPECT_EQ(mesh.Uv()[19], (engine::Vector2{0.75f, 1}));
  EXPECT_EQ(mesh.Uv()[0], (engine::Vector2{0, 0}));
  // The chunk's renderer draws its mesh behind the default order.
  EXPECT_EQ(chunk->GetComponent<engine::MeshRenderer>()->SortingOrder(), -2);
  EXPECT_EQ(chunk->GetComponent<engine::MeshFilter>()->SharedMesh().get(), &mesh);
}

// Resolution here means the texels of a tile, not the number of tiles: going from 4 x 4 to 6 x 4
// tiles keeps both sprites, going from 16 to 8 texels drops them.
TEST_F(TileMapTest, ANewResolutionForgetsTheSpritesTheSameKeepsThem) {
  UseSettings(4, 4, MeshMode::SingleQuad);
  map->SetTile(0, 0, Sprite(0));
  map->SetTile(3, 3, Sprite(1));
  UseSettings(6, 4, MeshMode::SingleQuad);
  EXPECT_EQ(map->TileCount(), 2);
  UseSettings(6, 4, MeshMode::SingleQuad, 8);
  EXPECT_EQ(map->TileCount(), 0);
}

TEST_F(TileMapTest, GrowingTheMapKeepsThePaintedTexelsInTheLowerLeft) {
  UseSettings(2, 2, MeshMode::SingleQuad);
  map->SetTile(1, 1, Sprite(2));
  map->PaintTile(0, 0, {1, 0, 0, 1});
  UseSettings(3, 2, MeshMode::SingleQuad);
  const engine::Texture2D& texture = *SingleQuad()->Texture();
  EXPECT_EQ(texture.Width(), 48);
  // Texel (20, 20) is texel (4, 4) of tile (1, 1), and (31, 31) is that tile's marker. Texel (40,
  // 8) lies in the added third column, which starts at 32 and stays transparent.
  EXPECT_EQ(Color32::From(texture.GetPixel(20, 20)), kBlue);
  EXPECT_EQ(Color32::From(texture.GetPixel(31, 31)), Rgba(255, 255, 255));
  EXPECT_EQ(Color32::From(texture.GetPixel(0, 0)), kRed);
  EXPECT_EQ(Color32::From(texture.GetPixel(40, 8)), Rgba(0, 0, 0, 0));
  // The kept texels are handed to drawing with the new texture.
  EXPECT_FALSE(texture.HasUnappliedChanges());
  // A new resolution starts from an empty texture.
  UseSettings(3, 2, MeshMode::SingleQuad, 8);
  // Looked up again, since `texture` was taken before the settings changed.
  EXPECT_EQ(Color32::From(SingleQuad()->Texture()->GetPixel(0, 0)), Rgba(0, 0, 0, 0));
}

TEST_F(TileMapTest, OnlyTheFilterModeChangedCountsAsTheSameSettings) {
  UseSettings(4, 4, MeshMode::SingleQuad);
  const engine::Texture2D* texture = SingleQuad()->Texture();
  const engine::Mesh* mesh = SingleQuad()->Mesh().get();
  TileMeshSettings settings(4, 4, 16, 1, MeshMode::SingleQuad);
  settings.SetTextureFilterMode(engine::FilterMode::Bilinear);
  // Given to the chunk directly. As the settings compare equal, it keeps its texture and mesh, and
  // the texture stays on Point although Bilinear was asked for.
  SingleQuad()->SetSettings(&settings);
  EXPECT_EQ(SingleQuad()->Texture(), texture);
  EXPECT_EQ(SingleQuad()->Mesh().get(), mesh);
  EXPECT_EQ(texture->GetFilterMode(), engine::FilterMode::Point);
}

TEST_F(TileMapTest, PaintingFillsExactlyTheTilesBlock) {
  UseSettings(3, 3, MeshMode::SingleQuad, 4);
  map->PaintTile(1, 2, {0, 1, 0, 1});
  const engine::Texture2D& texture = *SingleQuad()->Texture();
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      // Tile (1, 2) at 4 texels covers x 4 to 7 and y 8 to 11. The loop ends at 12, so y needs no
      // upper bound.
      const bool inside = x >= 4 && x < 8 && y >= 8;
      EXPECT_EQ(Color32::From(texture.GetPixel(x, y)), inside ? kGreen : Rgba(0, 0, 0, 0))
          << x << "," << y;
    }
  }
  map->PaintEmptyTile(1, 2);
  EXPECT_EQ(Color32::From(texture.GetPixel(5, 9)), Rgba(0, 0, 0, 0));
  // The cached empty block follows a new resolution.
  UseSettings(3, 3, MeshMode::SingleQuad, 2);
  // Painted green first, or the clearing could not be told from a texture that was empty anyway.
  // At 2 texels a tile, the block starts at (4, 4) and holds 4 texels instead of 16.
  map->PaintTile(2, 2, {0, 1, 0, 1});
  map->PaintEmptyTile(2, 2);
  for (const engine::Color& c : SingleQuad()->Texture()->GetPixels(4, 4, 2, 2)) {
    EXPECT_EQ(Color32::From(c), Rgba(0, 0, 0, 0));
  }
}

TEST_F(TileMapTest, PaintingNeedsASingleQuadChunk) {
  UseSettings(2, 2, MeshMode::QuadGrid);
  ExpectError<std::logic_error>(
      [&] {
        map->PaintTile(0, 0, {1, 1, 1, 1});
      },
      "Painting tiles is only supported in SingleQuad MeshMode");
  ExpectError<std::logic_error>([&] { map->PaintEmptyTile(0, 0); },
                                "Painting tiles is only supported in SingleQuad MeshMode");
  map->DestroyMesh();
  EXPECT_FALSE(map->HasMesh());
  // No chunk at all gives another message than a chunk of the wrong mode.
  ExpectError<std::logic_error>(
      [&] {
        map->PaintTile(0, 0, {1, 1, 1, 1});
      },
      "MeshGrid has not yet been created.");
}

TEST_F(TileMapTest, QuadGridSpritesMustShareOneTexture) {
  UseSettings(2, 2, MeshMode::QuadGrid);
  map->SetTile(0, 0, Sprite(1));
  // The stranger has the tiles' size, so only its texture can be the reason for the refusal. The
  // texture is declared before the sprite and therefore destroyed after it.
  auto otherTexture = SheetTexture({kBlue}, 16);
  auto stranger = engine::Sprite::Create("stranger", otherTexture.get(), {0, 0, 16, 16});
  ExpectError<std::invalid_argument>(
      [&] { map->SetTile(1, 0, stranger.get()); },
      "Sprites from different textures is not supported in QuadGrid mode.");
  EXPECT_EQ(map->TileCount(), 1);
  // The refusal has to come before the sprite is stored, or the map's data would name a tile that
  // the mesh cannot show.
  EXPECT_FALSE(map->MapData().GetItem(1, 0));
  const engine::RenderTarget image = Render(1, 1, 1, 32);
  EXPECT_EQ(image.GetPixel(24, 8), kRed);  // still texel (0, 0) of the sheet
}

TEST_F(TileMapTest, TilesOutsideTheMapAreRefusedAndChangeNothing) {
  for (MeshMode mode : {MeshMode::SingleQuad, MeshMode::QuadGrid}) {
    UseSettings(2, 3, mode);
    // One step over each edge, and one tile far out. Each axis must be checked by itself: in row
    // order on a map 2 wide, (-1, 1) would come to 1 * 2 - 1 = 1, the place of tile (1, 0).
    for (auto [x, y] : std::vector<std::pair<int, int>>{{2, 0}, {-1, 0}, {0, 3}, {0, -1}, {5, 5}}) {
      EXPECT_THROW(map->SetTile(x, y, Sprite(0)), std::out_of_range) << x << "," << y;
    }
    ExpectError<std::out_of_range>([&] { map->SetTile(-1, 1, Sprite(0)); },
                                   "Tile (-1, 1) is outside the map of 2 x 3 tiles");
    EXPECT_EQ(map->TileCount(), 0);
    EXPECT_EQ(ChildCount(mapObject), 1);
  }
  UseSettings(2, 2, MeshMode::SingleQuad);
  EXPECT_THROW(map->PaintTile(-1, 0, {1, 1, 1, 1}), std::out_of_range);
  EXPECT_THROW(map->PaintTile(0, 2, {1, 1, 1, 1}), std::out_of_range);
  // A refused paint must not touch a texel, so nothing waits for upload.
  EXPECT_FALSE(SingleQuad()->Texture()->HasUnappliedChanges());
  EXPECT_FALSE(map->IsInBounds(2, 0));
  EXPECT_TRUE(map->IsInBounds(1, 1));
}

TEST_F(TileMapTest, SpritesOfAnotherSizeThanTheTilesAreRefusedOnASingleQuad) {
  UseSettings(2, 2, MeshMode::SingleQuad, 8);
  ExpectError<std::invalid_argument>(
      [&] { map->SetTile(0, 0, Sprite(0)); },
      "The sprite 'tile0' is 16 x 16 texels; the map's tiles take 8 x 8");
  EXPECT_EQ(map->TileCount(), 0);
  map->SetTile(0, 0, nullptr);  // no sprite: nothing happens
  EXPECT_EQ(map->TileCount(), 0);
}

// One refused set of settings and a part of the message it must give; the message is matched as a
// substring.
struct BadSettings {
  TileMeshSettings settings;
  const char* message;
};

TEST_F(TileMapTest, BadSettingsAreRefusedBeforeAnythingChanges) {
  UseSettings(2, 2, MeshMode::SingleQuad);
  map->SetTile(1, 1, Sprite(3));
  const engine::Texture2D* texture = SingleQuad()->Texture();
  // Zero passes the "less than zero" checks and fails later, with a message that depends on the
  // mode. A single quad is limited by its texture: 1000 * 16 = 16000 is over 8192, and 100000 *
  // 100000 no longer fits 32 bits, so the product has to be formed in a wider type. A quad grid is
  // limited by its vertices: 5000 * 5000 * 4 = 100 million.
  const std::vector<BadSettings> cases = {
      {TileMeshSettings(-1, 2), "TilesX cannot be less than zero"},
      {TileMeshSettings(2, -3), "TilesY cannot be less than zero"},
      {TileMeshSettings(2, 2, -16), "TilesResolution cannot be less than zero"},
      {TileMeshSettings(2, 2, 16, -1), "TileSize cannot be less than zero"},
      {TileMeshSettings(0, 2, 16, 1, MeshMode::QuadGrid), "Size x is less than 1"},
      {TileMeshSettings(2, 0, 16, 1, MeshMode::QuadGrid), "Size y is less than 1"},
      {TileMeshSettings(0, 2),
       "A single-quad map of 0 x 2 tiles of 16 texels needs a texture of 0 x 32 texels; "
       "textures take 1 to 8192 a side"},
      {TileMeshSettings(2, 2, 0), "needs a texture of 0 x 0 texels"},
      {TileMeshSettings(1000, 2), "needs a texture of 16000 x 32 texels"},
      {TileMeshSettings(100000, 100000, 100000), "needs a texture of 10000000000 x"},
      {TileMeshSettings(5000, 5000, 16, 1, MeshMode::QuadGrid),
       "A quad-grid map of 5000 x 5000 tiles needs more than 16777216 vertices"},
      {TileMeshSettings(2, 2, 16, 1, MeshMode::SingleQuad, static_cast<engine::TextureFormat>(77)),
       "Texture format 77 is not supported"},
  };
  for (const BadSettings& bad : cases) {
    ExpectError<std::invalid_argument>([&] { map->SetMeshSettings(&bad.settings); },
                                       testing::HasSubstr(bad.message));
    EXPECT_EQ(map->MeshSettings()->TilesX(), 2) << bad.message;
    EXPECT_EQ(map->MapData().SizeX(), 2);
    EXPECT_EQ(map->TileCount(), 1);
    // The pointer is compared: the chunk must still hold the very texture it had before, not an
    // equal new one.
    EXPECT_EQ(SingleQuad()->Texture(), texture);
    EXPECT_EQ(SingleQuad()->Settings()->TilesX(), 2);
    EXPECT_EQ(map->ChunkManager().Settings()->TilesX(), 2);
  }
  // Kept out of the list because an unknown mode throws std::logic_error, not
  // std::invalid_argument.
  const TileMeshSettings unknownMode(2, 2, 16, 1, static_cast<MeshMode>(5));
  ExpectError<std::logic_error>([&] { map->SetMeshSettings(&unknownMode); },
                                "Mesh mode not implemented: 5");
  ExpectError<std::invalid_argument>([&] { map->SetMeshSettings(nullptr); },
                                     "Value cannot be null. (Parameter 'value')");
  ExpectError<std::invalid_argument>([&] { SingleQuad()->SetSettings(nullptr); },
                                     "Value cannot be null. (Parameter 'value')");
}

TEST_F(TileMapTest, TheChunkManagerIsInitialisedOnceAndOnlyThenTakesSettings) {
  vesk::TileChunkManager manager;
  ExpectError<std::logic_error>(
      [&] { manager.SetSettings(TileMeshSettings(2, 2)); },
      "The TileMeshGrid needs to be initialized before applying settings");
  EXPECT_EQ(manager.ChunkSize(), (engine::Vector2{0, 0}));
  manager.Initialize(map, TileMeshSettings(3, 5));
  EXPECT_EQ(manager.ChunkSize(), (engine::Vector2{3, 5}));
  ExpectError<std::logic_error>([&] { manager.Initialize(map, TileMeshSettings(2, 2)); },
                                "Already initialized");
  // The map has already initialised its own manager, so even a call without settings is refused.
  ExpectError<std::logic_error>([&] { map->ChunkManager().Initialize(map, std::nullopt); },
                                "Already initialized");
}

TEST_F(TileMapTest, AManagerMadeAnewFindsTheMapsChunksByName) {
  vesk::TileMeshBehaviour* chunk = map->ChunkManager().Chunk();
  vesk::TileChunkManager again;
  again.Initialize(map, map->MeshSettings());
  // As tile coordinates, (1, 1) falls inside the 2 x 2 tiles of the chunk at (0, 0). The child
  // count below shows that the second manager adopted that chunk and made none.
  EXPECT_EQ(again.GetChunk(1, 1), chunk);
  EXPECT_EQ(ChildCount(mapObject), 1);
}

TEST_F(TileMapTest, AChildOfAChunksNameWithoutAChunkIsLoggedAndGivesNone) {
  engine::SceneObject* other = engine::SceneObject::Create("Other");
  // Switched off before the component is added, so that the map builds no chunk of its own, which
  // would carry the same name as the impostor.
  other->SetActive(false);
  auto* inactiveMap = other->AddComponent<vesk::TileMapBehaviour>();
  engine::SceneObject* impostor = engine::SceneObject::Create("Mesh@0,0");
  impostor->GetTransform()->SetParent(other->GetTransform());
  vesk::TileChunkManager manager;
  manager.Initialize(inactiveMap, TileMeshSettings(2, 2));
  EXPECT_EQ(manager.GetChunk(0, 0), nullptr);
  EXPECT_EQ(
      console.Texts(engine::LogSeverity::Error),
      std::vector<std::string>{"Child 'Mesh@0,0' was found but didn't have a TileMeshBehaviour"});
}

TEST_F(TileMapTest, DeletingAllChunksLeavesOtherChildren) {
  vesk::TileChunkManager& manager = map->ChunkManager();
  manager.CreateChunk(1, 0);
  manager.CreateChunk(0, 1);
  engine::SceneObject* other = engine::SceneObject::Create("Other");
  other->GetTransform()->SetParent(mapObject->GetTransform());
  // The chunk made with the map, the two added here and the unrelated child.
  ASSERT_EQ(ChildCount(mapObject), 4);
  manager.DeleteAllChunks();
  ASSERT_EQ(ChildCount(mapObject), 1);
  EXPECT_EQ(mapObject->GetTransform()->GetChild(0)->Name(), "Other");
  EXPECT_FALSE(map->HasMesh());
  // Made again from the stored sprites and settings.
  map->SetTile(0, 0, Sprite(0));
  // The SetTile above works without a chunk, unlike PaintTile: it only stores the sprite until a
  // mesh is made.
  map->CreateMesh();
  EXPECT_TRUE(map->HasMesh());
  EXPECT_EQ(ChildCount(mapObject), 2);
}

TEST_F(TileMapTest, DeletingOneChunkRemovesItsObject) {
  map->ChunkManager().DeleteChunk(0, 0);
  EXPECT_EQ(ChildCount(mapObject), 0);
  EXPECT_FALSE(map->HasMesh());
}

TEST_F(TileMapTest, ADestroyedMapTakesItsChunksAndTextureWithIt) {
  // A Ref turns false once its object is destroyed, without keeping it alive. The ASSERT below
  // makes sure that it was set at first, or the last check would pass on a texture that never
  // existed.
  engine::Ref<engine::Texture2D> painted(const_cast<engine::Texture2D*>(SingleQuad()->Texture()));
  engine::Ref<engine::SceneObject> chunk(mapObject->GetTransform()->GetChild(0)->GetSceneObject());
  ASSERT_TRUE(painted);
  engine::Object::DestroyImmediate(mapObject);
  EXPECT_FALSE(chunk);
  EXPECT_FALSE(painted);
}

TEST_F(TileMapTest, PaintingBeforeTheTextureExistsOnlyLogs) {
  engine::SceneObject* object = engine::SceneObject::Create("Loose");
  auto* chunk = object->AddComponent<vesk::TileMeshSingleQuadBehaviour>();
  // A chunk on an object of its own, with neither map nor settings, has no texture; painting it
  // logs an error and returns instead of throwing.
  chunk->SetTile(0, 0, engine::Color{1, 0, 0, 1});
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error),
            std::vector<std::string>{"Texture has not been created"});
}

TEST(TileMapWithoutPlayerTest, PaintingUploadsAtOnceAndNoMeshIsBuiltOnCreation) {
  // Outside the player loop (as tools use a map) there is no frame to wait for.
  {
    engine::SceneObject* object = engine::SceneObject::Create("Map");
    auto* map = object->AddComponent<vesk::TileMapBehaviour>();
    EXPECT_EQ(object->GetTransform()->ChildCount(), 0);
    // Without a player, adding the component builds nothing, so the chunk has to be asked for
    // before painting.
    map->CreateMesh();
    auto* chunk = dynamic_cast<vesk::TileMeshSingleQuadBehaviour*>(map->ChunkManager().Chunk());
    ASSERT_NE(chunk, nullptr);
    map->PaintTile(1, 0, {0, 0, 1, 1});
    EXPECT_FALSE(chunk->TextureDirty());
    EXPECT_FALSE(chunk->Texture()->HasUnappliedChanges());
    // A total of one means that the paint itself did the upload and that building the chunk did
    // none.
    EXPECT_EQ(chunk->Texture()->UploadCount(), 1);
  }
  // No fixture clears the scene here, and objects left behind would reach later tests.
  engine::SceneManager::Reset();
}

}  // namespace
}  // namespace tilemaptest
