#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/web/HttpHeadParser.h"

namespace engine {

// One libcurl easy handle, set up the one way every web transfer of the
// engine uses: http(s) only; redirects followed up to kMaxRedirects, never
// from https down to http; TLS peers and host names verified; the response
// head read by HttpHeadParser. A handle serves one request at a time and can
// be prepared again for the next.
class CurlEasy {
 public:
  static constexpr long kMaxRedirects = 10;

  // Each piece of the response body; false aborts the transfer.
  using BodySink = std::function<bool(std::string_view)>;
  // Fills the buffer with the next bytes of the request body; returns the
  // count, 0 at the end, or a negative value to abort.
  using BodySource = std::function<long(std::span<char>)>;

  // The process-wide libcurl start-up; every handle and multi handle runs it.
  static void InitLibrary();
  // Throws std::runtime_error when libcurl has no handle to give.
  CurlEasy();
  ~CurlEasy();
  CurlEasy(const CurlEasy&) = delete;
  CurlEasy& operator=(const CurlEasy&) = delete;

  CURL* Handle() const { return easy_; }

  // Sets the handle up afresh for one request. Throws std::invalid_argument
  // for a method other than GET, HEAD and POST, and for a header line that
  // holds CR, LF or NUL.
  void Prepare(const std::string& method, const std::string& url,
               const std::vector<std::string>& headers);
  // A POST body, which must outlive the transfer.
  void SetBody(std::string_view body);
  void SetBodySource(BodySource source, std::int64_t length);
  void SetBodySink(BodySink sink) { sink_ = std::move(sink); }
  // Told of every header line and body piece as it arrives, before the sink.
  void SetReceiveObserver(std::function<void()> observer) { observer_ = std::move(observer); }

  const HttpHeadParser& Head() const { return head_; }
  // Whether the connection for the request stands (the request is about to go out).
  bool Connected() const { return connected_; }
  // Whether the transfer ended because a sink or source asked for it.
  bool AbortedByCaller() const { return abortedByCaller_; }
  // Why the transfer ended with this code.
  std::string ErrorText(CURLcode code) const;

 private:
  static size_t OnHeader(char* data, size_t size, size_t count, void* user);
  static size_t OnBody(char* data, size_t size, size_t count, void* user);
  static size_t OnRead(char* buffer, size_t size, size_t count, void* user);
  static int OnConnected(void* user, char*, char*, int, int);
  static std::string RedirectProtocols(std::string_view url);
  void Received();

  CURL* easy_;
  std::string url_;
  curl_slist* headerList_ = nullptr;
  char errorText_[CURL_ERROR_SIZE] = {};
  HttpHeadParser head_;
  BodySink sink_;
  BodySource source_;
  std::function<void()> observer_;
  bool connected_ = false;
  bool abortedByCaller_ = false;
};

}  // namespace engine
