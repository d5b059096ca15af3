#pragma once

#include <curl/curl.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/web/curl/WebTransfer.h"

namespace engine {

// The thread that runs every web request's http(s) transfer at once, on one
// libcurl multi handle. It never ends: the process's exit takes it down.
class WebTransferLoop {
 public:
  static WebTransferLoop& Shared();

  void Start(std::shared_ptr<WebTransfer> transfer);
  // Ends the transfer soon; it then finishes with "Request aborted".
  void Cancel(WebTransfer& transfer);

 private:
  WebTransferLoop();
  void Run();
  void AddIncoming();
  void FinishDone();
  void DropCancelled();

  CURLM* multi_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<WebTransfer>> incoming_;
  std::map<CURL*, std::shared_ptr<WebTransfer>> active_;  // loop thread only
  std::thread thread_;
};

}  // namespace engine
