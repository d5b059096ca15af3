#pragma once

namespace engine {

// Something that sets rect transform sizes: its own (a size fitter) or its
// children's (a layout group). Called parents first, width before height.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

}  // namespace engine
