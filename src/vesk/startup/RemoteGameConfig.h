#pragma once

#include <string>

namespace vesk {

// The content versions the scripts announce for the package update: the data
// package uses subVersion, the resource package resVersion, the base package
// baseVersion.
struct RemoteGameConfig {
  std::string subVersion = "0";
  std::string resVersion = "0";
  std::string baseVersion = "0";

  bool operator==(const RemoteGameConfig&) const = default;
};

}  // namespace vesk
