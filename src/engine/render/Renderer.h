#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// Something a camera draws: a mesh in its object's space, with one material
// per sub-mesh. Cameras draw renderers by their material's queue, then
// sorting layer, then order in the layer, then distance (blended ones back to
// front, opaque ones front to back), then the order they were enabled in.
// Only active and enabled renderers draw. Main thread only.
class Renderer : public Behaviour {
 public:
  Renderer() = default;
  Renderer(const Renderer& other);
  ~Renderer() override;

  // Shared: changing one changes it for every renderer that uses it.
  const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  // The first material, or none.
  std::shared_ptr<Material> SharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);

  int SortingLayerId() const { return sortingLayerId_; }
  void SetSortingLayerId(int id) { sortingLayerId_ = id; }
  std::string SortingLayerName() const;
  // Throws std::invalid_argument for a layer name not known.
  void SetSortingLayerName(std::string_view name);
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // The mesh to draw, or nullptr for nothing.
  virtual const Mesh* MeshToDraw() const = 0;
  // A texture drawn instead of the materials' "_MainTex" (a sprite's), or
  // nullptr.
  virtual const Texture2D* MainTextureOverride() const { return nullptr; }
  // The box around the drawn mesh, in world space.
  Bounds WorldBounds() const;

  // Active and enabled renderers, in no particular order.
  static const std::vector<Renderer*>& Enabled();
  // Counts up as renderers are enabled; the last tie-break of the drawing order.
  std::uint64_t EnableSequence() const { return enableSequence_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<std::shared_ptr<Material>> materials_;
  int sortingLayerId_ = 0;
  int sortingOrder_ = 0;
  std::uint64_t enableSequence_ = 0;
  int enabledSlot_ = -1;
};

}  // namespace engine
