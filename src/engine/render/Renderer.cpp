/*
 * Keeps the list of enabled renderers shared by the whole program, plus each renderer's materials,
 * sorting keys and world bounds. OnEnable appends a renderer and records its index in
 * enabledSlot_; OnDisable uses that index to leave without a search, so the index must be updated
 * whenever an entry moves. The mesh comes from the subclass through MeshToDraw, which WorldBounds
 * asks again on each call.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/render/SortingLayer.h"
#include "engine/render/TransformMatrix.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

std::vector<Renderer*>& EnabledRenderers() {
  // Allocated and not deleted, so a renderer destroyed during program exit can still take itself
  // off the list.
  static auto* renderers = new std::vector<Renderer*>();
  return *renderers;
}

std::uint64_t NextSequence() {
  static std::uint64_t next = 0;
  return ++next;
}

}  // namespace

// The copy points to the same materials. Its slot and sequence keep their defaults, so it is not
// listed until its own OnEnable runs.
Renderer::Renderer(const Renderer& other)
    : Behaviour(other),
      materials_(other.materials_),
      sortingLayerId_(other.sortingLayerId_),
      sortingOrder_(other.sortingOrder_) {}

Renderer::~Renderer() {
  // Without this the list would keep a dangling pointer to a renderer freed while enabled.
  if (enabledSlot_ >= 0) OnDisable();
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
}

std::shared_ptr<Material> Renderer::SharedMaterial() const {
  return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
  } else {
    materials_.front() = std::move(material);
  }
}

std::string Renderer::SortingLayerName() const { return SortingLayer::IdToName(sortingLayerId_); }

void Renderer::SetSortingLayerName(std::string_view name) {
  const int id = SortingLayer::NameToId(name);
  if (id < 0) throw std::invalid_argument("No sorting layer named '" + std::string(name) + "'");
  sortingLayerId_ = id;
}

Bounds Renderer::WorldBounds() const {
  const Mesh* mesh = MeshToDraw();
  const Transform* transform = GetTransform();
  if (mesh == nullptr || transform == nullptr) return {};
  const Matrix4x4 toWorld = TransformMatrix::LocalToWorld(*transform);
  const Vector3 low = mesh->GetBounds().Min();
  const Vector3 high = mesh->GetBounds().Max();
  Bounds bounds{toWorld.MultiplyPoint3x4(low), {}};
  // The bits of corner choose high or low per axis: 5 (binary 101) gives high.x, low.y, high.z.
  // Corner 0 already seeded the box. All eight are needed because a rotation can make any of them
  // the outermost.
  for (int corner = 1; corner < 8; ++corner) {
    bounds.Encapsulate(toWorld.MultiplyPoint3x4(
        {corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z}));
  }
  return bounds;
}

const std::vector<Renderer*>& Renderer::Enabled() { return EnabledRenderers(); }

// The list is unordered, so leaving it is a swap with the last entry.
void Renderer::OnEnable() {
  auto& renderers = EnabledRenderers();
  enableSequence_ = NextSequence();
  enabledSlot_ = static_cast<int>(renderers.size());
  renderers.push_back(this);
}

void Renderer::OnDisable() {
  auto& renderers = EnabledRenderers();
  if (enabledSlot_ < 0) return;
  // With three entries, removing slot 0 moves the renderer from slot 2 there and tells it so. When
  // this renderer is itself the last, both writes change nothing, so its slot must be set to -1
  // after them.
  Renderer* last = renderers.back();
  renderers[static_cast<std::size_t>(enabledSlot_)] = last;
  last->enabledSlot_ = enabledSlot_;
  renderers.pop_back();
  enabledSlot_ = -1;
}

}  // namespace engine
