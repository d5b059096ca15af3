#pragma once

#include "engine/ui/ILayoutController.h"

namespace engine {

// A controller that sets its own rect transform's size (a size fitter): on
// each object it runs before the controllers that place the children.
class ILayoutSelfController : public ILayoutController {};

}  // namespace engine
