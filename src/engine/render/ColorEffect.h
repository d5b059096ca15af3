#pragma once

namespace engine {

// The looks the "UI/Effect" program gives by its "_type" property.
enum class ColorEffect { None = 0, Light = 1, Dark = 2, Gray = 3 };

}  // namespace engine
