#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/web/ResponseBody.h"
#include "vesk/net/http/HttpCookieJar.h"
#include "vesk/net/http/HttpTask.h"

namespace engine {
class HttpClient;
struct HttpRequest;
}  // namespace engine

namespace vesk {

class SafeRelativePath;

enum ELoadState {
  HS_SUCCESS = 0,
  HS_FAILURE = 1,
  HS_LOADING = 2,
  HS_COMPLETED = 3,
  HS_DECOMPRE = 4,
  HS_TIMEOUT = 5,
  HS_NOFILE = 6,
  HS_FINISHED = 7,
};

// "HS_SUCCESS", "HS_FAILURE", ...
std::string_view ELoadStateName(ELoadState state);

enum EUrlType { URL_STREAM = 0, URL_LOCAL = 1, URL_HTTP = 2 };

// Called on the loader's worker thread for every state change and progress
// step; the returned value is ignored.
using HttpLoadEvent =
    std::function<bool(ELoadState curState, const HttpTask& task, float fIncrement,
                       float nReadSpeed, std::int32_t nFilength)>;

// Network time limits of the loader's requests, on engine::Clock (not game
// time); the pause between two attempts is a plain wait.
struct HttpLoaderTimeouts {
  std::chrono::milliseconds response{10000};
  std::chrono::milliseconds readWrite{30000};
  std::chrono::milliseconds retryPause{200};
};

// How the workers of one queue write its files.
struct HttpQueueOptions {
  std::size_t transfers = 1;  // workers at once, each on its own connection
  // Straight into each target instead of through a part file beside it.
  // Only for targets that are the caller's own staging copies and whose
  // digest it checks before using them: a torn file then fails the check.
  bool writeInPlace = false;
  // The MD5 of each file, taken while it arrives, on the completed task.
  bool takeDigests = false;
};

// Moves files from the resource server into the writable data folder on a
// pool thread: a queue of tasks (retries, re-queued time-outs, stop on a
// missing file), one-task downloads, a multipart upload and form requests.
// Every file is written beside its target first and moved into place only
// when complete; a task whose path, or whose temporary file, would land
// outside the data folder fails.
class HttpLoader {
 public:
  static constexpr int MaxTryTimes = 3;

  static HttpLoader& Instance();

  HttpLoader();
  // Stops the transfers and waits for this loader's workers to end.
  ~HttpLoader();
  HttpLoader(const HttpLoader&) = delete;
  HttpLoader& operator=(const HttpLoader&) = delete;

  ELoadState Download(std::deque<HttpTask> workQueue, HttpLoadEvent onCallback);
  // The same queue worked by `transfers` workers at once, each on its own
  // connection (1: one after another). The callback is then called from
  // several threads at once. A missing file still ends the whole queue:
  // no worker takes a task after it.
  ELoadState Download(std::deque<HttpTask> workQueue, HttpLoadEvent onCallback,
                      std::size_t transfers);
  ELoadState Download(std::deque<HttpTask> workQueue, HttpLoadEvent onCallback,
                      const HttpQueueOptions& options);
  ELoadState Download(std::optional<HttpTask> task, HttpLoadEvent onCallback);
  ELoadState Upload(std::optional<HttpTask> task, HttpLoadEvent onCallback);
  // Form requests on the calling thread; the answer's body as text. A failed
  // request, or an answer longer than the response limit, throws
  // std::runtime_error with the reason.
  std::string DoPost(const HttpTask& task);
  std::string DoGet(const HttpTask& task);

  // Once set, every later transfer of this loader ends at its next check.
  void Stop() { shouldStop_.store(true); }
  // Until every worker of this loader has ended (after Stop: soon).
  void Wait();
  void ResetThreadStartFlag() { workThreadHasStart_.store(false); }
  bool ThreadHasStart() const { return workThreadHasStart_.load(); }
  bool Working() const { return working_.load(); }
  HttpTask CurrTask() const;

  // Throws std::invalid_argument when the key or the value holds CR, LF or NUL.
  void AddCookie(const std::string& key, const std::string& value, const std::string& path,
                 const std::string& domain);
  // The declared length of a plain GET's answer; -1 when unknown or failed.
  std::int32_t GetFileLength(const std::string& url) const;
  void SetTimeouts(const HttpLoaderTimeouts& timeouts);
  // The longest answer a form request keeps in memory (64 MB unless set).
  void SetMaxResponseBytes(std::size_t bytes) { maxResponseBytes_.store(bytes); }

  static EUrlType GetUrlType(std::string_view url);
  static std::string GetFileName(std::string_view url);
  static std::string GetFileDirectory(std::string_view path);
  static bool IsWebResourceAvailable(const std::string& address);
  // Hands the action to the shared thread pool; throws when it cannot.
  static void RunAsync(std::function<void()> action);
  static std::string CombineUrl(std::string url, const HttpArgs& args);
  // Alternating keys and values; throws std::invalid_argument on an odd count.
  static HttpArgs ToHashTable(const std::vector<std::string>& args);
  static std::map<std::string, std::string> ToDictionary(const std::vector<std::string>& args);

 private:
  struct QueueContext;
  struct SharedQueue;
  void QueueWorker(SharedQueue& queue, const HttpLoadEvent& onCallback,
                   const HttpQueueOptions& options);

  ELoadState DoHttpDownload(const HttpTask& task, const HttpLoadEvent& onCallback,
                            QueueContext& queue, const HttpQueueOptions& options);
  ELoadState DoDownload(const HttpTask& task, const HttpLoadEvent& onCallback);
  ELoadState DoUpload(const HttpTask& task, const HttpLoadEvent& onCallback);
  // On the shared pool, or on a thread of its own; the destructor waits for both.
  ELoadState StartWorker(std::function<void()> work, bool ownThread = false);
  void SetCurrTask(const HttpTask& task);
  static bool CompletesAtOnce(const HttpTask& task, const HttpLoadEvent& onCallback);
  // The task's target, when it and its temporary file both stay inside.
  static std::optional<std::filesystem::path> TargetOf(const SafeRelativePath& dataFolder,
                                                       const HttpTask& task,
                                                       bool withPartFile = true);
  std::string FormRequest(const HttpTask& task, bool post);
  HttpLoaderTimeouts Timeouts() const;
  static std::string ParameterText(const HttpArgs& args);

  std::atomic<bool> shouldStop_{false};
  std::atomic<bool> working_{false};
  std::atomic<bool> workThreadHasStart_{false};
  std::atomic<std::size_t> maxResponseBytes_{engine::ResponseBody::kDefaultLimit};
  HttpCookieJar cookies_;
  mutable std::mutex mutex_;  // guards the fields below
  HttpTask currTask_;
  HttpLoaderTimeouts timeouts_;
  int runningWorkers_ = 0;
  std::condition_variable workersDone_;
};

}  // namespace vesk
