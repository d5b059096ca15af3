#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/FrameTask.h"
#include "engine/scene/Ref.h"
#include "engine/web/WebForm.h"
#include "engine/web/WebRequest.h"

namespace vesk {

// A queue of web requests for the scripts, run one after another; each
// finished request goes to its own callback. A stall of TIME_OUT seconds of
// game time without progress aborts the whole queue. Main thread only.
class DownloadManager : public engine::Behaviour {
 public:
  static constexpr float TIME_OUT = 30.0f;

  // Gets a share of the finished request, so a callback may keep it.
  using DownloadDelegate = std::function<void(const std::shared_ptr<engine::WebRequest>&)>;
  using DownloadErrorDelegate = std::function<void(const std::string&)>;
  using DownloadFinishDelegate = std::function<void()>;

  class Request {
   public:
    Request(std::string url, DownloadDelegate del);
    Request(std::string url, DownloadDelegate del, engine::WebForm form);
    Request(std::string url, DownloadDelegate del, std::vector<std::uint8_t> bytes);
    Request(std::string url, DownloadDelegate del, std::vector<std::uint8_t> bytes,
            std::map<std::string, std::string> header);

    // With headers: the body and the headers; else with a body: a POST of
    // it; else with a form: a form POST; else a GET. Not yet sent. Throws
    // std::invalid_argument for a header that holds CR, LF or NUL.
    std::unique_ptr<engine::WebRequest> MakeWWw() const;

    std::string url;
    DownloadDelegate del;
    std::optional<engine::WebForm> form;
    std::optional<std::vector<std::uint8_t>> bytes;
    std::optional<std::map<std::string, std::string>> header;
  };

  // Stall detector on game time.
  class TimeOut {
   public:
    // True when more than TIME_OUT seconds passed since the last change;
    // otherwise records a changed progress and the time.
    bool CheckTimeout(float progress);
    void Restart(float progress);

    float beforProgress = 0;
    float beforTime = 0;
  };

  // Created on first use, on its own scene object that survives scene loads.
  static DownloadManager* instance();

  void Push(Request req);
  void Excute();
  float CurrentProgress() const;
  void Dispose();
  bool IsDownloading() const { return isDownloading_; }

  DownloadErrorDelegate OnError;
  DownloadFinishDelegate OnFinish;

 protected:
  void FixedUpdate() override;

 private:
  engine::FrameTask RunQueue();
  // The request's web request, sent; one that cannot be made or sent is
  // done at once with the reason as its error.
  static std::shared_ptr<engine::WebRequest> Start(const Request& request);
  static float Now();

  static engine::Ref<DownloadManager> instance_;
  std::deque<Request> requests_;
  std::shared_ptr<engine::WebRequest> www_;
  bool isDownloading_ = false;
  TimeOut timeout_;
  engine::FrameTask queueTask_;
};

}  // namespace vesk
