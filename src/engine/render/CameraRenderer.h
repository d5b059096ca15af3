#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Forward.h"

namespace engine {

class Material;
class Mesh;
class Renderer;

// Draws what one camera sees into a target: clears its viewport as the
// camera says, leaves out renderers on layers the camera does not draw and
// those outside its view, sorts the rest and rasterises them. Keeps its
// scratch buffers between frames. Main thread only.
class CameraRenderer {
 public:
  void Render(const Camera& camera, RenderTarget& target);
  // Every active and enabled camera by depth; nothing at all without one.
  void RenderAll(RenderTarget& target);

 private:
  struct DrawItem {
    const Renderer* renderer;
    const Mesh* mesh;
    const Material* material;
    int subMesh;
    Matrix4x4 localToWorld;
    int queue;
    int layerValue;
    int order;
    float distance;
  };

  void Collect(const Camera& camera, const Matrix4x4& worldToClip);
  void Draw(const DrawItem& item, const Matrix4x4& worldToClip, const Rect& viewport,
            const IntRect& clip, RenderTarget& target);

  std::vector<DrawItem> items_;
  std::vector<RasterVertex> vertices_;
  Rasterizer rasterizer_;
};

}  // namespace engine
