#pragma once

#include <ctime>

namespace vesk::pack {

// The modification time of every packed entry (2000-01-01 12:00 UTC, a zip
// date in every time zone), so packing the same content twice gives the
// same bytes.
class FixedTimeStamp {
 public:
  static constexpr std::time_t kValue = 946728000;
};

}  // namespace vesk::pack
