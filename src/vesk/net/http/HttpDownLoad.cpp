/*
 * Fetches a file over HTTP on a worker thread and can continue an earlier partial download. Run
 * checks the paths and asks for length and validator with a HEAD request; Complete then decides
 * whether to keep, resume or restart the part file, and Transfer fills it with a ranged GET.
 * Accept judges the answer's head before WritePiece stores body bytes. The atomics carry progress
 * out to other threads and isStop in; the speed fields belong to the worker alone.
 */
#include "vesk/net/http/HttpDownLoad.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/core/FileIo.h"
#include "engine/web/NetworkActivity.h"
#include "vesk/io/SafeRelativePath.h"
#include "vesk/support/Log.h"

namespace vesk {

namespace {

// Body data is cut into pieces of this size, and isStop is checked before each one. A chunk of
// 2500 bytes gives pieces of 1024, 1024 and 452.
constexpr std::size_t kPieceSize = 1024;
constexpr std::int64_t kPiecesPerSpeedStep = 200;

struct ContentRange {
  std::int64_t first = -1;
  std::int64_t total = -1;  // -1 for "*"
};

// "bytes first-last/total"; nullopt when it is not of that form.
std::optional<ContentRange> ParseContentRange(std::string_view text) {
  // "bytes 500-999/1000" gives first 500 and total 1000. For a total of "*", from_chars fails and
  // leaves -1, which equals no known length, so Accept refuses such an answer.
  if (!text.starts_with("bytes ")) {
    return std::nullopt;
  }
  auto dash = text.find('-');
  auto slash = text.find('/');
  if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) {
    return std::nullopt;
  }
  ContentRange range;
  auto first = text.substr(6, dash - 6);
  auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), range.first);
  if (error != std::errc() || end != first.data() + first.size()) {
    return std::nullopt;
  }
  auto total = text.substr(slash + 1);
  std::from_chars(total.data(), total.data() + total.size(), range.total);
  return range;
}

std::string StatusError(long status) {
  return "The remote server returned an error: (" + std::to_string(status) + ").";
}

}  // namespace

HttpDownLoad::~HttpDownLoad() {
  // The thread uses this object's members, so it must end before they are destroyed. For the same
  // reason the object must not be destroyed from within callBack, which runs on the thread being
  // joined.
  isStop.store(true);
  if (thread_.joinable()) {
    thread_.join();
  }
}

void HttpDownLoad::DownLoad(const std::string& url, const std::string& dirPath,
                            const std::string& fileName, Callback callBack) {
  if (running_.load()) {
    throw std::logic_error("HttpDownLoad: the previous transfer still runs");
  }
  // A finished thread stays joinable until joined, and assigning to a joinable std::thread would
  // terminate the program.
  if (thread_.joinable()) {
    thread_.join();
  }
  isStop.store(false);
  running_.store(true);
  // The timeouts are copied into the thread, so a later SetTimeouts does not touch a running
  // transfer. running_ is cleared last, after callBack has returned, so calling DownLoad from the
  // callback throws std::logic_error.
  thread_ = std::thread([this, url, dirPath, fileName, callBack = std::move(callBack),
                         timeouts = timeouts_,
                         inFlight = std::make_shared<engine::NetworkActivity::Work>()] {
    Run(url, dirPath, fileName, callBack, timeouts);
    inFlight->End();
    running_.store(false);
  });
}

// Blocks the calling thread for the whole HEAD request. isSuccess is needed to tell an empty file
// from a failure, since both return 0.
std::int64_t HttpDownLoad::GetLength(const std::string& url, bool& isSuccess) {
  auto version = Head(url, timeouts_);
  isSuccess = version.has_value();
  return version ? version->length : 0;
}

void HttpDownLoad::Run(const std::string& url, const std::string& dirPath,
                       const std::string& fileName, const Callback& callBack,
                       const engine::HttpTimeouts& timeouts) {
  std::error_code error;
  std::filesystem::create_directories(dirPath, error);
  auto files = FilesOf(dirPath, fileName);
  if (error || !files) {
    Log::Write(Log::ERROR, "Cannot download into " + dirPath + "/" + fileName);
    callBack(false, url);
    return;
  }
  auto version = Head(url, timeouts);
  totalLength.store(version ? version->length : 0);
  if (!version) {
    callBack(false, url);
    return;
  }
  // The text passed to callBack here is the url in both cases. After a web failure, Transfer has
  // already made a call of its own with the reason. isDone is set before the callback, so the
  // callback can rely on it.
  if (Complete(url, *files, *version, callBack, timeouts)) {
    isDone.store(true);
    callBack(true, url);
  } else {
    callBack(false, url);
  }
}

