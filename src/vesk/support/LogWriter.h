#pragma once

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "vesk/support/LoggerHelper.h"

namespace vesk {

// Appends lines to "<data folder>/log/log_yyyyMMdd.txt", the date fixed when
// the writer is created. One background thread writes the queued lines in the
// order they were issued, so callers never wait for the disk. A writer whose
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
  // also goes to the engine console: DEBUG and INFO as messages, WARNING as a
  // warning, ERROR as an error, other levels not at all.
  void WriteLog(std::string msg, LoggerHelper::LogLevel level, bool writeEditorLog);
  // Waits until every queued line is written, then closes the file. A later
  // line opens the same file again.
  void Release();

  const std::filesystem::path& LogFilePath() const { return mLogFilePath; }
  bool HasFile() const { return mUsable; }

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  bool OpenFile();
  void RunWorker();
  void WriteBatch(const std::deque<std::string>& lines);

  std::filesystem::path mLogPath;
  std::filesystem::path mLogFilePath;
  bool mUsable = false;  // fixed in the constructor, before the worker starts

  // Guards the queue and the flags. The file belongs to the worker while
  // mWriting is set and to Release otherwise.
  std::mutex mLocker;
  std::condition_variable mWake;
  std::condition_variable mIdle;
  std::deque<std::string> mQueue;
  bool mWriting = false;
  bool mStopping = false;
  std::unique_ptr<std::FILE, FileCloser> mFStream;
  std::thread mWorker;
};

}  // namespace vesk
