/*
 * Offers a test check that slots keep at least one free cell between them.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "vesk/world/Vector2Int.h"

namespace vesktest {

// No two slots touch, not even diagonally.
inline void ExpectNoSlotsTouch(const std::vector<vesk::Vector2Int>& slots) {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    for (std::size_t j = i + 1; j < slots.size(); ++j) {
      const vesk::Vector2Int d = slots[i] - slots[j];
      // Slots (2, 2) and (3, 3) fail, (2, 2) and (4, 2) pass; two equal slots fail too.
      EXPECT_TRUE(std::abs(d.x) > 1 || std::abs(d.y) > 1)
          << slots[i].ToString() << " touches " << slots[j].ToString();
    }
  }
}

}  // namespace vesktest
