#include "engine/web/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>
#include <stdexcept>

#include "engine/core/Text.h"

namespace engine {

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kPollMilliseconds = 50;
constexpr long kMaxRedirects = 5;

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::string HttpResponseHead::Header(std::string_view lowerCaseName) const {
  for (const auto& [name, value] : headers) {
    if (name == lowerCaseName) {
      return value;
    }
  }
  return {};
}

struct HttpClient::Transfer {
  Transfer(const HttpRequest& request, const HttpTransferHooks& hooks)
      : request(request), hooks(hooks) {}
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  const HttpRequest& request;
  const HttpTransferHooks& hooks;
  HttpTransferResult result;
  curl_slist* headerList = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
  bool aborted = false;
  bool headersEnded = false;
  SteadyClock::time_point start = SteadyClock::now();
  SteadyClock::time_point lastActivity = start;

  ~Transfer() { curl_slist_free_all(headerList); }

  // A new status line starts a new header block (redirects, "100 Continue").
  void OnHeaderLine(std::string_view line) {
    lastActivity = SteadyClock::now();
    line = Text::Trim(line);
    if (line.empty()) {
      headersEnded = true;
      return;
    }
    if (line.starts_with("HTTP/")) {
      result.head = {};
      auto space = line.find(' ');
      if (space != std::string_view::npos) {
        auto code = line.substr(space + 1, 3);
        std::from_chars(code.data(), code.data() + code.size(), result.head.status);
      }
      return;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) {
      return;
    }
    auto name = Text::ToLower(Text::Trim(line.substr(0, colon)));
    auto value = std::string(Text::Trim(line.substr(colon + 1)));
    if (name == "content-length") {
      std::int64_t length = -1;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
      result.head.contentLength =
          (ec == std::errc() && end == value.data() + value.size()) ? length : -1;
    }
    result.head.headers.emplace_back(std::move(name), std::move(value));
  }

  bool DeliverHead() {
    if (result.headReceived) {
      return true;
    }
    result.headReceived = true;
    if (hooks.onHead && !hooks.onHead(result.head)) {
      aborted = true;
      return false;
    }
    return true;
  }

  bool OnBody(std::string_view piece) {
    lastActivity = SteadyClock::now();
    if (!DeliverHead()) {
      return false;
    }
    if (hooks.onBody && !hooks.onBody(piece)) {
      aborted = true;
      return false;
    }
    return true;
  }

  // Why the transfer must end now, or "" to go on waiting.
  std::string Overdue() const {
    auto now = SteadyClock::now();
    const auto& limits = request.timeouts;
    if (!headersEnded && limits.response.count() > 0 && now - start > limits.response) {
      return "The operation has timed out: no response within " +
             std::to_string(limits.response.count()) + " ms";
    }
    if (headersEnded && limits.stall.count() > 0 && now - lastActivity > limits.stall) {
      return "The operation has timed out: no data for " + std::to_string(limits.stall.count()) +
             " ms";
    }
    return {};
  }

  static size_t OnHeaderData(char* data, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->OnHeaderLine(std::string_view(data, size * count));
    return size * count;
  }

  static size_t OnBodyData(char* data, size_t size, size_t count, void* user) {
    return static_cast<Transfer*>(user)->OnBody(std::string_view(data, size * count)) ? size * count
                                                                                      : 0;
  }

  static size_t OnReadBody(char* buffer, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    long read = transfer->request.readBody(std::span<char>(buffer, size * count));
    if (read < 0) {
      transfer->aborted = true;
      return CURL_READFUNC_ABORT;
    }
    return static_cast<size_t>(read);
  }
};

HttpClient::HttpClient() {
  GlobalInit();
  multi_ = curl_multi_init();
  easy_ = curl_easy_init();
  if (multi_ == nullptr || easy_ == nullptr) {
    curl_easy_cleanup(easy_);
    curl_multi_cleanup(multi_);
    throw std::runtime_error("The HTTP client could not be created.");
  }
}

HttpClient::~HttpClient() {
  curl_easy_cleanup(easy_);
  curl_multi_cleanup(multi_);
}

HttpTransferResult HttpClient::Perform(const HttpRequest& request, const HttpTransferHooks& hooks) {
  Transfer transfer(request, hooks);
  Configure(transfer);
  return Run(transfer);
}

void HttpClient::Configure(Transfer& transfer) {
  const auto& request = transfer.request;
  curl_easy_reset(easy_);
  curl_easy_setopt(easy_, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(request.timeouts.connect.count()));
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, transfer.errorText);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, Transfer::OnHeaderData);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, Transfer::OnBodyData);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &transfer);
  if (request.method == "HEAD") {
    curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  } else if (request.method == "POST") {
    curl_easy_setopt(easy_, CURLOPT_POST, 1L);
    if (request.readBody) {
      curl_easy_setopt(easy_, CURLOPT_READFUNCTION, Transfer::OnReadBody);
      curl_easy_setopt(easy_, CURLOPT_READDATA, &transfer);
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(request.readBodyLength));
    } else {
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request.body.data());
    }
  } else if (request.method != "GET") {
    throw std::invalid_argument("Unsupported HTTP method: " + request.method);
  }
  for (const auto& header : request.headers) {
    transfer.headerList = curl_slist_append(transfer.headerList, header.c_str());
  }
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, transfer.headerList);
}

HttpTransferResult HttpClient::Run(Transfer& transfer) {
  curl_multi_add_handle(multi_, easy_);
  CURLcode code = CURLE_OK;
  bool finished = false;
  std::string overdue;
  while (!finished) {
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg == CURLMSG_DONE) {
        code = message->data.result;
        finished = true;
      }
    }
    if (finished || transfer.aborted) {
      break;
    }
    overdue = transfer.Overdue();
    if (!overdue.empty()) {
      break;
    }
    if (transfer.hooks.onIdle && !transfer.hooks.onIdle()) {
      transfer.aborted = true;
      break;
    }
    curl_multi_poll(multi_, nullptr, 0, kPollMilliseconds, nullptr);
  }
  curl_multi_remove_handle(multi_, easy_);

  auto& result = transfer.result;
  if (transfer.aborted) {
    result.outcome = HttpOutcome::Aborted;
  } else if (!overdue.empty()) {
    result.outcome = HttpOutcome::Failed;
    result.error = overdue;
  } else if (code != CURLE_OK) {
    result.outcome = HttpOutcome::Failed;
    result.error = transfer.errorText[0] != '\0' ? transfer.errorText : curl_easy_strerror(code);
  } else if (!transfer.DeliverHead()) {
    result.outcome = HttpOutcome::Aborted;
  } else {
    result.outcome = HttpOutcome::Completed;
  }
  return result;
}

}  // namespace engine
