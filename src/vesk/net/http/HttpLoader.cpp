/*
 * Runs file downloads, uploads and form requests. Background transfers start through StartWorker,
 * which counts each worker in runningWorkers_ until it ends, so that Wait and the destructor know
 * when no worker uses the loader any more. A queue download puts its tasks into a SharedQueue; the
 * workers take tasks from it, run them through an HttpTaskTransfer and put timed-out ones back at
 * the end. One-task transfers skip the queue and get a single attempt. Form requests run on the
 * calling thread and throw on failure instead of returning a state.
 */
#include "vesk/net/http/HttpLoader.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Formatter.h"
#include "engine/core/TextTools.h"
#include "engine/core/ThreadPool.h"
#include "engine/web/HttpClient.h"
#include "engine/web/NetworkActivity.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/PartFile.h"
#include "vesk/io/SafeRelativePath.h"
#include "vesk/net/http/HttpTaskTransfer.h"
#include "vesk/net/http/HttpUpload.h"
#include "vesk/support/Log.h"

namespace vesk {

namespace {

using Attempt = HttpTaskTransfer::Attempt;
using std::chrono::milliseconds;

constexpr double kYieldIntervalSeconds = 10;

double Now() { return engine::Clock::Current().RealtimeSinceStartup(); }

}  // namespace

// What the tasks of one queue share: the connection, the data folder and
// the folder made last (queued files tend to share folders).
struct HttpLoader::QueueContext {
  engine::HttpClient client;
  SafeRelativePath dataFolder{GameUtil::DataPath()};
  std::filesystem::path madeFolder;

  void MakeFolder(const std::filesystem::path& folder) {
    // Only the last folder is remembered, so tasks in the order a, a, b cost two calls, while a,
    // b, a costs three.
    if (folder != madeFolder) {
      std::error_code ignored;
      std::filesystem::create_directories(folder, ignored);
      madeFolder = folder;
    }
  }
};

// One queue worked by one or more workers. The queue ends for all of them
// when it runs dry, when the loader stops or when one finds a missing file.
struct HttpLoader::SharedQueue {
  // The worker count is fixed before any worker runs instead of being counted in Join. Otherwise a
  // quick first worker could drain the queue and be taken for the last one while others are still
  // starting.
  SharedQueue(std::deque<HttpTask> tasks, std::size_t workers)
      : tasks_(std::move(tasks)), workers_(workers) {}

  // True for the first worker to join.
  bool Join() {
    std::lock_guard lock(mutex_);
    return joined_++ == 0;
  }
  // Checking and removing happen under one lock, so two workers cannot get the same task. An empty
  // result tells the worker to leave for good. A task put back later is not lost by that, because
  // the worker that put it back calls Take again itself.
  std::optional<HttpTask> Take(const std::atomic<bool>& shouldStop) {
    std::lock_guard lock(mutex_);
    if (shouldStop.load() || abandoned_ || tasks_.empty()) {
      return std::nullopt;
    }
    HttpTask task = std::move(tasks_.front());
    tasks_.pop_front();
    return task;
  }
  void PutBack(HttpTask task) {
    std::lock_guard lock(mutex_);
    // At the back, so the other waiting tasks get their turn before the timed-out one is tried
    // again.
    tasks_.push_back(std::move(task));
  }
  // Workers that never started never leave, so they are not waited for.
  void Abandon(std::size_t neverStarted = 0) {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    workers_ -= neverStarted;
  }
  // The queue's final state when this was the last worker to leave. A
  // missing file is the state that ends the queue, whoever saw it.
  std::optional<ELoadState> Leave(ELoadState state) {
    std::lock_guard lock(mutex_);
    // HS_NOFILE sticks once set; otherwise the worker that leaves last decides. If one worker
    // leaves with HS_NOFILE and a second one then leaves with HS_SUCCESS, the result stays
    // HS_NOFILE.
    if (state == HS_NOFILE || final_ != HS_NOFILE) {
      final_ = state;
    }
    if (--workers_ > 0) {
      return std::nullopt;
    }
    return final_;
  }

