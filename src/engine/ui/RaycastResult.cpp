/*
 * Compares two hits key by key; equal hits give false, as sorting with it requires.
 */
#include "engine/ui/RaycastResult.h"

namespace engine {

bool RaycastResult::NearerFirst(const RaycastResult& a, const RaycastResult& b) {
  if (a.overlay != b.overlay) return a.overlay;
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  return a.depth > b.depth;
}

}  // namespace engine
