#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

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
    long timeoutSeconds = 0;  // 0: none
  };

  explicit WebTransfer(Request request);
  ~WebTransfer();
  WebTransfer(const WebTransfer&) = delete;
  WebTransfer& operator=(const WebTransfer&) = delete;

  // Loop thread.
  CURL* Handle() const { return easy_; }
  void Finish(CURLcode code);

  // Any thread.
  void RequestCancel() { cancelRequested_.store(true); }
  bool CancelRequested() const { return cancelRequested_.load(); }
  bool Finished() const { return finished_.load(std::memory_order_acquire); }
  float Progress() const { return progress_.load(); }

  // Results, valid once Finished() is true.
  long ResponseCode() const { return status_; }
  const std::string& Error() const { return error_; }
  std::vector<std::uint8_t>& Body() { return body_; }
  std::map<std::string, std::string>& Headers() { return headers_; }

 private:
  static size_t OnHeader(char* data, size_t size, size_t count, void* user);
  static size_t OnBody(char* data, size_t size, size_t count, void* user);
  static int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t,
                        curl_off_t);

  Request request_;
  CURL* easy_;
  curl_slist* headerList_ = nullptr;
  char errorText_[CURL_ERROR_SIZE] = {};
  std::atomic<bool> cancelRequested_{false};
  std::atomic<bool> finished_{false};
  std::atomic<float> progress_{0};
  long status_ = 0;
  std::string statusLine_;
  std::string error_;
  std::vector<std::uint8_t> body_;
  std::map<std::string, std::string> headers_;
};

}  // namespace engine
