/*
 * Carries out one attempt to fetch a task's file, over HTTP or from disk, and reports how it goes.
 * Both routes start with Begin(), learn the length, open the part and pass the data on to Write()
 * while MayGoOn() agrees. Interrupted() must then be asked before Finish(), since a stop or stall
 * leaves the file short and would otherwise come out as Incomplete. The checks answer only true or
 * false, so stopped_, stalled_ and message_ carry the reason to the code that picks the Attempt.
 */
#include "vesk/net/http/HttpTaskTransfer.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "engine/web/HttpClient.h"
#include "vesk/support/Log.h"

namespace vesk {

namespace {

constexpr std::size_t kPieceSize = 1024;
constexpr std::string_view kFileScheme = "file://";

}  // namespace

// The task, the callback and the stop flag are kept by reference, so they must outlive the
// transfer.
HttpTaskTransfer::HttpTaskTransfer(const HttpTask& task, const HttpLoadEvent& onCallback,
                                   const std::atomic<bool>& shouldStop,
                                   std::filesystem::path target)
    : task_(task),
      onCallback_(onCallback),
      shouldStop_(shouldStop),
      target_(std::move(target)),
      progress_(task.timeout) {}

std::string HttpTaskTransfer::LocalPathOf(std::string_view fileUrl) {
  return std::string(fileUrl.substr(kFileScheme.size()));
}

std::string HttpTaskTransfer::ResponseError(long status) {
  return "The remote server returned an error: (" + std::to_string(status) + ").";
}

HttpTaskTransfer::Attempt HttpTaskTransfer::Run(engine::HttpClient& client,
                                                const HttpLoaderTimeouts& timeouts) {
  return HttpLoader::GetUrlType(task_.url) == URL_STREAM ? RunLocal() : RunHttp(client, timeouts);
}

// The digest's presence is the switch: Begin(), Write() and Finish() each test digest_. Set it
// before Run(), or the digest misses the bytes already written.
void HttpTaskTransfer::TakeDigest(bool take) {
  if (take) {
    digest_.emplace();
  } else {
    digest_.reset();
  }
}

void HttpTaskTransfer::Report(ELoadState state, float increment, float speed,
                              std::int64_t length) const {
  Report(state, task_, increment, speed, length);
}

void HttpTaskTransfer::Report(ELoadState state, const HttpTask& task, float increment, float speed,
                              std::int64_t length) const {
  if (onCallback_) {
    onCallback_(state, task, increment, speed, static_cast<std::int32_t>(length));
  }
}

void HttpTaskTransfer::ReportProgressSoFar(ELoadState state) const {
  Report(state, static_cast<float>(received_), progress_.LastSpeed(), contentLength_);
}

HttpTaskTransfer::Attempt HttpTaskTransfer::RunHttp(engine::HttpClient& client,
                                                    const HttpLoaderTimeouts& timeouts) {
  Begin();
  engine::HttpRequest request;
  request.url = task_.url;
  request.timeouts.response = timeouts.response;
  request.timeouts.stall = timeouts.readWrite;
  long status = 0;
  engine::HttpTransferHooks hooks;
  hooks.onHead = [&](const engine::HttpResponseHead& head) {
    status = head.status;
    contentLength_ = head.contentLength;
    // The message marks a refused answer for the code after Perform(), which would otherwise go on
    // to Finish().
    if (status >= 400) {
      message_ = ResponseError(status);
      return false;
    }
    // An answer such as 206, or a length of 0 or less, opens no part and sets no message, so
    // Finish() turns it into Incomplete.
    return status == 200 && contentLength_ > 0 && OpenPart();
  };
  hooks.onBody = [&](std::string_view data) { return MayGoOn() && Write(data); };
  hooks.onIdle = [&] { return MayGoOn(); };
  auto result = client.Perform(request, hooks);
  // Asked first, because a stop before the head arrived would otherwise count as ResponseFailed.
  if (auto ended = Interrupted()) {
    return *ended;
  }
  if (!message_.empty() || !result.headReceived) {
    if (message_.empty()) {
      message_ = result.error;
    }
    // Without a head the status is still 0, which gives ResponseFailed.
    return status == 404 ? Attempt::NoFile : Attempt::ResponseFailed;
  }
  return Finish();
}

HttpTaskTransfer::Attempt HttpTaskTransfer::RunLocal() {
  Begin();
  auto path = LocalPathOf(task_.url);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    message_ = "Could not find file '" + path + "'.";
    return Attempt::NoFile;
  }
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  contentLength_ = error ? -1 : static_cast<std::int64_t>(size);
  if (contentLength_ <= 0 || !OpenPart()) {
    return Attempt::Incomplete;
  }
  char buffer[kPieceSize];
  // The last piece may be short: 2500 bytes arrive as 1024, 1024 and 452. The third read fails at
  // the end of the file, but gcount() is still 452, so the piece is written.
  while (received_ < contentLength_ && MayGoOn() && in.read(buffer, sizeof buffer).gcount() > 0) {
    if (!Write(std::string_view(buffer, static_cast<std::size_t>(in.gcount())))) {
      break;
    }
  }
  if (auto ended = Interrupted()) {
    return *ended;
  }
  return Finish();
}

