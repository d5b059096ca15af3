#pragma once

#include "engine/scene/Behaviour.h"

namespace engine {

// Clips everything below it to its rectangle, for drawing and for hits.
class RectMask2D final : public Behaviour {};

}  // namespace engine
