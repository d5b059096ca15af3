#include "engine/web/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/platform/ApplicationPackage.h"
#include "engine/web/WebTransfer.h"
#include "engine/web/WebTransferLoop.h"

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
  if (transfer_) {
    WebTransferLoop::Shared().Cancel(*transfer_);
  }
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  if (name.find_first_of("\r\n:") != std::string::npos ||
      value.find_first_of("\r\n") != std::string::npos) {
    throw std::invalid_argument("Invalid request header: " + name);
  }
  headers_.push_back(name + ": " + value);
}

void WebRequest::Send() {
  if (sent_) {
    throw std::logic_error("The web request was already sent");
  }
  sent_ = true;
  if (IsLocalAddress(url_)) {
    ReadLocal();
    return;
  }
  WebTransfer::Request request{MethodName(method_), url_, headers_, std::move(body_),
                               timeoutSeconds_};
  transfer_ = std::make_shared<WebTransfer>(std::move(request));
  WebTransferLoop::Shared().Start(transfer_);
}

void WebRequest::ReadLocal() {
  auto bytes = ApplicationPackage::ReadFile(url_);
  if (!bytes) {
    Finish("Cannot read " + url_);
    return;
  }
  if (method_ != WebRequestMethod::Head) {
    bytes_ = std::move(*bytes);
  }
  Finish({});
}

bool WebRequest::Poll() {
  if (IsDone() || !transfer_) {
    return IsDone();
  }
  SetProgress(transfer_->Progress());
  if (!transfer_->Finished()) {
    return false;
  }
  auto transfer = std::move(transfer_);
  responseCode_ = transfer->ResponseCode();
  bytes_ = std::move(transfer->Body());
  responseHeaders_ = std::move(transfer->Headers());
  Finish(transfer->Error());
  return true;
}

void WebRequest::Abort() {
  if (IsDone()) {
    return;
  }
  if (transfer_) {
    WebTransferLoop::Shared().Cancel(*transfer_);
    transfer_.reset();
  }
  sent_ = true;
  bytes_.clear();
  Finish("Request aborted");
}

void WebRequest::Finish(std::string error) {
  error_ = std::move(error);
  Complete();
}

std::string WebRequest::ResponseHeader(std::string_view name) const {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto found = responseHeaders_.find(lower);
  return found == responseHeaders_.end() ? std::string() : found->second;
}

}  // namespace engine
