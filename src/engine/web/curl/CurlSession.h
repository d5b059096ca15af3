#pragma once

#include <curl/curl.h>

#include "engine/web/HttpClient.h"
#include "engine/web/HttpTimeoutWatch.h"
#include "engine/web/curl/CurlEasy.h"

namespace engine {

// HttpClient's transfers: one easy handle on a multi handle of its own, so
// connections stay alive between requests, driven on the calling thread.
class CurlSession {
 public:
  CurlSession();
  ~CurlSession();
  CurlSession(const CurlSession&) = delete;
  CurlSession& operator=(const CurlSession&) = delete;

  HttpTransferResult Perform(const HttpRequest& request, const HttpTransferHooks& hooks);

 private:
  void Prepare(const HttpRequest& request, const HttpTransferHooks& hooks, HttpTimeoutWatch& watch);
  // Runs the transfer to its end code; `overdue` tells why it was ended for
  // taking too long.
  CURLcode Drive(const HttpTransferHooks& hooks, HttpTimeoutWatch& watch, std::string& overdue);
  // Hands the head to its hook once, before the first body byte.
  bool DeliverHead(const HttpTransferHooks& hooks);

  CURLM* multi_;
  CurlEasy easy_;
  HttpTransferResult result_;
  bool idleAborted_ = false;
};

}  // namespace engine
