/*
 * Sends one file as a multipart POST whose body is produced on demand while the client asks for
 * it. Run() opens the file, lets Frame() build the text around it and declares the total length,
 * then hands ReadBody() to the client. ReadBody() gives out the prefix, the file and the closing
 * line in turn, with an offset for each. Those offsets are not reset by Run(), so an object serves
 * one upload.
 */
#include "vesk/net/http/HttpUpload.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/Formatter.h"
#include "engine/web/HttpClient.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/SafeRelativePath.h"
#include "vesk/support/Log.h"

namespace vesk {

namespace {

constexpr std::size_t kPieceSize = 4096;
// .NET ticks: 100 ns steps since 0001-01-01.
constexpr long long kTicksAtUnixEpoch = 621355968000000000LL;

// Turns the clock's time into 100 ns ticks and prints them in hex, so one second adds 10000000 to
// the number. Uploads started at different ticks get different boundaries.
std::string BoundaryFromTicks() {
  auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(
                   engine::Clock::Current().Now().time_since_epoch())
                       .count() /
                   100 +
               kTicksAtUnixEpoch;
  char hex[32];
  std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(ticks));
  return "----------------------------" + std::string(hex);
}

}  // namespace

HttpUpload::HttpUpload(const HttpTask& task, const HttpLoadEvent& onCallback,
                       const std::atomic<bool>& shouldStop)
    : task_(task), onCallback_(onCallback), shouldStop_(shouldStop), progress_(task.timeout) {}

void HttpUpload::Report(ELoadState state, float increment, float speed, std::int64_t length) const {
  if (onCallback_) {
    onCallback_(state, task_, increment, speed, static_cast<std::int32_t>(length));
  }
}

ELoadState HttpUpload::Run(const HttpLoaderTimeouts& timeouts) {
  auto file = SafeRelativePath::Resolve(GameUtil::DataPath(), task_.relaPath);
  if (file) {
    in_.open(*file, std::ios::binary);
  }
  std::error_code error;
  fileLength_ = in_ ? static_cast<std::int64_t>(std::filesystem::file_size(*file, error)) : 0;
  if (!in_ || error) {
    Report(HS_FAILURE, 0, 0, 0);
    return HS_FAILURE;
  }
  Frame(*file);
  engine::HttpRequest request;
  request.method = "POST";
  request.url = task_.url;
  request.headers = {"Content-Type: multipart/form-data; boundary=" + boundary_,
                     "Connection: keep-alive", "Expect:"};
  // The length is fixed before the first byte goes out, so Frame() must have run and ReadBody()
  // has to supply exactly this many bytes.
  request.readBodyLength = DeclaredLength();
  request.readBody = [this](std::span<char> buffer) { return ReadBody(buffer); };
  request.timeouts.response = timeouts.response;
  request.timeouts.stall = timeouts.readWrite;
  // Time spent since construction must not count towards the stall limit.
  progress_.Restart();
  engine::HttpClient client;
  auto result = client.Perform(request);
  // Both flags are looked at before the outcome, so that an upload ended by ReadBody() is not
  // reported as HS_FAILURE. A stop returns HS_TIMEOUT without a report, a stall with one.
  if (stopped_) {
    return HS_TIMEOUT;
  }
  if (stalled_) {
    Report(HS_TIMEOUT, 0, 0, 0);
    return HS_TIMEOUT;
  }
  if (result.outcome != engine::HttpOutcome::Completed) {
    Log::Write(Log::INFO, "load exception : " + result.error);
    Report(HS_FAILURE, static_cast<float>(sent_), progress_.LastSpeed(), fileLength_);
    return HS_FAILURE;
  }
  // The callback is told HS_COMPLETED, while the caller gets HS_SUCCESS.
  auto last = progress_.Final();
  Report(HS_COMPLETED, last.increment, last.speed, fileLength_);
  return HS_SUCCESS;
}

void HttpUpload::Frame(const std::filesystem::path& file) {
  boundary_ = BoundaryFromTicks();
  opening_ = "\r\n--" + boundary_ + "\r\n";
  partHeader_ = engine::Formatter::Format(
      "Content-Disposition: form-data; name=\"{0}\";filename=\"{1}\"\r\n Content-Type: "
      "application/octet-stream\r\n\r\n",
      "file", file.string());
  closing_ = "\r\n--" + boundary_ + "--\r\n";
  prefix_ = opening_ + partHeader_;
}

// The file + the part header + twice the opening line + 2: exactly the
// framing's length, since the closing line is the opening line and "--".
std::int64_t HttpUpload::DeclaredLength() const {
  // With an opening line of 49 characters the closing line has 51, and 49 + 51 equals 2 * 49 + 2.
  return fileLength_ + static_cast<std::int64_t>(partHeader_.size()) +
         2 * static_cast<std::int64_t>(opening_.size()) + 2;
}

// The stop request and the stall limit are checked before every piece.
long HttpUpload::ReadBody(std::span<char> buffer) {
  if (shouldStop_.load()) {
    stopped_ = true;
    return -1;
  }
  if (progress_.Stalled()) {
    stalled_ = true;
    return -1;
  }
  // Each call serves one section only, so a count smaller than the buffer is normal at the seams.
  // Once the closing line is used up, TakeFrom() returns 0, the end of the body.
  if (prefixSent_ < prefix_.size()) {
    return TakeFrom(prefix_, prefixSent_, buffer);
  }
  if (sent_ < fileLength_) {
    return ReadFile(buffer);
  }
  return TakeFrom(closing_, closingSent_, buffer);
}

long HttpUpload::ReadFile(std::span<char> buffer) {
  auto count =
      in_.read(buffer.data(), static_cast<std::streamsize>(std::min(buffer.size(), kPieceSize)))
          .gcount();
  // The file ended before the length measured in Run(), so the declared length can no longer be
  // met.
  if (count <= 0) {
    return -1;
  }
  // Only file bytes are counted, so the reports leave out the framing.
  sent_ += count;
  if (auto step = progress_.Add(count)) {
    Report(HS_LOADING, step->increment, step->speed, fileLength_);
  }
  return static_cast<long>(count);
}

// Moves the caller's offset on through the reference. A text of 100 characters and a buffer of 64
// give 64, then 36, then 0.
long HttpUpload::TakeFrom(const std::string& text, std::size_t& done, std::span<char> buffer) {
  auto count = std::min(buffer.size(), text.size() - done);
  std::copy_n(text.data() + done, count, buffer.data());
  done += count;
  return static_cast<long>(count);
}

}  // namespace vesk
