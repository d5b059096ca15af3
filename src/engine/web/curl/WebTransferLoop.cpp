/*
 * Carries transfers from the threads that ask for them to the one thread that drives libcurl.
 * Start queues a transfer under the mutex and wakes the loop; each round of Run moves the queue
 * into active_, performs, finishes what is done, drops what was cancelled and then sleeps in the
 * poll. Other threads use multi_ only to wake it, as libcurl allows nothing else during a poll.
 */
#include "engine/web/curl/WebTransferLoop.h"

#include <stdexcept>

namespace engine {

namespace {

constexpr int kIdlePollMilliseconds = 1000;

}  // namespace

WebTransferLoop& WebTransferLoop::Shared() {
  // Never deleted, so the detached thread can use it until the process ends.
  static WebTransferLoop* loop = new WebTransferLoop();
  return *loop;
}

WebTransferLoop::WebTransferLoop() {
  CurlEasy::InitLibrary();
  multi_ = curl_multi_init();
  if (multi_ == nullptr) {
    throw std::runtime_error("The web request loop could not be created.");
  }
  thread_ = std::thread([this] { Run(); });
  thread_.detach();
}

void WebTransferLoop::Start(std::shared_ptr<WebTransfer> transfer) {
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(transfer));
  }
  // A wakeup sent before the loop reaches its poll still counts: that next poll returns at once.
  curl_multi_wakeup(multi_);
}

void WebTransferLoop::Cancel(WebTransfer& transfer) {
  transfer.RequestCancel();
  curl_multi_wakeup(multi_);
}

void WebTransferLoop::Run() {
  for (;;) {
    AddIncoming();
    int running = 0;
    curl_multi_perform(multi_, &running);
    FinishDone();
    DropCancelled();
    curl_multi_poll(multi_, nullptr, 0, kIdlePollMilliseconds, nullptr);
  }
}

void WebTransferLoop::AddIncoming() {
  std::vector<std::shared_ptr<WebTransfer>> added;
  {
    std::lock_guard lock(mutex_);
    // Swapped out so that the handles are added without holding the lock.
    added.swap(incoming_);
  }
  for (auto& transfer : added) {
    if (curl_multi_add_handle(multi_, transfer->Handle()) == CURLM_OK) {
      active_[transfer->Handle()] = std::move(transfer);
    } else {
      transfer->Finish(CURLE_FAILED_INIT);
    }
  }
}

void WebTransferLoop::FinishDone() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE) {
      continue;
    }
    auto found = active_.find(message->easy_handle);
    if (found == active_.end()) {
      continue;
    }
    // Read before the handle is removed, as the message does not outlive that call.
    auto code = message->data.result;
    auto transfer = std::move(found->second);
    active_.erase(found);
    curl_multi_remove_handle(multi_, transfer->Handle());
    transfer->Finish(code);
  }
}

void WebTransferLoop::DropCancelled() {
  for (auto it = active_.begin(); it != active_.end();) {
    if (it->second->CancelRequested()) {
      curl_multi_remove_handle(multi_, it->first);
      it->second->Finish(CURLE_ABORTED_BY_CALLBACK);
      it = active_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
