/*
 * Wraps one libcurl easy handle. The constructor sets every option and points the callbacks at
 * this object; while the transfer runs, they collect headers, body and progress, and Finish then
 * settles the error text and publishes the results. Cancelling only sets a flag, which the
 * progress callback passes on to libcurl.
 */
#include "engine/web/WebTransfer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <string_view>

#include "engine/core/Text.h"

namespace engine {

WebTransfer::WebTransfer(Request request) : request_(std::move(request)) {
  easy_ = curl_easy_init();
  if (easy_ == nullptr) {
    throw std::runtime_error("The web request could not be created.");
  }
  curl_easy_setopt(easy_, CURLOPT_URL, request_.url.c_str());
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 10L);
  // Keeps libcurl from using signals, which would affect the whole process when transfers run on a
  // thread of their own.
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
  // libcurl writes into this member during the transfer, so the object must stay in place until
  // the handle is done.
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  // The progress callback is off by default; without this line a cancel request would not reach a
  // running transfer.
  curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
  if (request_.timeoutSeconds > 0) {
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT, request_.timeoutSeconds);
  }
  if (request_.method == "HEAD") {
    curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  } else if (request_.method == "POST") {
    curl_easy_setopt(easy_, CURLOPT_POST, 1L);
    // The size is given because the body may hold NUL bytes, at which libcurl would otherwise stop
    // measuring. It does not copy the bytes, so request_.body must stay unchanged until the
    // transfer ends.
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request_.body.size()));
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request_.body.data());
  }
  for (const auto& header : request_.headers) {
    headerList_ = curl_slist_append(headerList_, header.c_str());
  }
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
}

WebTransfer::~WebTransfer() {
  // The handle refers to the header list, so it goes first.
  curl_easy_cleanup(easy_);
  curl_slist_free_all(headerList_);
}

void WebTransfer::Finish(CURLcode code) {
  // Tested first because a cancelled transfer also ends with a libcurl error code, whose text
  // would hide the real reason.
  if (CancelRequested()) {
    error_ = "Request aborted";
  } else if (code != CURLE_OK) {
    // The buffer holds the more specific message when libcurl wrote one; the general text for the
    // code stands in otherwise.
    error_ = errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(code);
  } else if (status_ >= 400) {
    // A completed transfer with status 404 counts as failed, with its status line as the error;
    // body and headers remain readable.
    error_ = statusLine_;
  }
  // Must come last: the release store pairs with the acquire load in Finished(), so a thread that
  // sees true also sees the results written before it.
  finished_.store(true, std::memory_order_release);
}

size_t WebTransfer::OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<WebTransfer*>(user);
  auto line = Text::Trim(std::string_view(data, size * count));
  if (line.starts_with("HTTP/")) {
    // A new response (after a redirect): its headers replace the earlier ones.
    transfer->headers_.clear();
    transfer->statusLine_ = std::string(line);
    auto space = line.find(' ');
    if (space != std::string_view::npos) {
      auto code = line.substr(space + 1, 3);
      std::from_chars(code.data(), code.data() + code.size(), transfer->status_);
    }
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    std::string name(Text::Trim(line.substr(0, colon)));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A repeated field overwrites the earlier value, so the last one is kept.
    transfer->headers_[name] = std::string(Text::Trim(line.substr(colon + 1)));
  }
  return size * count;
}

size_t WebTransfer::OnBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<WebTransfer*>(user);
  transfer->body_.insert(transfer->body_.end(), data, data + size * count);
  return size * count;
}

int WebTransfer::OnProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t,
                            curl_off_t) {
  auto* transfer = static_cast<WebTransfer*>(user);
  // The total is 0 while the length is unknown, so progress then keeps its last value.
  if (downloadTotal > 0) {
    transfer->progress_.store(static_cast<float>(downloaded) / static_cast<float>(downloadTotal));
  }
  // A nonzero result makes libcurl abort the transfer.
  return transfer->CancelRequested() ? 1 : 0;
}

}  // namespace engine
