/*
 * Draws a map as one quad and keeps the tiles as texels in a texture this behaviour owns; the
 * material only refers to it. SetSettings rebuilds the mesh through the base class, then replaces
 * the texture and carries over old texels where the resolution allows. The SetTile overloads all
 * end in the Color32 one, which writes a block of texels and calls Painted. Painted either uploads
 * at once or raises textureDirty_ for LateUpdate. Whatever replaces texture_ must also point the
 * material at the new one.
 */
#include "vesk/tilemap/TileMeshSingleQuadBehaviour.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/core/Console.h"
#include "engine/scene/Player.h"

namespace vesk {
namespace {

// Widened before multiplying, so 65536 tiles of 65536 texels give 4294967296 and fail the size
// check instead of overflowing an int.
std::int64_t TextureSide(int tiles, int resolution) {
  return static_cast<std::int64_t>(tiles) * static_cast<std::int64_t>(resolution);
}

}  // namespace

// The dirty flag comes along with the texels, so painting still waiting in the original is
// uploaded by the copy's own LateUpdate.
TileMeshSingleQuadBehaviour::TileMeshSingleQuadBehaviour(const TileMeshSingleQuadBehaviour& other)
    : TileMeshBehaviour(other),
      texture_(other.texture_ ? CopyTexture(*other.texture_) : nullptr),
      textureDirty_(other.textureDirty_) {}

// Drawing sees what it saw of the original, and the texels painted since
// wait for the copy's own upload.
std::unique_ptr<engine::Texture2D> TileMeshSingleQuadBehaviour::CopyTexture(
    const engine::Texture2D& original) {
  const int width = original.Width();
  const int height = original.Height();
  auto copy =
      std::make_unique<engine::Texture2D>(original.Name(), width, height, original.Format());
  copy->SetFilterMode(original.GetFilterMode());
  copy->SetWrapMode(original.GetWrapMode());
  // Four bytes a texel, in the order of Color32's fields. These are the texels last uploaded,
  // which differ from GetPixels32 while painting is pending.
  const std::uint8_t* uploaded = original.UploadedPixels();
  std::vector<engine::Color32> seen(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    seen[i] = {uploaded[4 * i], uploaded[4 * i + 1], uploaded[4 * i + 2], uploaded[4 * i + 3]};
  }
  copy->SetPixels32(0, 0, width, height, seen);
  copy->Apply();
  // Must come after Apply: written earlier, the pending texels would be uploaded with the rest and
  // show before the original's do.
  if (original.HasUnappliedChanges()) {
    copy->SetPixels32(0, 0, width, height, original.GetPixels32(0, 0, width, height));
  }
  return copy;
}

void TileMeshSingleQuadBehaviour::OnCloned(const engine::CloneMap& map) {
  TileMeshBehaviour::OnCloned(map);
  // The texture was duplicated in the constructor, but the material has not been told of it.
  // Without this, the copy would paint into a texture its material does not draw.
  if (texture_) SetMaterialTexture(texture_.get());
}

void TileMeshSingleQuadBehaviour::CheckSettings(const TileMeshSettings& settings) {
  // Runs first to rule out negatives: -2 tiles of -16 texels would otherwise multiply to a
  // valid-looking side of 32.
  TileMeshBehaviour::CheckSettings(settings);
  const std::int64_t width = TextureSide(settings.TilesX(), settings.TileResolution());
  const std::int64_t height = TextureSide(settings.TilesY(), settings.TileResolution());
  // Zero tiles or a zero resolution pass the base check but fail here, as a texture needs at least
  // one texel a side.
  if (width < 1 || height < 1 || width > engine::Texture2D::kMaxSize ||
      height > engine::Texture2D::kMaxSize) {
    throw std::invalid_argument("A single-quad map of " + std::to_string(settings.TilesX()) +
                                " x " + std::to_string(settings.TilesY()) + " tiles of " +
                                std::to_string(settings.TileResolution()) +
                                " texels needs a texture of " + std::to_string(width) + " x " +
                                std::to_string(height) + " texels; textures take 1 to " +
                                std::to_string(engine::Texture2D::kMaxSize) + " a side");
  }
  if (!engine::IsSupportedTextureFormat(settings.TextureFormat())) {
    throw std::invalid_argument("Texture format " +
                                engine::TextureFormatText(settings.TextureFormat()) +
                                " is not supported");
  }
}

void TileMeshSingleQuadBehaviour::SetSettings(const TileMeshSettings* value) {
  if (value == nullptr) throw std::invalid_argument(NullValueMessage("value"));
  // The base class would return early for equal settings too, but CreateTexture below would still
  // run and replace the texture for nothing.
  if (Settings() && *Settings() == *value) return;
  Check(*value);
  // Worked out before the base call, which overwrites the old resolution. Texels of another
  // resolution would no longer line up with the tiles. The first settings also give true, but then
  // there is no texture to copy from.
  const bool keepData = !Settings() || Settings()->TileResolution() == value->TileResolution();
  TileMeshBehaviour::SetSettings(value);
  CreateTexture(keepData);
}

// The texture coordinates run from 0 to 1 over the whole quad, so the texture's tile blocks fall
// on the tiles: 4 x 2 tiles of size 0.5 make a quad of 2 x 1 units, each tile showing a quarter of
// the width and half of the height.
std::shared_ptr<engine::Mesh> TileMeshSingleQuadBehaviour::CreateMesh() {
  const TileMeshSettings& settings = *Settings();
  const float width = settings.TileSize() * static_cast<float>(settings.TilesX());
  const float height = settings.TileSize() * static_cast<float>(settings.TilesY());
  auto mesh = std::make_shared<engine::Mesh>("TileMapMesh");
  mesh->SetVertices({{0, 0, 0}, {width, 0, 0}, {0, height, 0}, {width, height, 0}});
  mesh->SetNormals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
  mesh->SetUv({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
  mesh->SetTriangles({0, 2, 3, 0, 3, 1});
  return mesh;
}

// Expects settings that passed CheckSettings, which keeps the int products below within the
// texture size limit.
void TileMeshSingleQuadBehaviour::CreateTexture(bool keepData) {
  const TileMeshSettings& settings = *Settings();
  auto texture = std::make_unique<engine::Texture2D>(
      "TileMapTexture", settings.TilesX() * settings.TileResolution(),
      settings.TilesY() * settings.TileResolution(), settings.TextureFormat());
  texture->SetFilterMode(settings.TextureFilterMode());
  texture->SetWrapMode(engine::TextureWrapMode::Clamp);
  if (texture_ && keepData) {
    // Keeps the part both textures cover: going from 4 x 4 to 6 x 2 tiles of 16 texels, 64 x 64
    // becomes 96 x 32 and the lower-left 64 x 32 survives.
    const int width = std::min(texture_->Width(), texture->Width());
    const int height = std::min(texture_->Height(), texture->Height());
    texture->SetPixels32(0, 0, width, height, texture_->GetPixels32(0, 0, width, height));
    texture->Apply();
  }
  texture_ = std::move(texture);
  // The copy above took pending texels along and uploaded them, so nothing is left for LateUpdate.
  textureDirty_ = false;
  // The assignment to texture_ freed the old texture, so the material has to be given the new one.
  SetMaterialTexture(texture_.get());
}

void TileMeshSingleQuadBehaviour::SetTile(int x, int y, engine::Ref<engine::Sprite> sprite) {
  if (!sprite) throw std::invalid_argument(NullValueMessage("sprite"));
  const engine::Ref<engine::Texture2D>& source = sprite->Texture();
  if (!source) {
    throw std::invalid_argument("The texture of the sprite '" + sprite->Name() + "' is gone");
  }
  const engine::Rect rect = sprite->TextureRect();
  const int resolution = Settings() ? Settings()->TileResolution() : 0;
  // Fractions are cut off, so a width of 16.5 counts as 16. Before any settings the resolution is
  // 0, and an ordinary sprite is refused for its size.
  const auto width = static_cast<int>(rect.width);
  const auto height = static_cast<int>(rect.height);
  if (width != resolution || height != resolution) {
    throw std::invalid_argument("The sprite '" + sprite->Name() + "' is " + std::to_string(width) +
                                " x " + std::to_string(height) + " texels; the map's tiles take " +
                                std::to_string(resolution) + " x " + std::to_string(resolution));
  }
  SetTile(x, y,
          source->GetPixels32(static_cast<int>(rect.x), static_cast<int>(rect.y), width, height));
}

void TileMeshSingleQuadBehaviour::SetTile(int x, int y, std::span<const engine::Color> colors) {
  std::vector<engine::Color32> colors32(colors.size());
  std::transform(colors.begin(), colors.end(), colors32.begin(), &engine::Color32::From);
  SetTile(x, y, std::span<const engine::Color32>(colors32));
}

void TileMeshSingleQuadBehaviour::SetTile(int x, int y, engine::Color color) {
  const int resolution = Settings() ? Settings()->TileResolution() : 0;
  const std::vector<engine::Color32> block(static_cast<std::size_t>(resolution) * resolution,
                                           engine::Color32::From(color));
  SetTile(x, y, std::span<const engine::Color32>(block));
}

void TileMeshSingleQuadBehaviour::SetTile(int x, int y, std::span<const engine::Color32> colors) {
  // Logged rather than thrown, unlike the errors below. It comes before CheckTile, so a chunk
  // without settings ends here quietly.
  if (!texture_) {
    engine::Console::Error("Texture has not been created");
    return;
  }
  CheckTile(x, y);
  const int resolution = Settings()->TileResolution();
  if (colors.size() < static_cast<std::size_t>(resolution) * resolution) {
    throw std::invalid_argument("A tile takes " + std::to_string(resolution * resolution) +
                                " colours, not " + std::to_string(colors.size()));
  }
  // Tile coordinates become the block's lower-left texel: at 16 texels, tile (3, 2) starts at (48,
  // 32) and takes 256 colours.
  texture_->SetPixels32(x * resolution, y * resolution, resolution, resolution, colors);
  Painted();
}

// Outside a running player nothing would upload later, so it happens now.
void TileMeshSingleQuadBehaviour::Painted() {
  if (engine::Player::Current() == nullptr) {
    texture_->Apply();
  } else {
    textureDirty_ = true;
  }
}

// Uploads a frame's painting in one go: ten tiles set during the updates cost one Apply, and a
// frame without painting costs none.
void TileMeshSingleQuadBehaviour::LateUpdate() {
  if (!textureDirty_) return;
  texture_->Apply();
  textureDirty_ = false;
}

void TileMeshSingleQuadBehaviour::OnDestroy() {
  // The base class takes the texture off the material first, so the material never refers to a
  // texture already freed below.
  TileMeshBehaviour::OnDestroy();
  texture_.reset();
}

}  // namespace vesk
