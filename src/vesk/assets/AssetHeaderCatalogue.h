#pragma once

#include <vector>

#include "vesk/assets/AssetHeader.h"
#include "vesk/assets/DepHeader.h"
#include "vesk/assets/FileHeader.h"
#include "vesk/assets/TypeHeader.h"

namespace vesk {

// A whole asset header file: the records nested as their counts nest them.
// Reading sets each count to the number of records nested under it; writing
// takes the counts from the nesting, whatever the count fields hold.
struct AssetHeaderCatalogue {
  struct Asset {
    AssetHeader header;
    std::vector<DepHeader> deps;
    bool operator==(const Asset&) const = default;
  };
  struct Type {
    TypeHeader header;
    std::vector<Asset> assets;
    bool operator==(const Type&) const = default;
  };

  FileHeader header;
  std::vector<Type> types;

  bool operator==(const AssetHeaderCatalogue&) const = default;
};

}  // namespace vesk
