#include "vesk/net/http/HttpLoader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Formatter.h"
#include "engine/core/Text.h"
#include "engine/core/ThreadPool.h"
#include "engine/web/HttpClient.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/SafeRelativePath.h"
#include "vesk/net/http/HttpTaskTransfer.h"
#include "vesk/support/Log.h"

namespace vesk {

namespace {

using Attempt = HttpTaskTransfer::Attempt;
using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kReportInterval{500};
constexpr milliseconds kYieldInterval{10000};
constexpr std::size_t kUploadPieceSize = 4096;

// Host and path of an http(s) address, for matching cookies.
std::pair<std::string, std::string> HostAndPath(std::string_view url) {
  auto scheme = url.find("://");
  auto rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
  auto slash = rest.find_first_of("/?#");
  auto authority = rest.substr(0, slash);
  auto host = authority.substr(authority.rfind('@') + 1);
  host = host.substr(0, host.find(':'));
  std::string path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  return {std::string(host), path.substr(0, path.find_first_of("?#"))};
}

}  // namespace

// What the tasks of one queue share: the connection, the data folder and
// the folder made last (queued files tend to share folders).
struct HttpLoader::QueueContext {
  engine::HttpClient client;
  SafeRelativePath dataFolder{GameUtil::DataPath()};
  std::filesystem::path madeFolder;

  void MakeFolder(const std::filesystem::path& folder) {
    if (folder != madeFolder) {
      std::error_code ignored;
      std::filesystem::create_directories(folder, ignored);
      madeFolder = folder;
    }
  }
};

std::string_view ELoadStateName(ELoadState state) {
  static constexpr std::string_view kNames[] = {"HS_SUCCESS",   "HS_FAILURE",  "HS_LOADING",
                                                "HS_COMPLETED", "HS_DECOMPRE", "HS_TIMEOUT",
                                                "HS_NOFILE",    "HS_FINISHED"};
  auto index = static_cast<std::size_t>(state);
  return index < std::size(kNames) ? kNames[index] : "HS_UNKNOWN";
}

HttpLoader& HttpLoader::Instance() {
  static HttpLoader* instance = new HttpLoader();
  return *instance;
}

HttpLoader::HttpLoader() = default;

HttpLoader::~HttpLoader() {
  Stop();
  std::unique_lock lock(mutex_);
  workersDone_.wait(lock, [this] { return runningWorkers_ == 0; });
}

ELoadState HttpLoader::Download(std::deque<HttpTask> workQueue, HttpLoadEvent onCallback) {
  if (workQueue.empty()) {
    Log::Write(Log::ERROR, "HttpLoader.Download workQueue.Count==0");
    return HS_SUCCESS;
  }
  // Cleared before the hand-over, so a worker that already runs stays marked.
  _working.store(false);
  auto result = StartWorker([this, queue = std::move(workQueue), onCallback]() mutable {
    QueueWorker(std::move(queue), onCallback);
  });
  _workThreadHasStart.store(true);
  return result;
}

ELoadState HttpLoader::Download(std::optional<HttpTask> task, HttpLoadEvent onCallback) {
  if (!task) {
    return HS_SUCCESS;
  }
  return StartWorker([this, task = std::move(*task), onCallback] {
    _working.store(true);
    _workThreadHasStart.store(true);
    _DoDownload(task, onCallback);
    _working.store(false);
  });
}

ELoadState HttpLoader::Upload(std::optional<HttpTask> task, HttpLoadEvent onCallback) {
  if (!task) {
    return HS_SUCCESS;
  }
  return StartWorker([this, task = std::move(*task), onCallback] {
    _working.store(true);
    _workThreadHasStart.store(true);
    _DoUpload(task, onCallback);
    _working.store(false);
  });
}

ELoadState HttpLoader::StartWorker(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    ++runningWorkers_;
  }
  auto finished = [this] {
    std::lock_guard lock(mutex_);
    --runningWorkers_;
    workersDone_.notify_all();
  };
  try {
    RunAsync([work = std::move(work), finished] {
      try {
        work();
      } catch (const std::exception& e) {
        Log::Write(Log::ERROR, e.what());
      }
      finished();
    });
    return HS_SUCCESS;
  } catch (const std::exception& e) {
    finished();
    _workThreadHasStart.store(true);
    Log::Write(Log::ERROR, e.what());
    return HS_FAILURE;
  }
}

