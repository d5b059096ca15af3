#include "vesk/net/http/HttpDownLoad.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "vesk/io/SafeRelativePath.h"
#include "vesk/support/Log.h"

namespace vesk {

namespace {

constexpr std::size_t kPieceSize = 1024;
constexpr std::int64_t kPiecesPerSpeedStep = 200;

// The first byte of a "bytes first-last/length" Content-Range, or -1.
std::int64_t RangeStart(const std::string& contentRange) {
  auto space = contentRange.find(' ');
  if (space == std::string::npos) {
    return -1;
  }
  std::int64_t first = -1;
  const char* begin = contentRange.data() + space + 1;
  std::from_chars(begin, contentRange.data() + contentRange.size(), first);
  return first;
}

}  // namespace

HttpDownLoad::~HttpDownLoad() {
  isStop.store(true);
  if (thread.joinable()) {
    thread.join();
  }
}

void HttpDownLoad::DownLoad(const std::string& url, const std::string& dirPath,
                            const std::string& fileName, Callback callBack) {
  if (running_.load()) {
    throw std::logic_error("HttpDownLoad: the previous transfer still runs");
  }
  if (thread.joinable()) {
    thread.join();
  }
  isStop.store(false);
  running_.store(true);
  thread = std::thread(
      [this, url, dirPath, fileName, callBack = std::move(callBack), timeouts = timeouts_] {
        Run(url, dirPath, fileName, callBack, timeouts);
        running_.store(false);
      });
}

std::int64_t HttpDownLoad::GetLength(const std::string& url, bool& isSuccess) {
  auto probe = Head(url, timeouts_);
  isSuccess = probe.ok;
  return probe.ok ? probe.length : 0;
}

void HttpDownLoad::Run(const std::string& url, const std::string& dirPath,
                       const std::string& fileName, const Callback& callBack,
                       const engine::HttpTimeouts& timeouts) {
  std::error_code error;
  std::filesystem::create_directories(dirPath, error);
  auto target = SafeRelativePath::Resolve(dirPath, fileName);
  if (error || !target) {
    Log::Write(Log::ERROR, "Cannot download into " + dirPath + "/" + fileName);
    callBack(false, url);
    return;
  }
  auto probe = Head(url, timeouts);
  totalLength.store(probe.length);
  if (!probe.ok) {
    callBack(false, url);
    return;
  }
  if (Complete(url, *target, probe, callBack, timeouts)) {
    isDone.store(true);
    callBack(true, url);
  } else {
    callBack(false, url);
  }
}

bool HttpDownLoad::Complete(const std::string& url, const std::filesystem::path& target,
                            const Probe& probe, const Callback& callBack,
                            const engine::HttpTimeouts& timeouts) {
  std::error_code error;
  auto existing = std::filesystem::is_regular_file(target, error)
                      ? static_cast<std::int64_t>(std::filesystem::file_size(target, error))
                      : -1;
  if (existing >= probe.length) {
    // A file already as long as the server's counts as complete.
    fileLength.store(existing);
    progress.store(1);
    return true;
  }
  try {
    PartFile part(target, PartFile::Start::Resume);
    if (part.Size() > probe.length || ReadValidator(target) != probe.validator) {
      // Bytes of another file, or of another version of it, are never completed.
      part.Restart();
    }
    if (part.Size() == 0) {
      WriteValidator(target, probe.validator);
    }
    fileLength.store(part.Size());
    if (part.Size() < probe.length &&
        !Transfer(url, part, target, probe.validator, callBack, timeouts)) {
      return false;
    }
    if (part.Size() < probe.length) {
      return false;
    }
    progress.store(1);
    part.Commit();
    std::filesystem::remove(ValidatorFileOf(target), error);
    return true;
  } catch (const std::exception& e) {
    Log::Write(Log::ERROR, e.what());
    return false;
  }
}

bool HttpDownLoad::Transfer(const std::string& url, PartFile& part,
                            const std::filesystem::path& target, const std::string& validator,
                            const Callback& callBack, const engine::HttpTimeouts& timeouts) {
  engine::HttpRequest request;
  request.url = url;
  request.timeouts = timeouts;
  request.headers.push_back("Range: bytes=" + std::to_string(part.Size()) + "-");
  if (!validator.empty()) {
    request.headers.push_back("If-Range: " + validator);
  }
  std::string failure;
  engine::HttpTransferHooks hooks;
  hooks.onHead = [&](const engine::HttpResponseHead& head) {
    if (head.status == 200) {
      // The whole file came instead of the rest: start over from 0.
      part.Restart();
      WriteValidator(target, ValidatorOf(head));
      fileLength.store(0);
    } else if (head.status != 206 || RangeStart(head.Header("content-range")) != part.Size()) {
      failure = head.status == 206
                    ? "The server answered with another range: " + head.Header("content-range")
                    : "The remote server returned an error: (" + std::to_string(head.status) + ").";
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

// Writes at most up to the server's length; false once that is reached.
bool HttpDownLoad::WritePiece(std::string_view piece, PartFile& part) {
  auto total = totalLength.load();
  piece = piece.substr(0, static_cast<std::size_t>(std::max<std::int64_t>(total - part.Size(), 0)));
  part.Write(piece);
  fileLength.store(part.Size());
  progress.store(static_cast<float>(part.Size()) / static_cast<float>(total));
  auto now = std::chrono::steady_clock::now();
  if (pieces_ == 0) {
    firstPieceTime_ = now;
    firstPieceBytes_ = part.Size() - static_cast<std::int64_t>(piece.size());
  }
  if (++pieces_ % kPiecesPerSpeedStep == 0) {
    auto ms = std::max<std::int64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now - firstPieceTime_).count(), 1);
    speed.store(static_cast<std::int32_t>((part.Size() - firstPieceBytes_) / ms * 1000 / 1024));
  }
  return part.Size() < total;
}

HttpDownLoad::Probe HttpDownLoad::Head(const std::string& url,
                                       const engine::HttpTimeouts& timeouts) {
  engine::HttpRequest request;
  request.method = "HEAD";
  request.url = url;
  request.timeouts = timeouts;
  engine::HttpClient client;
  auto result = client.Perform(request);
  Probe probe;
  probe.ok = result.outcome == engine::HttpOutcome::Completed && result.head.status == 200 &&
             result.head.contentLength >= 0;
  if (probe.ok) {
    probe.length = result.head.contentLength;
    probe.validator = ValidatorOf(result.head);
  }
  return probe;
}

std::string HttpDownLoad::ValidatorOf(const engine::HttpResponseHead& head) {
  auto etag = head.Header("etag");
  // A weak tag is not allowed in If-Range.
  if (!etag.empty() && !etag.starts_with("W/")) {
    return etag;
  }
  return head.Header("last-modified");
}

std::filesystem::path HttpDownLoad::ValidatorFileOf(const std::filesystem::path& target) {
  auto file = PartFile::PathFor(target);
  file += ".validator";
  return file;
}

std::string HttpDownLoad::ReadValidator(const std::filesystem::path& target) {
  std::ifstream in(ValidatorFileOf(target), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void HttpDownLoad::WriteValidator(const std::filesystem::path& target,
                                  const std::string& validator) {
  std::ofstream out(ValidatorFileOf(target), std::ios::binary | std::ios::trunc);
  out << validator;
  if (!out) {
    throw std::runtime_error("Cannot write " + ValidatorFileOf(target).string());
  }
}

}  // namespace vesk