// Clears what an earlier attempt left behind, so that Run() can be called again on the same
// object. The digest restarts too, or it would cover the bytes of both attempts.
void HttpTaskTransfer::Begin() {
  part_.reset();
  received_ = 0;
  contentLength_ = -1;
  message_.clear();
  stopped_ = false;
  stalled_ = false;
  progress_.Restart();
  if (digest_) {
    digest_->Restart();
  }
}

bool HttpTaskTransfer::OpenPart() {
  try {
    part_.emplace(target_, inPlace_ ? PartFile::Start::InPlace : PartFile::Start::Fresh);
    return true;
  } catch (const std::exception& e) {
    Log::Write(Log::ERROR, e.what());
    return false;
  }
}

// The stop request and the task's stall limit, checked before every read.
bool HttpTaskTransfer::MayGoOn() {
  if (shouldStop_.load()) {
    stopped_ = true;
    return false;
  }
  if (progress_.Stalled()) {
    stalled_ = true;
    return false;
  }
  return true;
}

// Writes up to the declared length (bytes beyond it are dropped); false
// when the part cannot be written.
bool HttpTaskTransfer::Write(std::string_view data) {
  // The count never passes the declared length, so the room is not negative. With 900 of 1000
  // bytes received, a piece of 300 is cut to 100.
  auto room = static_cast<std::size_t>(contentLength_ - received_);
  data = data.substr(0, std::min(room, data.size()));
  try {
    part_->Write(data);
    if (digest_) {
      digest_->Add(data);
    }
  } catch (const std::exception& e) {
    Log::Write(Log::ERROR, e.what());
    return false;
  }
  received_ += static_cast<std::int64_t>(data.size());
  if (auto step = progress_.Add(static_cast<std::int64_t>(data.size()))) {
    Report(HS_LOADING, step->increment, step->speed, contentLength_);
  }
  return true;
}

// Drops the unfinished part in both cases. Only the stall is reported here; a stop is left to the
// caller.
std::optional<HttpTaskTransfer::Attempt> HttpTaskTransfer::Interrupted() {
  if (stopped_) {
    part_.reset();
    return Attempt::Stopped;
  }
  if (stalled_) {
    part_.reset();
    Report(HS_TIMEOUT, 0, 0, 0);
    return Attempt::StallTimedOut;
  }
  return std::nullopt;
}

HttpTaskTransfer::Attempt HttpTaskTransfer::Finish() {
  // A connection that closed early ends here: 900 bytes of a declared 1000 are never committed.
  if (!part_ || received_ != contentLength_) {
    part_.reset();
    return Attempt::Incomplete;
  }
  try {
    part_->Commit();
  } catch (const std::exception& e) {
    Log::Write(Log::ERROR, e.what());
    part_.reset();
    return Attempt::Incomplete;
  }
  part_.reset();
  auto last = progress_.Final();
  if (digest_) {
    // The task is const and belongs to the caller, so the digest travels on a copy that lives for
    // this report.
    HttpTask received = task_;
    received.receivedMd5 = digest_->Finish();
    Report(HS_COMPLETED, received, last.increment, last.speed, contentLength_);
  } else {
    Report(HS_COMPLETED, last.increment, last.speed, contentLength_);
  }
  return Attempt::Completed;
}

}  // namespace vesk