void HttpLoader::QueueWorker(std::deque<HttpTask> queue, const HttpLoadEvent& onCallback) {
  Log::Write(Log::INFO, "HotFixUpdate-----http download thread startup.");
  _working.store(true);
  _workThreadHasStart.store(true);
  auto tick = SteadyClock::now();
  QueueContext context;
  ELoadState state = HS_SUCCESS;
  while (!_shouldStop.load() && !queue.empty()) {
    HttpTask task = std::move(queue.front());
    queue.pop_front();
    state = _DoHttpDownload(task, onCallback, context);
    if (state == HS_TIMEOUT) {
      queue.push_back(std::move(task));
    } else if (state == HS_NOFILE) {
      Log::Write(Log::ERROR, "file not exist" + task._url);
      break;
    }
    if (SteadyClock::now() - tick > kYieldInterval) {
      std::this_thread::sleep_for(milliseconds(2));
      tick = SteadyClock::now();
    }
  }
  Log::Write(Log::INFO,
             "-----http download thread stop, curState =" + std::string(ELoadStateName(state)));
  _working.store(false);
}

ELoadState HttpLoader::_DoHttpDownload(const HttpTask& task, const HttpLoadEvent& onCallback,
                                       QueueContext& queue) {
  if (_shouldStop.load()) {
    return HS_TIMEOUT;
  }
  SetCurrTask(task);
  if (CompletesAtOnce(task, onCallback)) {
    return HS_SUCCESS;
  }
  auto target = queue.dataFolder.Resolve(task._relaPath);
  HttpTaskTransfer transfer(task, onCallback, _shouldStop, target.value_or(""));
  if (!target) {
    Log::Write(Log::ERROR, "Refused download target outside the data folder: " + task._relaPath);
    transfer.Report(HS_FAILURE, 0, 0, 0);
    return HS_FAILURE;
  }
  queue.MakeFolder(target->parent_path());
  auto timeouts = Timeouts();
  for (int tryCount = 0; tryCount < MaxTryTimes;) {
    auto attempt = transfer.Run(queue.client, timeouts);
    if (attempt == Attempt::Completed) {
      return HS_SUCCESS;
    }
    if (attempt == Attempt::Stopped || attempt == Attempt::StallTimedOut) {
      return HS_TIMEOUT;
    }
    if (attempt == Attempt::NoFile || attempt == Attempt::ResponseFailed) {
      Log::Write(Log::INFO, "load exception : " + transfer.Message());
      auto state = attempt == Attempt::NoFile ? HS_NOFILE : HS_TIMEOUT;
      transfer.ReportProgressSoFar(state);
      return state;
    }
    ++tryCount;
    Log::Write(Log::ERROR,
               engine::Formatter::Format("Http download:{0}, try count:{1}:", task._url, tryCount));
    std::this_thread::sleep_for(timeouts.retryPause);
  }
  // The file that was there before stays untouched.
  transfer.ReportProgressSoFar(HS_FAILURE);
  return HS_FAILURE;
}

