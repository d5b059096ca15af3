#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/web/HttpResponseHead.h"
#include "engine/web/NetworkActivity.h"
#include "engine/web/ResponseBody.h"
#include "engine/web/curl/CurlEasy.h"

namespace engine {

// One http(s) transfer of a web request. The request's thread sets it up and
// reads the results once Finished() is true; the transfer loop's thread runs
// it in between.
class WebTransfer {
 public:
  struct Request {
    std::string method = "GET";  // GET, HEAD or POST
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::vector<std::uint8_t> body;
    std::size_t maxBodyBytes = ResponseBody::kDefaultLimit;
  };

  // Throws std::invalid_argument for a header line that holds CR, LF or NUL.
  explicit WebTransfer(Request request);

  // Loop thread.
  CURL* Handle() const { return easy_.Handle(); }
  void Finish(CURLcode code);

  // Any thread.
  void RequestCancel() { cancelRequested_.store(true); }
  bool CancelRequested() const { return cancelRequested_.load(); }
  bool Finished() const { return finished_.load(std::memory_order_acquire); }
  float Progress() const { return progress_.load(); }

  // Results, valid once Finished() is true.
  const HttpResponseHead& Head() const { return easy_.Head().Head(); }
  const std::string& Error() const { return error_; }
  std::string TakeBody() { return body_.Take(); }

 private:
  bool OnBody(std::string_view piece);

  Request request_;
  CurlEasy easy_;
  ResponseBody body_;
  std::int64_t received_ = 0;
  std::atomic<bool> cancelRequested_{false};
  std::atomic<bool> finished_{false};
  std::atomic<float> progress_{0};
  std::string error_;
  NetworkActivity::Work inFlight_;
};

}  // namespace engine
