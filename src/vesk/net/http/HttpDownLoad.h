#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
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
// server still has the same version of the file, shown by a strong
// validator; an answer that brings the whole file (200) starts the part over
// with that answer's length and validator, and a ranged answer (206) of
// another version or from another offset is never spliced on. None of the
// files is written through a link that leads out of the folder. The main
// thread polls the progress fields; they may be one step old.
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
  // Network time limits (on engine::Clock) for the next DownLoad and
  // GetLength: HEAD and GET wait `response` for an answer, the body may
  // pause `stall`.
  void SetTimeouts(const engine::HttpTimeouts& timeouts) { timeouts_ = timeouts; }

  std::atomic<float> progress{0};
  std::atomic<std::int64_t> fileLength{0};   // bytes now in the local file
  std::atomic<std::int64_t> totalLength{0};  // the server's length
  std::atomic<bool> isStop{false};
  std::atomic<bool> isDone{false};
  std::atomic<std::int32_t> speed{0};  // KB/s

 private:
  // One version of the server's file.
  struct Version {
    std::int64_t length = 0;
    std::string validator;  // strong ETag or Last-Modified; "" when the server gave none
  };
  // The target and the files kept beside it, each checked to stay inside
  // the folder.
  struct Files {
    std::filesystem::path target;
    std::filesystem::path validator;
  };

  void Run(const std::string& url, const std::string& dirPath, const std::string& fileName,
           const Callback& callBack, const engine::HttpTimeouts& timeouts);
  static std::optional<Files> FilesOf(const std::string& dirPath, const std::string& fileName);
  // Whether the target is complete afterwards.
  bool Complete(const std::string& url, const Files& files, Version version,
                const Callback& callBack, const engine::HttpTimeouts& timeouts);
  // Fills the part file; false after a web failure. A 200 replaces `version`.
  bool Transfer(const std::string& url, PartFile& part, const Files& files, Version& version,
                const Callback& callBack, const engine::HttpTimeouts& timeouts);
  // Why the answer may not fill the part, or "" when it may.
  std::string Accept(const engine::HttpResponseHead& head, PartFile& part, const Files& files,
                     Version& version);
  bool WritePiece(std::string_view piece, PartFile& part);
  static std::optional<Version> Head(const std::string& url, const engine::HttpTimeouts& timeouts);
  static std::string ValidatorOf(const engine::HttpResponseHead& head);
  static std::string ReadValidator(const std::filesystem::path& file);
  // Through a part file of its own, so the rename replaces a link, never follows it.
  static void WriteValidator(const std::filesystem::path& file, const std::string& validator);

  std::thread thread_;
  std::atomic<bool> running_{false};
  engine::HttpTimeouts timeouts_{std::chrono::milliseconds(10000), std::chrono::milliseconds(10000),
                                 std::chrono::milliseconds(300000)};
  // Speed measurement, download thread only.
  std::int64_t pieces_ = 0;
  std::int64_t firstPieceBytes_ = 0;
  double firstPieceTime_ = 0;  // engine::Clock seconds
};

}  // namespace vesk
