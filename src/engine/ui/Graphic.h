#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Canvas;
class Material;
class RectTransform;
class Texture2D;

// Something a canvas draws in its rect transform: geometry built by
// OnPopulateMesh, tinted by the colour, drawn with a material ("UI/Default"
// unless given another). Graphics that are raycast targets receive pointer
// hits inside their rectangle. Main thread only.
class Graphic : public Behaviour {
 public:
  Graphic() = default;
  Graphic(const Graphic& other);

  Color GetColor() const { return color_; }
  void SetColor(Color color);
  // A multiplier over the colour applied when drawing, for controls that
  // tint their graphic (a pressed button) without rebuilding geometry.
  Color TintColor() const { return tint_; }
  void SetTintColor(Color tint) { tint_ = tint; }
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool target) { raycastTarget_ = target; }
  // The material to draw with; the shared default until one is set.
  const std::shared_ptr<Material>& GetMaterial() const;
  void SetMaterial(std::shared_ptr<Material> material);
  static const std::shared_ptr<Material>& DefaultMaterial();
  // The texture drawn instead of the material's, or nullptr.
  virtual const Texture2D* MainTexture() const { return nullptr; }

  RectTransform* GetRectTransform() const;
  // The nearest canvas above, or nullptr.
  Canvas* GetCanvas() const;
  // Place in its canvas' drawing order, -1 before the canvas has counted it.
  int Depth() const { return depth_; }

  // The geometry, rebuilt when marked or when the rectangle changed.
  const VertexHelper& Geometry();
  void SetVerticesDirty() { verticesDirty_ = true; }
  // Whether a screen point falls on this graphic, inside every mask above
  // it and not under a canvas group that lets hits through.
  virtual bool Raycast(Vector2 screenPoint) const;
  // The rectangle alone, as its canvas shows it on the screen.
  bool RectContainsScreenPoint(Vector2 screenPoint) const;
  // Where the rectangle lands on the screen, or nullptr without a canvas.
  // On a screen overlay it is kept until something in its transform tree or
  // the screen size changes, so hit tests over many graphics skip the walks
  // up the hierarchy; under a camera it is recomputed each time.
  const std::array<Vector2, 4>* ScreenQuad() const;

 protected:
  // Builds the geometry in the rect transform's space. The base fills the rect.
  virtual void OnPopulateMesh(VertexHelper& helper);
  // Whether the geometry went out of date on its own (a font atlas rebuilt).
  virtual bool GeometryStale() const { return false; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Canvas;

  Color color_{1, 1, 1, 1};
  Color tint_{1, 1, 1, 1};
  bool raycastTarget_ = true;
  std::shared_ptr<Material> material_;
  VertexHelper geometry_;
  Rect builtRect_{0, 0, -1, -1};
  bool verticesDirty_ = true;
  int depth_ = -1;
  // The screen quad as of these values; version 0 is never current.
  struct QuadCache {
    std::uint64_t version = 0;
    std::uint64_t screenSize = 0;
    bool placed = false;  // has a rect transform and a canvas
    std::array<Vector2, 4> quad{};
  };
  mutable QuadCache quad_;
};

}  // namespace engine
