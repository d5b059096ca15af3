/*
 * Turns a camera's view of the enabled renderers into triangles in a target. Render finds the
 * camera's pixel rectangle, clears it as the camera asks, and has Collect fill items_ with one
 * entry per visible sub-mesh. The entries are sorted into drawing order, and Draw takes each
 * through clip space to the rasteriser. items_ and vertices_ are scratch space refilled on each
 * use, so one CameraRenderer handles one camera at a time.
 */
#include "engine/render/CameraRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/TransformMatrix.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Rounds the edges, not the size, so viewports that share an edge meet exactly. Two halves of a
// 101 pixel width meet at 50.5, which rounds to 51 for both: columns 0 to 50 and 51 to 100. Parts
// beyond the target are cut off.
IntRect ViewportPixels(const Camera& camera, const RenderTarget& target) {
  const Rect pixels = camera.PixelRect(target.Width(), target.Height());
  const int left = static_cast<int>(std::lround(pixels.x));
  const int bottom = static_cast<int>(std::lround(pixels.y));
  const int right = static_cast<int>(std::lround(pixels.x + pixels.width));
  const int top = static_cast<int>(std::lround(pixels.y + pixels.height));
  return IntRect{left, bottom, right - left, top - bottom}.Intersect(target.Area());
}

// Whether the box lies wholly outside one side of the view volume.
bool OutsideView(const Bounds& bounds, const Matrix4x4& worldToClip) {
  const Vector3 low = bounds.Min();
  const Vector3 high = bounds.Max();
  // One bit for each of the six sides. A bit survives only if all eight corners are outside that
  // same side, so a box whose corners are outside different sides is kept, even if none of it
  // turns out to be visible.
  unsigned outsideAll = 0x3f;
  // The bits of the corner number pick low or high per axis: corner 5 is high x, low y, high z.
  for (int corner = 0; corner < 8; ++corner) {
    const Vector4 p =
        worldToClip * Vector4{corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y,
                              corner & 4 ? high.z : low.z, 1};
    unsigned code = 0;
    if (p.x < -p.w) code |= 1;
    if (p.x > p.w) code |= 2;
    if (p.y < -p.w) code |= 4;
    if (p.y > p.w) code |= 8;
    if (p.z < -p.w) code |= 16;
    if (p.z > p.w) code |= 32;
    outsideAll &= code;
  }
  return outsideAll != 0;
}

// The first key that differs decides. The renderer's enable sequence and the sub-mesh number come
// last to settle ties, because std::sort does not keep equal items in their earlier order and they
// could otherwise swap between frames.
bool DrawsBefore(const auto& a, const auto& b) {
  if (a.queue != b.queue) return a.queue < b.queue;
  if (a.layerValue != b.layerValue) return a.layerValue < b.layerValue;
  if (a.order != b.order) return a.order < b.order;
  if (a.distance != b.distance) {
    // Blended things far to near, so nearer ones blend over; opaque ones
    // near to far.
    const bool blended = a.queue >= ShaderProgram::kTransparentQueue;
    return blended ? a.distance > b.distance : a.distance < b.distance;
  }
  if (a.renderer != b.renderer) return a.renderer->EnableSequence() < b.renderer->EnableSequence();
  return a.subMesh < b.subMesh;
}

