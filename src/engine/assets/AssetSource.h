#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/assets/AssetResolver.h"

namespace engine {

// What a loader turns into an asset: the stored bytes of one entry, and the
// resolver for the references its JSON holds (the same bundle, or others
// that are open).
struct AssetSource {
  std::string_view name;
  std::string_view type;
  std::span<const std::uint8_t> bytes;
  AssetResolver& resolver;

  std::string_view Text() const {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }
};

}  // namespace engine
