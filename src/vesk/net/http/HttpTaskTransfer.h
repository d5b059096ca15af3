#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vesk/io/PartFile.h"
#include "vesk/net/http/HttpLoader.h"
#include "vesk/net/http/TransferProgress.h"
#include "vesk/support/Md5.h"

namespace engine {
class HttpClient;
}  // namespace engine

namespace vesk {

// One loader task's transfer into its target, one attempt at a time: the
// stop request, the task's stall limit, the progress reports, and the part
// file that replaces the target only when complete. http(s) addresses go
// through the client; "file://" addresses are copied from disk.
class HttpTaskTransfer {
 public:
  enum class Attempt { Completed, Stopped, StallTimedOut, NoFile, ResponseFailed, Incomplete };

  HttpTaskTransfer(const HttpTask& task, const HttpLoadEvent& onCallback,
                   const std::atomic<bool>& shouldStop, std::filesystem::path target);

  Attempt Run(engine::HttpClient& client, const HttpLoaderTimeouts& timeouts);
  // Both off unless set (see HttpQueueOptions).
  void WriteInPlace(bool inPlace) { inPlace_ = inPlace; }
  void TakeDigest(bool take);

  void Report(ELoadState state, float increment, float speed, std::int64_t length) const;
  void Report(ELoadState state, const HttpTask& task, float increment, float speed,
              std::int64_t length) const;
  // (bytes received, last speed, declared length) of the last attempt.
  void ReportProgressSoFar(ELoadState state) const;
  // Why the last attempt got no answer.
  const std::string& Message() const { return message_; }

  static std::string LocalPathOf(std::string_view fileUrl);
  static std::string ResponseError(long status);

 private:
  Attempt RunHttp(engine::HttpClient& client, const HttpLoaderTimeouts& timeouts);
  Attempt RunLocal();
  void Begin();
  bool OpenPart();
  bool MayGoOn();
  bool Write(std::string_view data);
  std::optional<Attempt> Interrupted();
  Attempt Finish();

  const HttpTask& task_;
  const HttpLoadEvent& onCallback_;
  const std::atomic<bool>& shouldStop_;
  std::filesystem::path target_;
  std::optional<PartFile> part_;
  std::optional<Md5> digest_;
  bool inPlace_ = false;
  TransferProgress progress_;
  std::int64_t received_ = 0;
  std::int64_t contentLength_ = -1;
  std::string message_;
  bool stopped_ = false;
  bool stalled_ = false;
};

}  // namespace vesk
