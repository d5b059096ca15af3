/*
 * Works through queued web requests in a coroutine, one at a time. Push fills the queue and Excute
 * starts RunQueue, which sends each request, awaits it and hands it to its callback. Meanwhile
 * FixedUpdate polls the current request and watches its progress, and a stall ends in Dispose,
 * which drops everything. isDownloading_ and www_ link the two paths.
 */
#include "vesk/net/http/DownloadManager.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "vesk/support/Log.h"

namespace vesk {

engine::Ref<DownloadManager> DownloadManager::instance_;

DownloadManager::Request::Request(std::string url, DownloadDelegate del)
    : url(std::move(url)), del(std::move(del)) {}

DownloadManager::Request::Request(std::string url, DownloadDelegate del, engine::WebForm form)
    : url(std::move(url)), del(std::move(del)), form(std::move(form)) {}

DownloadManager::Request::Request(std::string url, DownloadDelegate del,
                                  std::vector<std::uint8_t> bytes)
    : url(std::move(url)), del(std::move(del)), bytes(std::move(bytes)) {}

DownloadManager::Request::Request(std::string url, DownloadDelegate del,
                                  std::vector<std::uint8_t> bytes,
                                  std::map<std::string, std::string> header)
    : url(std::move(url)),
      del(std::move(del)),
      bytes(std::move(bytes)),
      header(std::move(header)) {}

std::unique_ptr<engine::WebRequest> DownloadManager::Request::MakeWWw() const {
  // The order of these tests decides which fields count. With header set, form is ignored; without
  // it, bytes win over form. The constructors do not set form together with the others, but the
  // fields are public.
  if (header) {
    auto request =
        bytes ? engine::WebRequest::Post(url, *bytes, *header) : engine::WebRequest::Get(url);
    if (!bytes) {
      for (const auto& [name, value] : *header) {
        request->SetRequestHeader(name, value);
      }
    }
    return request;
  }
  if (bytes) {
    return engine::WebRequest::Post(url, *bytes);
  }
  if (form) {
    return engine::WebRequest::Post(url, *form);
  }
  return engine::WebRequest::Get(url);
}

bool DownloadManager::TimeOut::CheckTimeout(float progress) {
  auto now = Now();
  // The limit is tested before the progress, so a change seen too late does not help. With
  // beforTime 10, a call at 40 still passes (30 is not more than 30), while one at 40.5 times out.
  if (now - beforTime > TIME_OUT) {
    return true;
  }
  if (progress != beforProgress) {
    Restart(progress);
  }
  return false;
}

void DownloadManager::TimeOut::Restart(float progress) {
  beforProgress = progress;
  beforTime = Now();
}

DownloadManager* DownloadManager::instance() {
  if (!instance_) {
    auto* object = engine::SceneObject::Create("DownloadManager");
    engine::SceneObject::DontDestroyOnLoad(*object);
    instance_ = object->AddComponent<DownloadManager>();
  }
  return instance_.Get();
}

void DownloadManager::Push(Request req) { requests_.push_back(std::move(req)); }

void DownloadManager::Excute() {
  if (isDownloading_) {
    Log::Write(Log::INFO, "aleady downloading...");
    return;
  }
  queueTask_ = StartTask(RunQueue());
}

float DownloadManager::CurrentProgress() const { return www_ ? www_->Progress() : 0.0f; }

void DownloadManager::Dispose() {
  isDownloading_ = false;
  if (queueTask_.IsValid()) {
    StopTask(queueTask_);
  }
  www_.reset();
  requests_.clear();
  OnError = nullptr;
  OnFinish = nullptr;
}

engine::FrameTask DownloadManager::RunQueue() {
  if (requests_.empty()) {
    Log::Write(Log::WARN, "no requests");
    co_return;
  }
  isDownloading_ = true;
  // FixedUpdate switches the component off when idle, so it must be on again here for the stall
  // check to run.
  SetEnabled(true);
  timeout_.Restart(0);
  while (!requests_.empty()) {
    Request request = std::move(requests_.front());
    requests_.pop_front();
    // A local share keeps the request alive while callbacks run, even if
    // one of them disposes of the manager.
    auto current = Start(request);
    www_ = current;
    co_await *current;
    // A failed request is reported to OnError first and still goes to its own del; the queue then
    // moves on.
    if (!current->Error().empty() && OnError) {
      OnError(current->Error());
    }
    if (request.del) {
      request.del(current);
    }
  }
  if (OnFinish) {
    OnFinish();
  }
  isDownloading_ = false;
  SetEnabled(false);
}

std::shared_ptr<engine::WebRequest> DownloadManager::Start(const Request& request) {
  std::shared_ptr<engine::WebRequest> www;
  try {
    www = request.MakeWWw();
    www->Send();
  } catch (const std::exception& e) {
    // www is still null if MakeWWw threw. A substitute request carries the error then, so RunQueue
    // has something to await and del still receives a request.
    if (!www) {
      www = std::make_shared<engine::WebRequest>(engine::WebRequestMethod::Get, request.url);
    }
    www->Fail(e.what());
  }
  return www;
}

void DownloadManager::FixedUpdate() {
  if (!isDownloading_) {
    // Nothing runs, so nothing can stall.
    SetEnabled(false);
    return;
  }
  if (www_) {
    www_->Poll();
  }
  if (timeout_.CheckTimeout(CurrentProgress())) {
    // Must come before Dispose, which clears OnError.
    if (OnError) {
      OnError("timeout");
    }
    Dispose();
  }
}

float DownloadManager::Now() {
  return static_cast<float>(engine::Time::InFixedTimeStep() ? engine::Time::FixedTime()
                                                            : engine::Time::GameTime());
}

}  // namespace vesk
