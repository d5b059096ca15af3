/*
 * Keeps a list of enabled raycasters and gathers their hits for a screen point. Each one asks the
 * graphics of its canvas in turn, and the combined hits are then sorted, nearest first. Enabling
 * and disabling maintain the list, which holds plain pointers it does not own.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

std::vector<GraphicRaycaster*>& EnabledRaycasters() {
  static std::vector<GraphicRaycaster*> raycasters;
  return raycasters;
}

}  // namespace

// Erasing again after OnDisable does no harm, and it keeps a dangling pointer out of the list.
GraphicRaycaster::~GraphicRaycaster() { std::erase(EnabledRaycasters(), this); }

void GraphicRaycaster::OnEnable() { EnabledRaycasters().push_back(this); }

void GraphicRaycaster::OnDisable() { std::erase(EnabledRaycasters(), this); }

const std::vector<GraphicRaycaster*>& GraphicRaycaster::Enabled() { return EnabledRaycasters(); }

void GraphicRaycaster::Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) const {
  Canvas* canvas = GetComponent<Canvas>();
  if (canvas == nullptr || !canvas->IsActiveAndEnabled()) return;
  const Canvas* root = canvas->RootCanvas();
  const bool overlay = root->ViewingCamera() == nullptr;
  for (Graphic* graphic : canvas->GraphicsInOrder()) {
    if (!graphic->RaycastTarget() || graphic->Depth() < 0) continue;
    if (!graphic->Raycast(screenPoint)) continue;
    RaycastResult hit;
    hit.gameObject = graphic->GetSceneObject();
    hit.graphic = graphic;
    hit.sortingOrder = root->SortingOrder();
    hit.depth = graphic->Depth();
    hit.overlay = overlay;
    hit.screenPosition = screenPoint;
    results.push_back(hit);
  }
}

void GraphicRaycaster::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) {
  results.clear();
  // Walks a copy, so a change to the list during a raycast cannot invalidate the loop.
  for (const GraphicRaycaster* raycaster : std::vector(EnabledRaycasters())) {
    raycaster->Raycast(screenPoint, results);
  }
  // Hits that compare equal stay in the order they were gathered.
  std::stable_sort(results.begin(), results.end(), RaycastResult::NearerFirst);
}

}  // namespace engine
