/*
 * Runs one request from Send to completion. A local address is read and finished inside Send; any
 * other is handed to the shared transfer loop as a WebTransfer, which Poll watches until it has
 * finished and then empties into this object. Abort, the time-out and outside failures meet in
 * Fail, and every ending passes through Finish, which sets the error before completing.
 */
#include "engine/web/WebRequest.h"

#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/platform/ApplicationPackage.h"
#include "engine/web/HttpHeaderField.h"
#include "engine/web/curl/WebTransfer.h"
#include "engine/web/curl/WebTransferLoop.h"

namespace engine {

namespace {

bool IsLocalAddress(std::string_view url) {
  return url.starts_with("file://") || ApplicationPackage::IsJarAddress(url);
}

const char* MethodName(WebRequestMethod method) {
  switch (method) {
    case WebRequestMethod::Post:
      return "POST";
    case WebRequestMethod::Head:
      return "HEAD";
    default:
      return "GET";
  }
}

double Now() { return Clock::Current().RealtimeSinceStartup(); }

}  // namespace

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::make_unique<WebRequest>(WebRequestMethod::Get, std::move(url));
}

std::unique_ptr<WebRequest> WebRequest::Head(std::string url) {
  return std::make_unique<WebRequest>(WebRequestMethod::Head, std::move(url));
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form) {
  auto request = std::make_unique<WebRequest>(WebRequestMethod::Post, std::move(url));
  auto encoded = form.Encoded();
  request->SetBody({encoded.begin(), encoded.end()});
  request->SetRequestHeader("Content-Type", "application/x-www-form-urlencoded");
  return request;
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<std::uint8_t> body,
                                             const std::map<std::string, std::string>& headers) {
  auto request = std::make_unique<WebRequest>(WebRequestMethod::Post, std::move(url));
  request->SetBody(std::move(body));
  for (const auto& [name, value] : headers) {
    request->SetRequestHeader(name, value);
  }
  return request;
}

WebRequest::WebRequest(WebRequestMethod method, std::string url)
    : method_(method), url_(std::move(url)) {}

WebRequest::~WebRequest() {
  // Poll and Fail empty transfer_ when they end a request, so a pointer still held here means an
  // unfinished one.
  if (transfer_) {
    WebTransferLoop::Shared().Cancel(*transfer_);
  }
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  // Checked before the two are joined, because the ':' added below must be the one that separates
  // them.
  if (!HttpHeaderField::IsValidName(name) || !HttpHeaderField::IsValidValue(value)) {
    throw std::invalid_argument("Invalid request header: " + name);
  }
  headers_.push_back(name + ": " + value);
}

void WebRequest::Send() {
  if (sent_) {
    throw std::logic_error("The web request was already sent");
  }
  sent_ = true;
  sentAt_ = Now();
  if (IsLocalAddress(url_)) {
    ReadLocal();
    return;
  }
  // The body is moved out, not copied, so it is gone from this object after Send.
  WebTransfer::Request request{MethodName(method_), url_, headers_, std::move(body_),
                               maxResponseBytes_};
  transfer_ = std::make_shared<WebTransfer>(std::move(request));
  WebTransferLoop::Shared().Start(transfer_);
}

void WebRequest::ReadLocal() {
  auto bytes = ApplicationPackage::ReadFile(url_);
  if (!bytes) {
    Finish("Cannot read " + url_);
    return;
  }
  // A HEAD still reads the file, so a missing one is reported, but keeps no bytes.
  if (method_ != WebRequestMethod::Head) {
    bytes_ = std::move(*bytes);
  }
  Finish({});
}

bool WebRequest::Poll() {
  // Without a transfer the request is either unsent or already over, and there is nothing to take.
  if (IsDone() || !transfer_) {
    return IsDone();
  }
  SetProgress(transfer_->Progress());
  if (!transfer_->Finished()) {
    // The time-out is noticed only here, so it depends on Poll being called; a transfer that has
    // finished is accepted even past the limit.
    if (TimedOut()) {
      Fail("Request timeout");
    }
    return IsDone();
  }
  // Moving the pointer out keeps the destructor from cancelling a finished transfer and frees it
  // on return.
  auto transfer = std::move(transfer_);
  head_ = transfer->Head();
  auto body = transfer->TakeBody();
  bytes_.assign(body.begin(), body.end());
  Finish(transfer->Error());
  return true;
}

bool WebRequest::TimedOut() const {
  return timeoutSeconds_ > 0 && Now() - sentAt_ > static_cast<double>(timeoutSeconds_);
}

void WebRequest::Abort() { Fail("Request aborted"); }

void WebRequest::Fail(std::string error) {
  // A request that is done keeps its results, so a late Abort changes nothing.
  if (IsDone()) {
    return;
  }
  if (transfer_) {
    WebTransferLoop::Shared().Cancel(*transfer_);
    transfer_.reset();
  }
  // Also set when the request fails before Send, so that a later Send throws instead of starting
  // it.
  sent_ = true;
  bytes_.clear();
  Finish(std::move(error));
}

void WebRequest::Finish(std::string error) {
  error_ = std::move(error);
  Complete();
}

}  // namespace engine
