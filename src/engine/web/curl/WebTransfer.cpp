/*
 * Collects one transfer's body and progress while it runs, then settles its error text and marks
 * it finished for the thread that asked.
 */
#include "engine/web/curl/WebTransfer.h"

namespace engine {

WebTransfer::WebTransfer(Request request)
    : request_(std::move(request)), body_(request_.maxBodyBytes) {
  easy_.Prepare(request_.method, request_.url, request_.headers);
  if (request_.method == "POST") {
    easy_.SetBody(std::string_view(reinterpret_cast<const char*>(request_.body.data()),
                                   request_.body.size()));
  }
  easy_.SetBodySink([this](std::string_view piece) { return OnBody(piece); });
}

void WebTransfer::Finish(CURLcode code) {
  const auto& head = easy_.Head().Head();
  // A cancel or an exceeded limit makes OnBody return false, which libcurl reports as an error
  // too, so both are tested first.
  if (CancelRequested()) {
    error_ = "Request aborted";
  } else if (body_.Exceeded()) {
    error_ = body_.LimitError();
  } else if (code != CURLE_OK) {
    error_ = easy_.ErrorText(code);
  } else if (head.status >= 400) {
    error_ = head.statusLine;
  }
  // Stored after error_ and the body, so a thread that sees true through Finished() sees those as
  // well.
  finished_.store(true, std::memory_order_release);
  inFlight_.End();
}

bool WebTransfer::OnBody(std::string_view piece) {
  if (CancelRequested() || !body_.Append(piece)) {
    return false;
  }
  received_ += static_cast<std::int64_t>(piece.size());
  auto length = easy_.Head().Head().contentLength;
  // Without a positive length progress stays 0; 50 of 200 bytes give 0.25.
  if (length > 0) {
    progress_.store(static_cast<float>(received_) / static_cast<float>(length));
  }
  return true;
}

}  // namespace engine
