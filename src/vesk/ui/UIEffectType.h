#pragma once

#include <cstdint>

namespace vesk {

// The looks a UIButton gives its image (the "_type" of its material).
enum class UIEffectType : std::int32_t { None = 0, Light = 1, Dark = 2, Gray = 3 };

}  // namespace vesk
