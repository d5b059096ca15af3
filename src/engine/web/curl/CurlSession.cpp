/*
 * Runs one HTTP request at a time on the calling thread and returns its result. Perform prepares
 * the easy handle, adds it to the multi handle, lets Drive pump it to an end code, takes it off
 * again and turns what happened into an outcome. The sink set in Prepare feeds the caller's hooks
 * while Drive runs. result_ and idleAborted_ carry state between these steps, so a hook must not
 * call Perform on the same session.
 */
#include "engine/web/curl/CurlSession.h"

#include <stdexcept>

namespace engine {

namespace {

// The longest wait between two rounds of Drive, and so roughly how late a timeout or an onIdle
// refusal is noticed.
constexpr int kPollMilliseconds = 50;

}  // namespace

CurlSession::CurlSession() {
  CurlEasy::InitLibrary();
  multi_ = curl_multi_init();
  if (multi_ == nullptr) {
    throw std::runtime_error("The HTTP client could not be created.");
  }
}

CurlSession::~CurlSession() { curl_multi_cleanup(multi_); }

HttpTransferResult CurlSession::Perform(const HttpRequest& request,
                                        const HttpTransferHooks& hooks) {
  HttpTimeoutWatch watch(request.timeouts);
  Prepare(request, hooks, watch);
  std::string overdue;
  curl_multi_add_handle(multi_, easy_.Handle());
  auto code = Drive(hooks, watch, overdue);
  curl_multi_remove_handle(multi_, easy_.Handle());

  result_.head = easy_.Head().Head();
  // The order matters: an abort and a timeout also come with an error code, so both are told apart
  // before the code is looked at.
  if (easy_.AbortedByCaller() || idleAborted_) {
    result_.outcome = HttpOutcome::Aborted;
  } else if (!overdue.empty()) {
    result_.outcome = HttpOutcome::Failed;
    result_.error = overdue;
  } else if (code != CURLE_OK) {
    result_.outcome = HttpOutcome::Failed;
    result_.error = easy_.ErrorText(code);
  } else if (!DeliverHead(hooks)) {
    // A response without a body never reaches the sink, so its head is first offered to onHead
    // here, and the hook can still refuse it.
    result_.outcome = HttpOutcome::Aborted;
  } else {
    result_.outcome = HttpOutcome::Completed;
  }
  // Prepare gives result_ a fresh value before the next request, so it can be moved out.
  return std::move(result_);
}

void CurlSession::Prepare(const HttpRequest& request, const HttpTransferHooks& hooks,
                          HttpTimeoutWatch& watch) {
  easy_.Prepare(request.method, request.url, request.headers);
  result_ = {};
  idleAborted_ = false;
  if (request.method == "POST") {
    if (request.readBody) {
      easy_.SetBodySource(request.readBody, request.readBodyLength);
    } else {
      easy_.SetBody(request.body);
    }
  }
  // Arrival is stamped before a hook sees the bytes.
  easy_.SetReceiveObserver([&watch] { watch.Activity(); });
  easy_.SetBodySink([this, &hooks](std::string_view piece) {
    return DeliverHead(hooks) && (!hooks.onBody || hooks.onBody(piece));
  });
}

CURLcode CurlSession::Drive(const HttpTransferHooks& hooks, HttpTimeoutWatch& watch,
                            std::string& overdue) {
  for (;;) {
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg == CURLMSG_DONE) {
        return message->data.result;
      }
    }
    if (easy_.AbortedByCaller()) {
      return CURLE_ABORTED_BY_CALLBACK;
    }
    if (easy_.Connected()) {
      watch.Connected();
    }
    overdue = watch.Overdue(easy_.Head().Ended());
    if (!overdue.empty()) {
      return CURLE_OPERATION_TIMEDOUT;
    }
    if (hooks.onIdle && !hooks.onIdle()) {
      idleAborted_ = true;
      return CURLE_ABORTED_BY_CALLBACK;
    }
    curl_multi_poll(multi_, nullptr, 0, kPollMilliseconds, nullptr);
  }
}

bool CurlSession::DeliverHead(const HttpTransferHooks& hooks) {
  if (result_.headReceived) {
    return true;
  }
  result_.headReceived = true;
  result_.head = easy_.Head().Head();
  return !hooks.onHead || hooks.onHead(result_.head);
}

}  // namespace engine