std::optional<HttpDownLoad::Files> HttpDownLoad::FilesOf(const std::string& dirPath,
                                                         const std::string& fileName) {
  SafeRelativePath folder(dirPath);
  auto part = PartFile::PathFor(fileName).string();
  auto validator = part + ".validator";
  auto target = folder.Resolve(fileName);
  auto validatorFile = folder.Resolve(validator);
  // Every path that will be written is resolved, including the two that are not returned. For
  // "a.zip" these are "a.zip", "a.zip.part", "a.zip.part.validator" and
  // "a.zip.part.validator.part"; one failure refuses the download.
  if (!target || !validatorFile || !folder.Resolve(part) ||
      !folder.Resolve(PartFile::PathFor(validator).string())) {
    return std::nullopt;
  }
  return Files{*target, *validatorFile};
}

bool HttpDownLoad::Complete(const std::string& url, const Files& files, Version version,
                            const Callback& callBack, const engine::HttpTimeouts& timeouts) {
  std::error_code error;
  // The -1 keeps a missing target apart from an empty one: with a server length of 0, a missing
  // file is still created below.
  auto existing = std::filesystem::is_regular_file(files.target, error)
                      ? static_cast<std::int64_t>(std::filesystem::file_size(files.target, error))
                      : -1;
  if (existing >= version.length) {
    // A file already as long as the server's counts as complete.
    fileLength.store(existing);
    progress.store(1);
    return true;
  }
  try {
    PartFile part(files.target, PartFile::Start::Resume);
    // Bytes of another file, of another version of it, or of a version
    // nobody can tell apart are never completed.
    if (version.validator.empty() || ReadValidator(files.validator) != version.validator ||
        part.Size() > version.length) {
      part.Restart();
    }
    // The validator is stored before the first byte, so that a part left by an interrupted run can
    // be matched to its version next time.
    if (part.Size() == 0) {
      WriteValidator(files.validator, version.validator);
    }
    fileLength.store(part.Size());
    // A part that is already full, left by a run that ended before Commit, skips the request and
    // is committed directly.
    if (part.Size() < version.length && !Transfer(url, part, files, version, callBack, timeouts)) {
      return false;
    }
    // Transfer also returns true when it was stopped early, so the size decides. version is passed
    // by reference and may have been replaced by a 200 answer, which makes this the new length.
    if (part.Size() < version.length) {
      return false;
    }
    progress.store(1);
    part.Commit();
    // Removed only after Commit: in the other order, an interruption between the two would leave a
    // full part without a validator, and the next run would start it over.
    std::filesystem::remove(files.validator, error);
    return true;
  } catch (const std::exception& e) {
    Log::Write(Log::ERROR, e.what());
    return false;
  }
}

bool HttpDownLoad::Transfer(const std::string& url, PartFile& part, const Files& files,
                            Version& version, const Callback& callBack,
                            const engine::HttpTimeouts& timeouts) {
  engine::HttpRequest request;
  request.url = url;
  request.timeouts = timeouts;
  // With 500 bytes present this asks for "bytes=500-", everything from offset 500 on. If-Range
  // makes the server send the whole file with a 200 instead if its version no longer matches.
  request.headers.push_back("Range: bytes=" + std::to_string(part.Size()) + "-");
  if (!version.validator.empty()) {
    request.headers.push_back("If-Range: " + version.validator);
  }
  std::string failure;
  engine::HttpTransferHooks hooks;
  // The hook can only answer yes or no, so the reason is kept in failure, which takes precedence
  // over the client's own error below.
  hooks.onHead = [&](const engine::HttpResponseHead& head) {
    failure = Accept(head, part, files, version);
    if (!failure.empty()) {
      return false;
    }
    Log::Write(Log::INFO, "totalLength:" + std::to_string(totalLength.load()));
    pieces_ = 0;
    return true;
  };
  hooks.onBody = [&](std::string_view data) {
    for (std::size_t at = 0; at < data.size(); at += kPieceSize) {
      if (isStop.load() || !WritePiece(data.substr(at, kPieceSize), part)) {
        return false;
      }
    }
    return true;
  };
  // Lets Close and the destructor end a transfer while no data is arriving, when onBody is not
  // called.
  hooks.onIdle = [&] { return !isStop.load(); };
  engine::HttpClient client;
  auto result = client.Perform(request, hooks);
  if (failure.empty() && result.outcome == engine::HttpOutcome::Failed) {
    failure = result.error;
  }
  if (!failure.empty()) {
    callBack(false, failure);
    return false;
  }
  return true;
}

