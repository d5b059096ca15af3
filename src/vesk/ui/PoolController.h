#pragma once

#include <cstdint>

#include "engine/scene/Behaviour.h"

namespace vesk {

// On every object the object pool hands out: the pool key of its template,
// and the layer it had when it was parked.
class PoolController : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "PoolController";

  std::int32_t key = 0;
  std::int32_t layer = 0;
};

}  // namespace vesk
