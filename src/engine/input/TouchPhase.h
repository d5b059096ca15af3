#pragma once

namespace engine {

// What a finger did since the last frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

}  // namespace engine
