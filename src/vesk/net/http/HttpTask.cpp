/*
 * Builds a download task from its parts, replacing a time-out of 0 by the kind's default; zip and
 * unknown kinds keep 0, so no stall limit.
 */
#include "vesk/net/http/HttpTask.h"

namespace vesk {

HttpTask::HttpTask(std::string szURL, std::string szPath, std::string md5, EHttpFileType fileType,
                   float nTimeout)
    : url(std::move(szURL)),
      relaPath(std::move(szPath)),
      md5(std::move(md5)),
      timeout(nTimeout),
      type(fileType) {
  if (nTimeout == 0) {
    if (fileType == HFT_APK) {
      timeout = APK_TIMEOUT;
    } else if (fileType == HFT_SIMPLE) {
      timeout = SIMPLE_TIMEOUT;
    }
  }
}

}  // namespace vesk