ELoadState HttpLoader::_DoDownload(const HttpTask& task, const HttpLoadEvent& onCallback) {
  if (_shouldStop.load()) {
    return HS_TIMEOUT;
  }
  SetCurrTask(task);
  if (CompletesAtOnce(task, onCallback)) {
    return HS_SUCCESS;
  }
  auto target = SafeRelativePath::Resolve(GameUtil::DataPath(), task._relaPath);
  HttpTaskTransfer transfer(task, onCallback, _shouldStop, target.value_or(""));
  auto length = GetFileLength(task._url);
  if (!target || length <= 0) {
    if (!target) {
      Log::Write(Log::ERROR, "Refused download target outside the data folder: " + task._relaPath);
    }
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

ELoadState HttpLoader::_DoUpload(const HttpTask& task, const HttpLoadEvent& onCallback) {
  auto report = [&](ELoadState state, float increment, float speed, std::int64_t length) {
    if (onCallback) {
      onCallback(state, task, increment, speed, static_cast<std::int32_t>(length));
    }
  };
  if (_shouldStop.load()) {
    return HS_TIMEOUT;
  }
  SetCurrTask(task);
  auto file = SafeRelativePath::Resolve(GameUtil::DataPath(), task._relaPath);
  std::ifstream in;
  if (file) {
    in.open(*file, std::ios::binary);
  }
  if (!in) {
    report(HS_FAILURE, 0, 0, 0);
    return HS_FAILURE;
  }
  auto fileLength = static_cast<std::int64_t>(std::filesystem::file_size(*file));
  auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(
                   engine::Clock::Current().Now().time_since_epoch())
                       .count() /
                   100 +
               621355968000000000LL;  // .NET ticks: 100 ns steps since 0001-01-01
  char hex[32];
  std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(ticks));
  std::string boundary = "----------------------------" + std::string(hex);
  std::string opening = "\r\n--" + boundary + "\r\n";
  std::string header = engine::Formatter::Format(
      "Content-Disposition: form-data; name=\"{0}\";filename=\"{1}\"\r\n Content-Type: "
      "application/octet-stream\r\n\r\n",
      "file", file->string());
  std::string closing = "\r\n--" + boundary + "--\r\n";
  std::string prefix = opening + header;

  engine::HttpRequest request;
  request.method = "POST";
  request.url = task._url;
  request.headers = {"Content-Type: multipart/form-data; boundary=" + boundary,
                     "Connection: keep-alive", "Expect:"};
  request.readBodyLength = fileLength + static_cast<std::int64_t>(header.size()) +
                           2 * static_cast<std::int64_t>(opening.size()) + 2;
  auto timeouts = Timeouts();
  request.timeouts.response = timeouts.response;
  request.timeouts.stall = timeouts.readWrite;

  std::size_t prefixSent = 0;
  std::size_t closingSent = 0;
  std::int64_t sent = 0;
  std::int64_t sinceReport = 0;
  float lastSpeed = 0;
  auto lastReport = SteadyClock::now();
  bool stopped = false;
  bool stalled = false;
  auto takeFrom = [](const std::string& text, std::size_t& done, std::span<char> buffer) {
    auto count = std::min(buffer.size(), text.size() - done);
    std::copy_n(text.data() + done, count, buffer.data());
    done += count;
    return static_cast<long>(count);
  };
  request.readBody = [&](std::span<char> buffer) -> long {
    if (_shouldStop.load()) {
      stopped = true;
      return -1;
    }
    if (task._timeout > 0 &&
        SteadyClock::now() - lastReport >
            std::chrono::duration<double, std::milli>(task._timeout * 1000.0)) {
      stalled = true;
      return -1;
    }
    if (prefixSent < prefix.size()) {
      return takeFrom(prefix, prefixSent, buffer);
    }
    if (sent < fileLength) {
      auto count = in.read(buffer.data(),
                           static_cast<std::streamsize>(std::min(buffer.size(), kUploadPieceSize)))
                       .gcount();
      if (count <= 0) {
        return -1;
      }
      sent += count;
      sinceReport += count;
      if (SteadyClock::now() - lastReport >= kReportInterval) {
        lastSpeed = static_cast<float>(sinceReport * 2);
        report(HS_LOADING, static_cast<float>(sinceReport), lastSpeed, fileLength);
        sinceReport = 0;
        lastReport = SteadyClock::now();
      }
      return static_cast<long>(count);
    }
    return takeFrom(closing, closingSent, buffer);
  };
  engine::HttpClient client;
  auto result = client.Perform(request);
  if (stopped) {
    return HS_TIMEOUT;
  }
  if (stalled) {
    report(HS_TIMEOUT, 0, 0, 0);
    return HS_TIMEOUT;
  }
  if (result.outcome != engine::HttpOutcome::Completed) {
    Log::Write(Log::INFO, "load exception : " + result.error);
    report(HS_FAILURE, static_cast<float>(sent), lastSpeed, fileLength);
    return HS_FAILURE;
  }
  float speed = lastSpeed > 0 ? lastSpeed : static_cast<float>(sinceReport * 100);
  report(HS_COMPLETED, static_cast<float>(sinceReport), speed, fileLength);
  return HS_SUCCESS;
}

std::string HttpLoader::_DoPost(const HttpTask& task) { return FormRequest(task, true); }

std::string HttpLoader::_DoGet(const HttpTask& task) { return FormRequest(task, false); }

std::string HttpLoader::FormRequest(const HttpTask& task, bool post) {
  engine::HttpRequest request;
  request.url = post ? task._url : CombineUrl(task._url, task._args);
  if (post) {
    request.method = "POST";
    request.body = ParameterText(task._args);
    request.headers.push_back("Content-Type: application/x-www-form-urlencoded;charset=utf8");
  }
  auto cookies = CookieHeader(request.url);
  if (!cookies.empty()) {
    request.headers.push_back("Cookie: " + cookies);
  }
  if (task._timeout >= 1) {
    // The task's time-out counts whole milliseconds here.
    request.timeouts.response = milliseconds(static_cast<std::int64_t>(task._timeout));
  }
  std::string body;
  engine::HttpTransferHooks hooks;
  hooks.onBody = [&](std::string_view piece) {
    body.append(piece);
    return true;
  };
  engine::HttpClient client;
  auto result = client.Perform(request, hooks);
  if (result.outcome != engine::HttpOutcome::Completed) {
    throw std::runtime_error(result.error);
  }
  if (result.head.status >= 400) {
    throw std::runtime_error(HttpTaskTransfer::ResponseError(result.head.status));
  }
  return body;
}

// An address that is neither http(s) nor a file counts as done at once,
// without copying anything.
bool HttpLoader::CompletesAtOnce(const HttpTask& task, const HttpLoadEvent& onCallback) {
  if (GetUrlType(task._url) != URL_LOCAL) {
    return false;
  }
  if (onCallback) {
    onCallback(HS_COMPLETED, task, 1, 1, 1);
  }
  return true;
}

HttpTask HttpLoader::CurrTask() const {
  std::lock_guard lock(mutex_);
  return _currTask;
}

void HttpLoader::SetCurrTask(const HttpTask& task) {
  std::lock_guard lock(mutex_);
  _currTask = task;
}

void HttpLoader::AddCookie(const std::string& key, const std::string& value,
                           const std::string& path, const std::string& domain) {
  std::lock_guard lock(mutex_);
  if (path.empty() && domain.empty()) {
    _cookie.push_back({key, value, "", ""});
  } else if (domain.empty()) {
    _cookie.push_back({key, value, path, ""});
  } else {
    _cookie.push_back({key, value, path, domain});
  }
}

std::string HttpLoader::CookieHeader(std::string_view url) const {
  auto [host, path] = HostAndPath(url);
  std::lock_guard lock(mutex_);
  std::string header;
  for (const auto& cookie : _cookie) {
    bool hostMatches =
        cookie.domain.empty() || host == cookie.domain ||
        (host.ends_with(cookie.domain) &&
         (cookie.domain.front() == '.' || host[host.size() - cookie.domain.size() - 1] == '.'));
    bool pathMatches = cookie.path.empty() || path.starts_with(cookie.path);
    if (hostMatches && pathMatches) {
      header += (header.empty() ? "" : "; ") + cookie.name + "=" + cookie.value;
    }
  }
  return header;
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
  return std::string(url.substr(url.rfind('/') + 1));
}

std::string HttpLoader::GetFileDirectory(std::string_view path) {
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
  for (auto& [key, value] : ToHashTable(args)) {
    dictionary[key] = value;
  }
  return dictionary;
}

std::string HttpLoader::ParameterText(const HttpArgs& args) {
  std::string text;
  for (const auto& [key, value] : args) {
    text +=
        "&" + key + "=" + engine::Text::PercentEncode(value, engine::Text::PercentStyle::FormPlus);
  }
  return text.empty() ? text : text.substr(1);
}

}  // namespace vesk
