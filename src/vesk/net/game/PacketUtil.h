#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vesk {

// The scripts' message schemas: the bytes of text assets, from the built-in
// resources or from a bundle.
class PacketUtil {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // The bytes of the built-in text asset at `path`. Throws
  // std::invalid_argument naming the path when there is no such text asset.
  static Bytes GetProtoBytes(std::string_view path);
  // The bytes of every asset of the bundle, in the bundle's order; an asset
  // that is not a text asset gives no bytes. Nothing when the bundle cannot
  // be opened.
  static std::optional<std::vector<Bytes>> GetAllProtoBytes(std::string_view assetBundleName);
};

}  // namespace vesk
