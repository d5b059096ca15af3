#pragma once

#include <condition_variable>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "vesk/support/LoggerHelper.h"

namespace vesk {

// Appends lines to "<data folder>/log/log_yyyyMMdd.txt", the date fixed when
// the writer is created. Callers only copy their line into a queue; one
// background thread writes all lines queued so far as one batch with a single
// system call, so lines keep their issue order, callers never wait for the
// disk, and a written batch survives a crash of the process. A writer whose
// folder or file cannot be made reports why on the engine console and then
// ignores every line.
class LogWriter {
 public:
  LogWriter();
  // Writes every queued line before the file closes.
  ~LogWriter();
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  // Queues one line (a line break is added). With writeEditorLog the line
  // also goes to the engine console at the level's severity.
  void WriteLog(std::string_view msg, LoggerHelper::LogLevel level, bool writeEditorLog);
  // The same for a line given in pieces, joined straight into the queue.
  void WriteLog(std::initializer_list<std::string_view> msg, LoggerHelper::LogLevel level,
                bool writeEditorLog);
  // Returns once every line queued before the call is in the file.
  void Flush();
  // Flush, then close the file. A later line opens the same file again.
  void Release();
  // Until Flush, Release or destruction the background thread takes no
  // lines, so tests can leave lines queued.
  void HoldForTests();

  const std::filesystem::path& LogFilePath() const { return logFilePath_; }
  bool HasFile() const { return usable_; }

 private:
  bool OpenFile();
  void CloseFile();
  void RunWorker();
  void EndHold();
  // Takes every queued line and writes it; the caller holds fileMutex_.
  void WriteQueued();
  void WriteAll(std::string_view bytes);

  std::filesystem::path logPath_;
  std::filesystem::path logFilePath_;
  bool usable_ = false;  // fixed in the constructor, before the worker starts

  // Guards the queue and the flags; callers hold it only to append.
  std::mutex queueMutex_;
  std::condition_variable wake_;
  std::string queued_;
  bool workerWaiting_ = false;
  bool held_ = false;
  bool stopping_ = false;

  // Held from taking a batch until it is written, and while the file opens
  // or closes, so batches reach the file in the order they were taken.
  std::mutex fileMutex_;
  std::string batch_;
  int file_ = -1;

  std::thread worker_;
};

}  // namespace vesk
