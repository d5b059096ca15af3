#pragma once

#include <cstdint>
#include <vector>

#include "vesk/startup/AssetConfig.h"
#include "vesk/startup/flow/AssetConfigMap.h"

namespace vesk {

// Which files of the server's list must be downloaded, and how many bytes
// they are.
struct UpdatePlan {
  std::vector<AssetConfig> needDownLoadList;
  // 64 bits: the sizes of a long list can pass 2 GB together.
  std::int64_t totalBytes = 0;

  // A server entry is needed when the installed list has its name with
  // another MD5, or else when the packaged list has it with another MD5, or
  // else when neither has it. Entries only the installed or packaged list
  // has are left alone. In the server list's order.
  static UpdatePlan CheckResPatch(const AssetConfigMap& streaming, const AssetConfigMap& local,
                                  const AssetConfigMap& server);
};

}  // namespace vesk
