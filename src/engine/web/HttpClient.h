#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/web/HttpResponseHead.h"

namespace engine {

class CurlSession;

// Time limits of one request, measured on engine::Clock.
struct HttpTimeouts {
  std::chrono::milliseconds connect{10000};
  // From the start of the request until the response's status and headers.
  std::chrono::milliseconds response{10000};
  // Longest pause between two pieces of the body; 0 waits for ever.
  std::chrono::milliseconds stall{30000};
};

struct HttpRequest {
  std::string method = "GET";  // GET, HEAD or POST
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;                  // POST body, unless readBody is set
  // Streams a POST body of readBodyLength bytes: fills the buffer, returns
  // the count, 0 at the end, or a negative value to abort the transfer.
  std::function<long(std::span<char>)> readBody;
  std::int64_t readBodyLength = 0;
  HttpTimeouts timeouts;
};

// Hooks of one transfer, called on the calling thread; each returns false to
// abort the transfer. Unset hooks accept everything.
struct HttpTransferHooks {
  std::function<bool(const HttpResponseHead&)> onHead;  // before the first body byte
  std::function<bool(std::string_view)> onBody;
  std::function<bool()> onIdle;  // about every 50 ms while waiting on the network
};

enum class HttpOutcome { Completed, Aborted, Failed };

struct HttpTransferResult {
  HttpOutcome outcome = HttpOutcome::Failed;
  std::string error;  // why it failed; empty otherwise
  bool headReceived = false;
  HttpResponseHead head;
};

// The platform's blocking HTTP(S) client. One object keeps its connections
// alive between requests, so the tasks of one queue share a connection.
// TLS certificates and host names are verified; redirects are followed, but
// never from https to http. Not thread-safe: one thread uses one client.
class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Throws std::invalid_argument for a method other than GET, HEAD and POST
  // and for a header line that holds CR, LF or NUL.
  HttpTransferResult Perform(const HttpRequest& request, const HttpTransferHooks& hooks = {});

 private:
  std::unique_ptr<CurlSession> session_;
};

}  // namespace engine
