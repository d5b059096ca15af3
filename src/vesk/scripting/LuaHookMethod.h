#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vesk {

// The engine events a bound script table can answer. Each member's name is
// also the name of the table's function that answers it.
enum class LuaHookMethod {
  Start = 0,
  Update = 1,
  PhysicsUpdate = 2,
  AfterUpdate = 3,
  OnEnabled = 4,
  OnDisabled = 5,
  OnDestroyed = 6,
  OnOverlapEnter = 7,
  OnOverlapEnter2D = 8,
  OnOverlapExit = 9,
  OnOverlapExit2D = 10,
  OnContactEnter = 11,
  OnContactEnter2D = 12,
  OnContactStay = 13,
  OnContactExit = 14,
  OnContactExit2D = 15,
  OnClick = 16,
  OnPointerEnter = 17,
  OnPointerDown = 18,
  OnPointerUp = 19,
  OnPointerExit = 20,
  OnRenderImage = 21,
};

inline constexpr std::size_t kLuaHookMethodCount = 22;

// The member names in value order.
inline constexpr std::array<std::string_view, kLuaHookMethodCount> kLuaHookMethodNames = {
    "Start",           "Update",         "PhysicsUpdate",    "AfterUpdate",      "OnEnabled",
    "OnDisabled",      "OnDestroyed",    "OnOverlapEnter",   "OnOverlapEnter2D", "OnOverlapExit",
    "OnOverlapExit2D", "OnContactEnter", "OnContactEnter2D", "OnContactStay",    "OnContactExit",
    "OnContactExit2D", "OnClick",        "OnPointerEnter",   "OnPointerDown",    "OnPointerUp",
    "OnPointerExit",   "OnRenderImage",
};

inline constexpr std::string_view NameOf(LuaHookMethod hook) {
  return kLuaHookMethodNames[static_cast<std::size_t>(hook)];
}

}  // namespace vesk
