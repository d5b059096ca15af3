#pragma once

#include <cstdint>
#include <string_view>

namespace vesk {

// The installed program's version; part of stored-settings keys and of the
// writable asset folder, so it never changes at run time.
struct CurrentBundleVersion {
  static constexpr std::string_view version = "1.0.1";
  static constexpr std::int32_t versionCode = 1001;
};

}  // namespace vesk
