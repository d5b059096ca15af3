#pragma once

#include <cstdint>

namespace vesk::UI {

// How a dialog was closed: the pressed button, or OK when another dialog
// took its place.
enum class DialogState : std::int32_t { OK = 0, CANCEL = 1, CLOSE = 2 };

}  // namespace vesk::UI
