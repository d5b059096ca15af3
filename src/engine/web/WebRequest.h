#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/AsyncOperation.h"
#include "engine/web/HttpResponseHead.h"
#include "engine/web/ResponseBody.h"
#include "engine/web/WebForm.h"

namespace engine {

class WebTransfer;

enum class WebRequestMethod { Get, Post, Head };

// An asynchronous GET, POST or HEAD that frame tasks can wait on. http(s)
// addresses go over the network (certificates are verified, redirects are
// followed but never from https to http); "file://" and "jar:file://…!/"
// addresses read the file or the package entry. The results (response code,
// error text, body, response headers) are there once the request is done.
// Main thread only, except IsDone and Progress.
//
// A transfer ends on the network thread; the request takes the results over
// on the main thread, when a waiting frame task checks it or Poll is called.
class WebRequest : public AsyncOperation {
 public:
  static std::unique_ptr<WebRequest> Get(std::string url);
  static std::unique_ptr<WebRequest> Head(std::string url);
  static std::unique_ptr<WebRequest> Post(std::string url, const WebForm& form);
  // A raw body, with the given request headers.
  static std::unique_ptr<WebRequest> Post(std::string url, std::vector<std::uint8_t> body,
                                          const std::map<std::string, std::string>& headers = {});

  WebRequest(WebRequestMethod method, std::string url);
  ~WebRequest() override;  // a transfer still running is aborted

  // Throws std::invalid_argument when the name or value holds CR, LF or NUL
  // (or the name a ':').
  void SetRequestHeader(const std::string& name, const std::string& value);
  void SetBody(std::vector<std::uint8_t> body) { body_ = std::move(body); }
  // Seconds on engine::Clock from Send until the request fails with
  // "Request timeout"; 0: none.
  void SetTimeout(long seconds) { timeoutSeconds_ = seconds; }
  // The largest response body kept; a longer one fails the request.
  void SetMaxResponseBytes(std::size_t bytes) { maxResponseBytes_ = bytes; }

  // Starts the request; throws std::logic_error when it was started before.
  void Send();
  // Takes over the results of a finished transfer; true once done.
  bool Poll();
  // Ends the request at once with the error "Request aborted".
  void Abort();
  // Ends the request at once with this error (say, one that could not be sent).
  void Fail(std::string error);

  const std::string& Url() const { return url_; }
  // 0 when no answer came (transport failure, local file).
  long ResponseCode() const { return head_.status; }
  // Empty on success.
  const std::string& Error() const { return error_; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::string Text() const { return std::string(bytes_.begin(), bytes_.end()); }
  // The response header by name (any case); "" when absent.
  std::string ResponseHeader(std::string_view name) const { return head_.Header(name); }

  bool KeepWaiting(const WaitStart&) override { return !Poll(); }

 private:
  void ReadLocal();
  bool TimedOut() const;
  void Finish(std::string error);

  WebRequestMethod method_;
  std::string url_;
  std::vector<std::string> headers_;
  std::vector<std::uint8_t> body_;
  long timeoutSeconds_ = 0;
  std::size_t maxResponseBytes_ = ResponseBody::kDefaultLimit;
  double sentAt_ = 0;
  bool sent_ = false;
  std::shared_ptr<WebTransfer> transfer_;
  HttpResponseHead head_;
  std::string error_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace engine
