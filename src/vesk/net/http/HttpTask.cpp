#include "vesk/net/http/HttpTask.h"

namespace vesk {

HttpTask::HttpTask(std::string szURL, std::string szPath, std::string md5, EHttpFileType fileType,
                   float nTimeout)
    : _url(std::move(szURL)),
      _relaPath(std::move(szPath)),
      _md5(std::move(md5)),
      _timeout(nTimeout),
      _type(fileType) {
  if (nTimeout == 0) {
    if (fileType == HFT_APK) {
      _timeout = APK_TIMEOUT;
    } else if (fileType == HFT_SIMPLE) {
      _timeout = SIMPLE_TIMEOUT;
    }
  }
}

}  // namespace vesk