std::string HttpDownLoad::Accept(const engine::HttpResponseHead& head, PartFile& part,
                                 const Files& files, Version& version) {
  if (head.status == 200) {
    // The whole file, maybe a newer version than the probe saw: start over
    // and complete it to its own length.
    if (head.contentLength < 0) {
      return "The server's answer declares no length";
    }
    // All of this must be done before the body arrives: WritePiece limits its writes by
    // totalLength, and the stored validator has to describe the bytes that follow.
    part.Restart();
    version = {head.contentLength, ValidatorOf(head)};
    WriteValidator(files.validator, version.validator);
    totalLength.store(version.length);
    fileLength.store(0);
    return {};
  }
  if (head.status != 206) {
    return StatusError(head.status);
  }
  auto range = ParseContentRange(head.Header("content-range"));
  // The range must begin exactly where the part ends; any other offset would leave a gap or repeat
  // bytes.
  if (!range || range->first != part.Size()) {
    return "The server answered with another range: " + head.Header("content-range");
  }
  if (range->total != version.length || ValidatorOf(head) != version.validator) {
    // The old bytes belong to another version, so they are dropped. This attempt still fails; a
    // later one starts from zero.
    part.Restart();
    fileLength.store(0);
    return "The server's file changed during the download: " + head.Header("content-range");
  }
  return {};
}

// Writes at most up to the server's length; false once that is reached.
bool HttpDownLoad::WritePiece(std::string_view piece, PartFile& part) {
  auto total = totalLength.load();
  // With a total of 1000 and 900 bytes present, a 1024-byte piece is cut to 100, and the return
  // value then ends the transfer. The max with 0 keeps a negative rest from turning into a huge
  // size_t.
  piece = piece.substr(0, static_cast<std::size_t>(std::max<std::int64_t>(total - part.Size(), 0)));
  part.Write(piece);
  fileLength.store(part.Size());
  progress.store(static_cast<float>(part.Size()) / static_cast<float>(total));
  auto now = engine::Clock::Current().RealtimeSinceStartup();
  if (pieces_ == 0) {
    firstPieceTime_ = now;
    // The size before the first piece, so bytes resumed from an earlier run do not count towards
    // the speed.
    firstPieceBytes_ = part.Size() - static_cast<std::int64_t>(piece.size());
  }
  if (++pieces_ % kPiecesPerSpeedStep == 0) {
    // The speed is the average since the first piece, renewed every 200 pieces. For 204800 bytes
    // in 400 ms: 204800 / 400 = 512, times 1000 / 1024 gives 500 KB/s. The minimum of 1 ms avoids
    // a division by zero.
    auto ms = std::max<std::int64_t>(static_cast<std::int64_t>((now - firstPieceTime_) * 1000), 1);
    speed.store(static_cast<std::int32_t>((part.Size() - firstPieceBytes_) / ms * 1000 / 1024));
  }
  return part.Size() < total;
}

std::optional<HttpDownLoad::Version> HttpDownLoad::Head(const std::string& url,
                                                        const engine::HttpTimeouts& timeouts) {
  engine::HttpRequest request;
  request.method = "HEAD";
  request.url = url;
  request.timeouts = timeouts;
  engine::HttpClient client;
  auto result = client.Perform(request);
  // Only a 200 with a declared length is accepted, because resuming and the completeness checks
  // depend on that length.
  if (result.outcome != engine::HttpOutcome::Completed || result.head.status != 200 ||
      result.head.contentLength < 0) {
    return std::nullopt;
  }
  return Version{result.head.contentLength, ValidatorOf(result.head)};
}

std::string HttpDownLoad::ValidatorOf(const engine::HttpResponseHead& head) {
  // Used for both the HEAD and the GET answer, so the two results can be compared as plain
  // strings. A tag such as W/"x" is passed over in favour of last-modified.
  auto etag = head.Header("etag");
  // A weak tag is not allowed in If-Range.
  if (!etag.empty() && !etag.starts_with("W/")) {
    return etag;
  }
  return head.Header("last-modified");
}

std::string HttpDownLoad::ReadValidator(const std::filesystem::path& file) {
  // A missing file reads as "", which never equals the non-empty validator it is compared with, so
  // the part is started over.
  return engine::FileIo::ReadText(file).value_or("");
}

void HttpDownLoad::WriteValidator(const std::filesystem::path& file, const std::string& validator) {
  PartFile written(file);
  written.Write(validator);
  written.Commit();
}

}  // namespace vesk
