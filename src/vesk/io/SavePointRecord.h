#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

// The record of start-up points the telemetry endpoint has accepted: a JSON
// object in stored settings with the device's "uuid" and one member per
// point (its number in decimal, value 1).
class SavePointRecord {
 public:
  static constexpr std::string_view kStoredKey = "server_point_data";

  // The stored record with this point added, or "" when it is already in
  // it. A stored text that is not a JSON object counts as no record (with
  // a warning); it stays stored until a new record replaces it.
  static std::string WithPoint(std::int32_t point);
  // Adds the point to the record as stored now, so reports answered in any
  // order each keep their point.
  static void Record(std::int32_t point);
};

}  // namespace vesk
