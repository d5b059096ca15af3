/*
 * Looks up the mesh afresh on each call and returns a non-owning pointer, or null when it is
 * missing or destroyed.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshFilter.h"

namespace engine {

const Mesh* MeshRenderer::MeshToDraw() const {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  if (filter == nullptr || !filter->SharedMesh() || filter->SharedMesh()->IsDestroyed()) {
    return nullptr;
  }
  return filter->SharedMesh().get();
}

}  // namespace engine
