#pragma once

#include "engine/assets/Sprite.h"
#include "engine/scene/Ref.h"

namespace engine {

// The sprites a control's image swaps to by state; an empty one keeps the
// image's own sprite.
struct SpriteState {
  Ref<Sprite> highlightedSprite;
  Ref<Sprite> pressedSprite;
  Ref<Sprite> disabledSprite;
};

}  // namespace engine
