/*
 * Builds the download list in one pass over the server's entries, comparing MD5s by name and
 * adding up the sizes of those needed.
 */
#include "vesk/startup/flow/UpdatePlan.h"

namespace vesk {
namespace {

bool Needed(const AssetConfig& entry, const AssetConfigMap& streaming,
            const AssetConfigMap& local) {
  // An installed copy decides alone: with MD5 "a1" installed and "b2" both packaged and on the
  // server, the file is still downloaded.
  if (const AssetConfig* installed = local.Find(entry.AssetName)) {
    return installed->AssetMd5 != entry.AssetMd5;
  }
  if (const AssetConfig* packaged = streaming.Find(entry.AssetName)) {
    return packaged->AssetMd5 != entry.AssetMd5;
  }
  return true;
}

}  // namespace

UpdatePlan UpdatePlan::CheckResPatch(const AssetConfigMap& streaming, const AssetConfigMap& local,
                                     const AssetConfigMap& server) {
  UpdatePlan plan;
  for (const AssetConfig& entry : server) {
    if (!Needed(entry, streaming, local)) continue;
    plan.needDownLoadList.push_back(entry);
    plan.totalBytes += entry.AssetSize;
  }
  return plan;
}

}  // namespace vesk