 private:
  std::mutex mutex_;
  std::deque<HttpTask> tasks_;
  std::size_t workers_;
  std::size_t joined_ = 0;
  bool abandoned_ = false;
  ELoadState final_ = HS_SUCCESS;
};

std::string_view ELoadStateName(ELoadState state) {
  // The names stand in the numeric order of ELoadState, since the value is used as the index; a
  // new state must be added at the same position here. A value past the end, or a negative one
  // that turns into a huge index, gives HS_UNKNOWN.
  static constexpr std::string_view kNames[] = {"HS_SUCCESS",   "HS_FAILURE",  "HS_LOADING",
                                                "HS_COMPLETED", "HS_DECOMPRE", "HS_TIMEOUT",
                                                "HS_NOFILE",    "HS_FINISHED"};
  auto index = static_cast<std::size_t>(state);
  return index < std::size(kNames) ? kNames[index] : "HS_UNKNOWN";
}

HttpLoader& HttpLoader::Instance() {
  // Created on first use and never deleted, so its destructor does not run at exit and workers
  // that are still busy keep a valid loader.
  static HttpLoader* instance = new HttpLoader();
  return *instance;
}

HttpLoader::HttpLoader() = default;

HttpLoader::~HttpLoader() {
  // Stop has to come first: the workers hold a pointer to this loader, and without the flag Wait
  // would last until their queues are finished.
  Stop();
  Wait();
}

// Must not be called from a worker, and so not from a load callback either: that worker is itself
// counted in runningWorkers_, and the wait would never end.
void HttpLoader::Wait() {
  std::unique_lock lock(mutex_);
  workersDone_.wait(lock, [this] { return runningWorkers_ == 0; });
}

ELoadState HttpLoader::Download(std::deque<HttpTask> workQueue, HttpLoadEvent onCallback) {
  return Download(std::move(workQueue), std::move(onCallback), 1);
}

ELoadState HttpLoader::Download(std::deque<HttpTask> workQueue, HttpLoadEvent onCallback,
                                std::size_t transfers) {
  HttpQueueOptions options;
  options.transfers = transfers;
  return Download(std::move(workQueue), std::move(onCallback), options);
}

ELoadState HttpLoader::Download(std::deque<HttpTask> workQueue, HttpLoadEvent onCallback,
                                const HttpQueueOptions& options) {
  if (workQueue.empty()) {
    Log::Write(Log::ERROR, "HttpLoader.Download workQueue.Count==0");
    return HS_SUCCESS;
  }
  // The shared pool is small and also serves the bundle loads: a queue of
  // several transfers brings its own threads instead of holding the pool.
  const bool ownThreads = options.transfers > 1;
  // No more workers than tasks: 8 transfers for 3 tasks give 3, and 0 gives 1. The upper bound is
  // at least 1 because an empty queue has returned above, and the size must be read before the
  // queue is moved away in the next statement.
  const auto transfers = std::clamp<std::size_t>(options.transfers, 1, workQueue.size());
  auto queue = std::make_shared<SharedQueue>(std::move(workQueue), transfers);
  // Cleared before the hand-over, so a worker that already runs stays marked.
  working_.store(false);
  auto result = HS_SUCCESS;
  for (std::size_t i = 0; i < transfers && result == HS_SUCCESS; ++i) {
    // The worker gets its own copies of the callback and the options and a share of the queue,
    // because it goes on after this call has returned.
    result = StartWorker(
        [this, queue, onCallback, options] { QueueWorker(*queue, onCallback, options); },
        ownThreads);
    if (result != HS_SUCCESS) {
      // Worker i and those after it never run. With 4 transfers and a failure at i = 2, 2 are
      // taken off the count, so the second of the two running workers is the last to leave. Those
      // two finish their current task but take no new one.
      queue->Abandon(transfers - i);
    }
  }
  workThreadHasStart_.store(true);
  return result;
}

ELoadState HttpLoader::Download(std::optional<HttpTask> task, HttpLoadEvent onCallback) {
  if (!task) {
    return HS_SUCCESS;
  }
  return StartWorker([this, task = std::move(*task), onCallback] {
    working_.store(true);
    workThreadHasStart_.store(true);
    DoDownload(task, onCallback);
    working_.store(false);
  });
}

ELoadState HttpLoader::Upload(std::optional<HttpTask> task, HttpLoadEvent onCallback) {
  if (!task) {
    return HS_SUCCESS;
  }
  return StartWorker([this, task = std::move(*task), onCallback] {
    working_.store(true);
    workThreadHasStart_.store(true);
    DoUpload(task, onCallback);
    working_.store(false);
  });
}

// Counts the worker before handing it over, so a Wait that begins right after this call cannot
// miss it. HS_SUCCESS means only that the work was handed over; its outcome reaches the caller
// through the callback.
ELoadState HttpLoader::StartWorker(std::function<void()> work, bool ownThread) {
  {
    std::lock_guard lock(mutex_);
    ++runningWorkers_;
  }
  // From the hand-over on, so the wait for a pool thread counts too.
  auto inFlight = std::make_shared<engine::NetworkActivity::Work>();
  // Called exactly once per worker: at the end of run, or in the catch below when the hand-over
  // fails. Notifying under the lock matters, since Wait, and with it the destructor, cannot return
  // and destroy the condition variable before the lock is released.
  auto finished = [this, inFlight] {
    inFlight->End();
    std::lock_guard lock(mutex_);
    --runningWorkers_;
    workersDone_.notify_all();
  };
  auto run = [work = std::move(work), finished] {
    // An exception that left a detached thread would end the process, so it is logged here and the
    // worker is still counted out.
    try {
      work();
    } catch (const std::exception& e) {
      Log::Write(Log::ERROR, e.what());
    }
    finished();
  };
  try {
    if (ownThread) {
      std::thread(std::move(run)).detach();
    } else {
      RunAsync(std::move(run));
    }
    return HS_SUCCESS;
  } catch (const std::exception& e) {
    // Takes back the count made above; otherwise Wait would wait forever for a worker that does
    // not exist. The start flag is raised as well, so ThreadHasStart turns true even though
    // nothing runs.
    finished();
    workThreadHasStart_.store(true);
    Log::Write(Log::ERROR, e.what());
    return HS_FAILURE;
  }
}

void HttpLoader::QueueWorker(SharedQueue& queue, const HttpLoadEvent& onCallback,
                             const HttpQueueOptions& options) {
  if (queue.Join()) {
    Log::Write(Log::INFO, "HotFixUpdate-----http download thread startup.");
  }
  working_.store(true);
  workThreadHasStart_.store(true);
  auto tick = Now();
  // Local to this worker, so its connection and folder memory need no lock while other workers
  // serve the same queue.
  QueueContext context;
  ELoadState state = HS_SUCCESS;
  while (auto task = queue.Take(shouldStop_)) {
    // Only a time-out brings the task back and only a missing file ends the queue. After
    // HS_FAILURE the task is dropped and the loop goes on with the next one.
    state = DoHttpDownload(*task, onCallback, context, options);
    if (state == HS_TIMEOUT) {
      queue.PutBack(std::move(*task));
    } else if (state == HS_NOFILE) {
      queue.Abandon();
      Log::Write(Log::ERROR, "file not exist" + task->url);
      break;
    }
    // Checked between tasks only: once more than 10 seconds have passed since the last pause, the
    // worker sleeps for 2 ms.
    if (Now() - tick > kYieldIntervalSeconds) {
      std::this_thread::sleep_for(milliseconds(2));
      tick = Now();
    }
  }
  // Only the last worker to leave gets a value, so working_ stays true while another worker of
  // this queue is still busy.
  if (auto last = queue.Leave(state)) {
    Log::Write(Log::INFO,
               "-----http download thread stop, curState =" + std::string(ELoadStateName(*last)));
    working_.store(false);
  }
}

ELoadState HttpLoader::DoHttpDownload(const HttpTask& task, const HttpLoadEvent& onCallback,
                                      QueueContext& queue, const HttpQueueOptions& options) {
  if (shouldStop_.load()) {
    // Reported as a time-out, so QueueWorker puts the task back instead of counting it as done;
    // the next Take then sees the stop flag and ends the loop.
    return HS_TIMEOUT;
  }
  SetCurrTask(task);
  if (CompletesAtOnce(task, onCallback)) {
    return HS_SUCCESS;
  }
  auto target = TargetOf(queue.dataFolder, task, !options.writeInPlace);
  // Built before the target is checked, because the refusal below is reported through it too; the
  // empty path only fills the place until then.
  HttpTaskTransfer transfer(task, onCallback, shouldStop_, target.value_or(""));
  if (!target) {
    transfer.Report(HS_FAILURE, 0, 0, 0);
    return HS_FAILURE;
  }
  transfer.WriteInPlace(options.writeInPlace);
  transfer.TakeDigest(options.takeDigests);
  queue.MakeFolder(target->parent_path());
  // One copy for all attempts: a SetTimeouts call during the retries takes effect with the next
  // task.
  auto timeouts = Timeouts();
  for (int tryCount = 0; tryCount < MaxTryTimes;) {
    auto attempt = transfer.Run(queue.client, timeouts);
    if (attempt == Attempt::Completed) {
      return HS_SUCCESS;
    }
    if (attempt == Attempt::Stopped || attempt == Attempt::StallTimedOut) {
      return HS_TIMEOUT;
    }
    // These outcomes are not retried here. A failed response becomes HS_TIMEOUT, which sends the
    // task to the back of the queue, while a missing file ends the queue.
    if (attempt == Attempt::NoFile || attempt == Attempt::ResponseFailed) {
      Log::Write(Log::INFO, "load exception : " + transfer.Message());
      auto state = attempt == Attempt::NoFile ? HS_NOFILE : HS_TIMEOUT;
      transfer.ReportProgressSoFar(state);
      return state;
    }
    // Reached only by the remaining outcomes. With MaxTryTimes at 3 and the default pause of 200
    // ms, three failed attempts add 600 ms of waiting, as the pause follows the last one too.
    ++tryCount;
    Log::Write(Log::ERROR,
               engine::Formatter::Format("Http download:{0}, try count:{1}:", task.url, tryCount));
    std::this_thread::sleep_for(timeouts.retryPause);
  }
  // The file that was there before stays untouched.
  transfer.ReportProgressSoFar(HS_FAILURE);
  return HS_FAILURE;
}

ELoadState HttpLoader::DoDownload(const HttpTask& task, const HttpLoadEvent& onCallback) {
  if (shouldStop_.load()) {
    return HS_TIMEOUT;
  }
  SetCurrTask(task);
  if (CompletesAtOnce(task, onCallback)) {
    return HS_SUCCESS;
  }
  auto target = TargetOf(SafeRelativePath(GameUtil::DataPath()), task);
  HttpTaskTransfer transfer(task, onCallback, shouldStop_, target.value_or(""));
  // The length is asked for in a request of its own before the transfer. An unknown (-1) or zero
  // length fails the task without starting the transfer.
  auto length = GetFileLength(task.url);
  if (!target || length <= 0) {
    transfer.Report(HS_FAILURE, 0, 0, length);
    return HS_FAILURE;
  }
  std::error_code ignored;
  std::filesystem::create_directories(target->parent_path(), ignored);
  engine::HttpClient client;
  switch (transfer.Run(client, Timeouts())) {
    case Attempt::Completed:
      return HS_SUCCESS;
    case Attempt::Stopped:
    case Attempt::StallTimedOut:
      return HS_TIMEOUT;
    default:
      // A short answer is a failure too: waiting for bytes that never come
      // would never end.
      transfer.Report(HS_FAILURE, 0, 0, length);
      return HS_FAILURE;
  }
}

ELoadState HttpLoader::DoUpload(const HttpTask& task, const HttpLoadEvent& onCallback) {
  if (shouldStop_.load()) {
    return HS_TIMEOUT;
  }
  SetCurrTask(task);
  return HttpUpload(task, onCallback, shouldStop_).Run(Timeouts());
}

std::string HttpLoader::DoPost(const HttpTask& task) { return FormRequest(task, true); }

std::string HttpLoader::DoGet(const HttpTask& task) { return FormRequest(task, false); }

std::string HttpLoader::FormRequest(const HttpTask& task, bool post) {
  engine::HttpRequest request;
  // The arguments travel in the address for a GET and in the body for a POST. The cookies are
  // looked up afterwards, for the address that is really requested.
  request.url = post ? task.url : CombineUrl(task.url, task.args);
  if (post) {
    request.method = "POST";
    request.body = ParameterText(task.args);
    request.headers.push_back("Content-Type: application/x-www-form-urlencoded;charset=utf8");
  }
  auto cookies = cookies_.HeaderFor(request.url);
  if (!cookies.empty()) {
    request.headers.push_back("Cookie: " + cookies);
  }
  if (task.timeout >= 1) {
    // The task's time-out counts whole milliseconds here.
    request.timeouts.response = milliseconds(static_cast<std::int64_t>(task.timeout));
  }
  engine::ResponseBody body(maxResponseBytes_.load());
  engine::HttpTransferHooks hooks;
  hooks.onBody = [&](std::string_view piece) { return body.Append(piece); };
  engine::HttpClient client;
  auto result = client.Perform(request, hooks);
  // Checked before the outcome, so an answer over the limit is reported with the limit's own
  // message and not with that of the broken-off transfer.
  if (body.Exceeded()) {
    throw std::runtime_error(body.LimitError());
  }
  if (result.outcome != engine::HttpOutcome::Completed) {
    throw std::runtime_error(result.error);
  }
  if (result.head.status >= 400) {
    throw std::runtime_error(HttpTaskTransfer::ResponseError(result.head.status));
  }
  return body.Take();
}

// An address that is neither http(s) nor a file counts as done at once,
// without copying anything.
bool HttpLoader::CompletesAtOnce(const HttpTask& task, const HttpLoadEvent& onCallback) {
  if (GetUrlType(task.url) != URL_LOCAL) {
    return false;
  }
  if (onCallback) {
    onCallback(HS_COMPLETED, task, 1, 1, 1);
  }
  return true;
}

std::optional<std::filesystem::path> HttpLoader::TargetOf(const SafeRelativePath& dataFolder,
                                                          const HttpTask& task, bool withPartFile) {
  auto target = dataFolder.Resolve(task.relaPath);
  // With a part file both paths must resolve inside the data folder; when writing in place no part
  // file is made, so only the target counts.
  if (!target || (withPartFile && !dataFolder.Resolve(PartFile::PathFor(task.relaPath).string()))) {
    Log::Write(Log::ERROR, "Refused download target outside the data folder: " + task.relaPath);
    return std::nullopt;
  }
  return target;
}

// Returns a copy, as workers may replace the task at any moment. With several workers it is the
// task that any of them began last.
HttpTask HttpLoader::CurrTask() const {
  std::lock_guard lock(mutex_);
  return currTask_;
}

void HttpLoader::SetCurrTask(const HttpTask& task) {
  std::lock_guard lock(mutex_);
  currTask_ = task;
}

void HttpLoader::AddCookie(const std::string& key, const std::string& value,
                           const std::string& path, const std::string& domain) {
  cookies_.Add({key, value, path, domain});
}

std::int32_t HttpLoader::GetFileLength(const std::string& url) const {
  if (GetUrlType(url) == URL_STREAM) {
    std::error_code error;
    auto size = std::filesystem::file_size(HttpTaskTransfer::LocalPathOf(url), error);
    return error ? -1 : static_cast<std::int32_t>(size);
  }
  engine::HttpRequest request;
  request.url = url;
  request.timeouts.response = Timeouts().response;
  std::int64_t length = -1;
  engine::HttpTransferHooks hooks;
  // The length is taken from the head of a 200 answer only; with any other status, or no answer,
  // it stays -1.
  hooks.onHead = [&](const engine::HttpResponseHead& head) {
    if (head.status == 200) {
      length = head.contentLength;
    }
    return false;  // only the head is wanted
  };
  engine::HttpClient client;
  client.Perform(request, hooks);
  return static_cast<std::int32_t>(length);
}

void HttpLoader::SetTimeouts(const HttpLoaderTimeouts& timeouts) {
  std::lock_guard lock(mutex_);
  timeouts_ = timeouts;
}

HttpLoaderTimeouts HttpLoader::Timeouts() const {
  std::lock_guard lock(mutex_);
  return timeouts_;
}

// Looks at the first four letters only and is case-sensitive. "https" counts as URL_HTTP through
// its "http" start, and everything unmatched is URL_LOCAL, which CompletesAtOnce treats as done.
EUrlType HttpLoader::GetUrlType(std::string_view url) {
  if (url.starts_with("file")) {
    return URL_STREAM;
  }
  if (url.starts_with("http")) {
    return URL_HTTP;
  }
  return URL_LOCAL;
}

std::string HttpLoader::GetFileName(std::string_view url) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is returned.
  // "a/b.bin" gives "b.bin" and "a/" gives an empty name.
  return std::string(url.substr(url.rfind('/') + 1));
}

