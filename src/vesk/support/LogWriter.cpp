#include "vesk/support/LogWriter.h"

#include <cerrno>
#include <system_error>

#include "engine/core/Clock.h"
#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "vesk/support/ConsoleSeverity.h"
#include "vesk/support/LogTimeFormat.h"

namespace vesk {

namespace {

std::string ErrnoMessage(const std::filesystem::path& file) {
  return std::system_error(errno, std::generic_category(), file.string()).what();
}

}  // namespace

LogWriter::LogWriter()
    : mLogPath(engine::Application::PersistentDataPath() + "/log/"),
      mLogFilePath(mLogPath /
                   ("log_" + LogTimeFormat::DayStamp(engine::Clock::Current().Now()) + ".txt")) {
  mUsable = OpenFile();
  if (mUsable) {
    mWorker = std::thread(&LogWriter::RunWorker, this);
  }
}

LogWriter::~LogWriter() {
  if (!mUsable) {
    return;
  }
  {
    std::lock_guard lock(mLocker);
    mStopping = true;
  }
  mWake.notify_one();
  mWorker.join();
}

void LogWriter::WriteLog(std::string msg, LoggerHelper::LogLevel level, bool writeEditorLog) {
  if (writeEditorLog) {
    ConsoleSeverity::Report(level, msg);
  }
  if (!mUsable) {
    return;
  }
  {
    std::lock_guard lock(mLocker);
    mQueue.push_back(std::move(msg));
  }
  mWake.notify_one();
}

void LogWriter::Release() {
  if (!mUsable) {
    return;
  }
  std::unique_lock lock(mLocker);
  mIdle.wait(lock, [this] { return mQueue.empty() && !mWriting; });
  mFStream.reset();
}

bool LogWriter::OpenFile() {
  try {
    std::filesystem::create_directories(mLogPath);
  } catch (const std::filesystem::filesystem_error& error) {
    engine::Console::Error(error.what());
    return false;
  }
  std::FILE* file = std::fopen(mLogFilePath.c_str(), "ab");
  if (file == nullptr) {
    engine::Console::Error(ErrnoMessage(mLogFilePath));
    return false;
  }
  mFStream.reset(file);
  return true;
}

void LogWriter::RunWorker() {
  std::unique_lock lock(mLocker);
  while (true) {
    mWake.wait(lock, [this] { return mStopping || !mQueue.empty(); });
    if (mQueue.empty()) {
      break;  // stopping with nothing left to write
    }
    std::deque<std::string> batch;
    batch.swap(mQueue);
    mWriting = true;
    lock.unlock();
    WriteBatch(batch);
    lock.lock();
    mWriting = false;
    mIdle.notify_all();
  }
  mFStream.reset();
}

void LogWriter::WriteBatch(const std::deque<std::string>& lines) {
  // After Release the file is closed; the first later line reopens it.
  if (!mFStream && !OpenFile()) {
    return;
  }
  for (const std::string& line : lines) {
    if (std::fwrite(line.data(), 1, line.size(), mFStream.get()) != line.size() ||
        std::fputc('\n', mFStream.get()) == EOF) {
      engine::Console::Error(ErrnoMessage(mLogFilePath));
      return;
    }
  }
  if (std::fflush(mFStream.get()) != 0) {
    engine::Console::Error(ErrnoMessage(mLogFilePath));
  }
}

}  // namespace vesk
