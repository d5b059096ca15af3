#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/web/HttpClient.h"
#include "vesk/io/PartFile.h"

namespace vesk {

// Downloads one file on its own thread, resuming a partial download left by
// an earlier attempt. The bytes go into "<file>.part" beside the target (with
// the server's validator in "<file>.part.validator"); the target is replaced
// only once the whole file is there. A partial file is resumed only while the
// server still has the same file, and a server that answers a ranged request
// with the whole file starts the part over. The main thread polls the
// progress fields; they may be one step old.
class HttpDownLoad {
 public:
  // callBack(success, text) runs on the download thread.
  using Callback = std::function<void(bool, const std::string&)>;

  HttpDownLoad() = default;
  // Stops the transfer and waits for its thread.
  ~HttpDownLoad();
  HttpDownLoad(const HttpDownLoad&) = delete;
  HttpDownLoad& operator=(const HttpDownLoad&) = delete;

  // Throws std::logic_error while an earlier transfer still runs.
  void DownLoad(const std::string& url, const std::string& dirPath, const std::string& fileName,
                Callback callBack);
  void Close() { isStop.store(true); }
  // The declared length from a HEAD request; 0 and false on any failure.
  std::int64_t GetLength(const std::string& url, bool& isSuccess);
  // Network time limits (real time) for the next DownLoad and GetLength:
  // HEAD and GET wait `response` for an answer, the body may pause `stall`.
  void SetTimeouts(const engine::HttpTimeouts& timeouts) { timeouts_ = timeouts; }

  std::atomic<float> progress{0};
  std::atomic<std::int64_t> fileLength{0};   // bytes now in the local file
  std::atomic<std::int64_t> totalLength{0};  // the server's length
  std::atomic<bool> isStop{false};
  std::atomic<bool> isDone{false};
  std::atomic<std::int32_t> speed{0};  // KB/s

 private:
  // What a HEAD request told about the file.
  struct Probe {
    bool ok = false;
    std::int64_t length = 0;
    std::string validator;  // strong ETag or Last-Modified; "" when the server gave none
  };

  void Run(const std::string& url, const std::string& dirPath, const std::string& fileName,
           const Callback& callBack, const engine::HttpTimeouts& timeouts);
  // Whether the target is complete afterwards.
  bool Complete(const std::string& url, const std::filesystem::path& target, const Probe& probe,
                const Callback& callBack, const engine::HttpTimeouts& timeouts);
  // Fills the part file up to totalLength; false after a web failure.
  bool Transfer(const std::string& url, PartFile& part, const std::filesystem::path& target,
                const std::string& validator, const Callback& callBack,
                const engine::HttpTimeouts& timeouts);
  bool WritePiece(std::string_view piece, PartFile& part);
  static Probe Head(const std::string& url, const engine::HttpTimeouts& timeouts);
  static std::string ValidatorOf(const engine::HttpResponseHead& head);
  static std::filesystem::path ValidatorFileOf(const std::filesystem::path& target);
  static std::string ReadValidator(const std::filesystem::path& target);
  static void WriteValidator(const std::filesystem::path& target, const std::string& validator);

  std::thread thread;
  std::atomic<bool> running_{false};
  engine::HttpTimeouts timeouts_{std::chrono::milliseconds(10000), std::chrono::milliseconds(10000),
                                 std::chrono::milliseconds(300000)};
  // Speed measurement, download thread only.
  std::int64_t pieces_ = 0;
  std::int64_t firstPieceBytes_ = 0;
  std::chrono::steady_clock::time_point firstPieceTime_;
};

}  // namespace vesk