// An override wins over the material's own texture, but only if the program uses a texture at all.
// With nothing to sample, the default RasterTexture is returned.
RasterTexture TextureOf(const Material& material, const Texture2D* override) {
  RasterTexture texture;
  if (!material.Program().usesTexture) return texture;
  const Texture2D* main = override != nullptr ? override : material.MainTexture().Get();
  if (main == nullptr) return texture;
  texture.pixels = main->UploadedPixels();
  texture.width = main->Width();
  texture.height = main->Height();
  texture.filter = main->GetFilterMode();
  texture.wrap = main->GetWrapMode();
  return texture;
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

void CameraRenderer::RenderAll(RenderTarget& target) {
  if (!Camera::AnyCamera()) return;
  for (const Camera* camera : Camera::AllCameras()) Render(*camera, target);
}

void CameraRenderer::Render(const Camera& camera, RenderTarget& target) {
  const IntRect viewport = ViewportPixels(camera, target);
  // Leaving here also keeps the aspect ratio below from dividing by a zero height.
  if (viewport.Empty()) return;
  switch (camera.ClearFlags()) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
      target.Clear(Color32::From(camera.BackgroundColor()), viewport);
      target.ClearDepth(viewport);
      break;
    // Colours stay, so this camera draws on top of what the target already holds, whatever the
    // depth there was.
    case CameraClearFlags::Depth:
      target.ClearDepth(viewport);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  const float aspect = static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
  const Matrix4x4 worldToClip = camera.ProjectionMatrix(aspect) * camera.WorldToCameraMatrix();
  Collect(camera, worldToClip);
  std::sort(items_.begin(), items_.end(),
            [](const DrawItem& a, const DrawItem& b) { return DrawsBefore(a, b); });
  const Rect viewportRect{static_cast<float>(viewport.x), static_cast<float>(viewport.y),
                          static_cast<float>(viewport.width), static_cast<float>(viewport.height)};
  for (const DrawItem& item : items_) Draw(item, worldToClip, viewportRect, viewport, target);
}

void CameraRenderer::Collect(const Camera& camera, const Matrix4x4& worldToClip) {
  items_.clear();
  const Matrix4x4 worldToCamera = camera.WorldToCameraMatrix();
  for (const Renderer* renderer : Renderer::Enabled()) {
    const SceneObject* object = renderer->GetSceneObject();
    if (object == nullptr || !camera.DrawsLayer(object->Layer())) continue;
    const Mesh* mesh = renderer->MeshToDraw();
    if (mesh == nullptr || mesh->VertexCount() == 0) continue;
    const Matrix4x4 localToWorld = TransformMatrix::LocalToWorld(*renderer->GetTransform());
    const Bounds bounds = renderer->WorldBounds();
    // The box covers the whole renderer, so its sub-meshes are kept or dropped together.
    if (OutsideView(bounds, worldToClip)) continue;
    const float distance = worldToCamera.MultiplyPoint3x4(bounds.center).z;
    const auto& materials = renderer->SharedMaterials();
    // Sub-meshes and materials pair up by index and the surplus of either is ignored: 3 sub-meshes
    // with 2 materials draw the first 2.
    const int count = std::min(mesh->SubMeshCount(), static_cast<int>(materials.size()));
    for (int subMesh = 0; subMesh < count; ++subMesh) {
      const Material* material = materials[static_cast<std::size_t>(subMesh)].get();
      if (material == nullptr || material->IsDestroyed()) continue;
      // The values follow the field order of DrawItem, so a new field must be added at the same
      // place in both. The pointers are not owned and are used only until this Render call ends.
      items_.push_back({renderer, mesh, material, subMesh, localToWorld, material->RenderQueue(),
                        SortingLayer::LayerValue(renderer->SortingLayerId()),
                        renderer->SortingOrder(), distance});
    }
  }
}

void CameraRenderer::Draw(const DrawItem& item, const Matrix4x4& worldToClip, const Rect& viewport,
                          const IntRect& clip, RenderTarget& target) {
  const Mesh& mesh = *item.mesh;
  const Material& material = *item.material;
  const ShaderProgram& program = material.Program();
  // The mesh's whole vertex list is transformed for each item, because the indices of any sub-mesh
  // count from the mesh's first vertex.
  const Matrix4x4 localToClip = worldToClip * item.localToWorld;
  const auto& positions = mesh.Vertices();
  const auto& uv = mesh.Uv();
  const auto& colors = mesh.Colors();
  // Mesh::SetVertices can leave these arrays at an older length. A length that does not match
  // counts as absent, which keeps the loop below from reading past the end.
  const bool hasUv = uv.size() == positions.size();
  const bool hasColors = program.usesVertexColor && colors.size() == positions.size();
  const Color tint = program.usesTint ? material.GetColor() : Color{1, 1, 1, 1};
  vertices_.resize(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const Vector3& p = positions[i];
    vertices_[i].position = localToClip * Vector4{p.x, p.y, p.z, 1};
    vertices_[i].uv = hasUv ? uv[i] : Vector2{};
    vertices_[i].color = hasColors ? Multiply(colors[i], tint) : tint;
  }
  RasterState state;
  state.viewport = viewport;
  state.clip = clip;
  state.blend = program.blend;
  state.cull = program.cull;
  state.depthTest = program.depthTest;
  state.depthWrite = program.depthWrite;
  state.texture = TextureOf(material, item.renderer->MainTextureOverride());
  if (program.usesEffect) {
    // The range is checked before the cast, so a value with no matching effect draws plainly: 2
    // gives Dark, 7 gives None.
    const int effect = material.GetInt(Material::kEffectType);
    state.effect =
        effect >= 1 && effect <= 3 ? static_cast<ColorEffect>(effect) : ColorEffect::None;
  }
  rasterizer_.DrawTriangles(target, state, vertices_, mesh.Triangles(item.subMesh));
}

}  // namespace engine
