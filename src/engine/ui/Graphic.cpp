/*
 * Keeps a graphic's mesh and its screen outline, and answers hit tests against them. The mesh is
 * rebuilt lazily when it is asked for, so setters just mark it dirty. The outline is cached
 * separately, keyed on the transform tree's version and the screen size. A hit test goes through
 * the outline, the canvas groups and then the masks above, and enabling or disabling tells the
 * canvas that its set of graphics has changed.
 */
#include "engine/ui/Graphic.h"

#include "engine/platform/Screen.h"
#include "engine/render/Material.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

// Only settings are copied; the mesh, depth and cached outline start afresh, because they belong
// to the place the original has in its own tree.
Graphic::Graphic(const Graphic& other)
    : Behaviour(other),
      color_(other.color_),
      tint_(other.tint_),
      raycastTarget_(other.raycastTarget_),
      material_(other.material_) {}

void Graphic::SetColor(Color color) {
  if (color == color_) return;
  color_ = color;
  verticesDirty_ = true;
}

const std::shared_ptr<Material>& Graphic::DefaultMaterial() {
  static const std::shared_ptr<Material> material = std::make_shared<Material>("UI/Default");
  return material;
}

const std::shared_ptr<Material>& Graphic::GetMaterial() const {
  return material_ ? material_ : DefaultMaterial();
}

void Graphic::SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

RectTransform* Graphic::GetRectTransform() const {
  return GetSceneObject() ? GetSceneObject()->GetRectTransform() : nullptr;
}

Canvas* Graphic::GetCanvas() const { return GetComponentInParent<Canvas>(); }

const VertexHelper& Graphic::Geometry() {
  const RectTransform* rect = GetRectTransform();
  const Rect now = rect ? rect->GetRect() : Rect{};
  // The rectangle is compared by value, so a resize causes a rebuild without anyone marking the
  // graphic.
  if (verticesDirty_ || !(now == builtRect_) || GeometryStale()) {
    geometry_.Clear();
    if (rect != nullptr) OnPopulateMesh(geometry_);
    builtRect_ = now;
    verticesDirty_ = false;
  }
  return geometry_;
}

void Graphic::OnPopulateMesh(VertexHelper& helper) {
  // Needs a rect transform, which Geometry checks before calling.
  const Rect r = GetRectTransform()->GetRect();
  helper.AddRect({r.x, r.y}, {r.x + r.width, r.y + r.height}, {0, 0}, {1, 1}, color_);
}

bool Graphic::RectContainsScreenPoint(Vector2 screenPoint) const {
  const std::array<Vector2, 4>* quad = ScreenQuad();
  return quad != nullptr && UiGeometry::QuadContains(*quad, screenPoint);
}

const std::array<Vector2, 4>* Graphic::ScreenQuad() const {
  const std::uint64_t version = GetTransform()->TreeVersion();
  const std::uint64_t screenSize = Screen::SizeChanges();
  if (quad_.version == version && quad_.screenSize == screenSize) {
    return quad_.placed ? &quad_.quad : nullptr;
  }
  const RectTransform* rect = GetRectTransform();
  const Canvas* canvas = GetCanvas();
  quad_.placed = rect != nullptr && canvas != nullptr;
  // The version is left unrecorded here, so a graphic without a canvas is looked up again on the
  // next call.
  if (!quad_.placed) return nullptr;
  quad_.quad = UiGeometry::ScreenCorners(*rect, *canvas);
  // A camera's view can change without any transform of this tree moving.
  const Canvas* root = canvas->RootCanvas();
  const bool overlay =
      root->GetRenderMode() != RenderMode::WorldSpace && root->ViewingCamera() == nullptr;
  // Storing 0 makes the next comparison fail, which forces a fresh projection for canvases seen by
  // a camera or placed in the world.
  quad_.version = overlay ? version : 0;
  quad_.screenSize = screenSize;
  return &quad_.quad;
}

bool Graphic::Raycast(Vector2 screenPoint) const {
  if (!RectContainsScreenPoint(screenPoint)) return false;
  const Transform* transform = GetTransform();
  if (!CanvasGroup::GroupBlocksRaycasts(*transform)) return false;
  const Transform* parent = transform->Parent();
  // A canvas on the graphic's own object ends the search at once, so masks above that canvas do
  // not apply.
  if (parent == nullptr || GetSceneObject()->GetComponent<Canvas>() != nullptr) return true;
  // The canvas cannot be null here, because the outline test above fails without one.
  const auto clip = UiGeometry::MaskClip(*parent, *GetCanvas());
  if (clip && !UiGeometry::RectContains(*clip, screenPoint)) return false;
  // An image mask lets hits through only on its own graphic's shape.
  for (const Transform* at = parent; at != nullptr; at = at->Parent()) {
    const SceneObject* object = at->GetSceneObject();
    const Mask* mask = object->GetComponent<Mask>();
    const Graphic* shape = object->GetComponent<Graphic>();
    if (mask && mask->IsActiveAndEnabled() && shape &&
        !shape->RectContainsScreenPoint(screenPoint)) {
      return false;
    }
    // Checked after the mask, so a mask on the canvas object itself still counts while those above
    // it do not.
    if (object->GetComponent<Canvas>() != nullptr) break;
  }
  return true;
}

void Graphic::OnEnable() {
  verticesDirty_ = true;
  if (Canvas* canvas = GetCanvas()) canvas->MarkGraphicsChanged();
}

void Graphic::OnDisable() {
  // Raycasters skip negative depths, so the old place in the drawing order cannot produce hits.
  depth_ = -1;
  if (Canvas* canvas = GetCanvas()) canvas->MarkGraphicsChanged();
}

}  // namespace engine