std::string HttpLoader::GetFileDirectory(std::string_view path) {
  // A slash counts only when there is no backslash at all. "a/b/c.txt" gives "a/b", and a path
  // without a separator gives an empty text.
  auto separator = path.rfind('\\');
  if (separator == std::string_view::npos) {
    separator = path.rfind('/');
  }
  return std::string(path.substr(0, separator == std::string_view::npos ? 0 : separator));
}

bool HttpLoader::IsWebResourceAvailable(const std::string& address) {
  engine::HttpRequest request;
  request.method = "HEAD";
  request.url = address;
  request.timeouts.connect = milliseconds(1000);
  request.timeouts.response = milliseconds(1000);
  engine::HttpClient client;
  auto result = client.Perform(request);
  return result.outcome == engine::HttpOutcome::Completed && result.head.status == 200;
}

void HttpLoader::RunAsync(std::function<void()> action) {
  engine::ThreadPool::Shared().Submit(std::move(action));
}

// "list" with id=5 becomes "list?&id=5", and "list?a=1" becomes "list?a=1&id=5".
std::string HttpLoader::CombineUrl(std::string url, const HttpArgs& args) {
  if (url.find('?') == std::string::npos) {
    url += '?';
  }
  if (!url.ends_with('&')) {
    url += '&';
  }
  return url + ParameterText(args);
}

HttpArgs HttpLoader::ToHashTable(const std::vector<std::string>& args) {
  if (args.size() % 2 != 0) {
    throw std::invalid_argument("Hash table requires an even number of arguments!");
  }
  HttpArgs table;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    table.emplace_back(args[i], args[i + 1]);
  }
  return table;
}

std::map<std::string, std::string> HttpLoader::ToDictionary(const std::vector<std::string>& args) {
  std::map<std::string, std::string> dictionary;
  // A repeated key keeps its last value: a, 1, a, 2 gives a = 2, while ToHashTable keeps both
  // pairs.
  for (auto& [key, value] : ToHashTable(args)) {
    dictionary[key] = value;
  }
  return dictionary;
}

std::string HttpLoader::ParameterText(const HttpArgs& args) {
  std::string text;
  for (const auto& [key, value] : args) {
    text += "&" + key + "=" +
            engine::TextTools::PercentEncode(value, engine::TextTools::PercentStyle::FormPlus);
  }
  // Drops the "&" that the loop puts before the first pair.
  return text.empty() ? text : text.substr(1);
}

}  // namespace vesk
