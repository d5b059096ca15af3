/*
 * Appends log lines to the day's file from a background thread. WriteLog adds lines to `queued_`
 * and wakes the worker if it sleeps; the worker, Flush, Release and the destructor all drain that
 * queue through WriteQueued. queueMutex_ guards the queue and the flags, fileMutex_ the file and
 * `batch_`. Where both are needed, fileMutex_ is taken first, and the reverse order could
 * deadlock.
 */
#include "vesk/support/LogWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/core/Clock.h"
#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "vesk/support/ConsoleSeverity.h"
#include "vesk/support/LogTimeFormat.h"

namespace vesk {

namespace {

// A batch buffer larger than this after a burst is given back.
constexpr std::size_t kKeptBatchCapacity = 1 << 20;

std::string ErrnoMessage(int error, const std::filesystem::path& file) {
  return std::system_error(error, std::generic_category(), file.string()).what();
}

}  // namespace

// The path is settled once, so a reopening after Release continues the same file. The thread
// starts last, when the members it uses exist.
LogWriter::LogWriter()
    : logPath_(engine::Application::PersistentDataPath() + "/log/"),
      logFilePath_(logPath_ /
                   ("log_" + LogTimeFormat::DayStamp(engine::Clock::Current().Now()) + ".txt")) {
  usable_ = OpenFile();
  if (usable_) {
    worker_ = std::thread(&LogWriter::RunWorker, this);
  }
}

LogWriter::~LogWriter() {
  if (!usable_) {
    return;
  }
  {
    // Set under the lock so that the worker cannot miss it between testing its condition and
    // falling asleep.
    std::lock_guard lock(queueMutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
  // With the worker joined, lines it left in the queue are written here.
  std::lock_guard file(fileMutex_);
  WriteQueued();
  CloseFile();
}

void LogWriter::WriteLog(std::string_view msg, LoggerHelper::LogLevel level, bool writeEditorLog) {
  WriteLog({msg}, level, writeEditorLog);
}

void LogWriter::WriteLog(std::initializer_list<std::string_view> msg, LoggerHelper::LogLevel level,
                         bool writeEditorLog) {
  if (writeEditorLog) {
    std::string line;
    for (std::string_view piece : msg) {
      line += piece;
    }
    ConsoleSeverity::Report(level, line);
  }
  if (!usable_) {
    return;
  }
  bool wake = false;
  {
    std::lock_guard lock(queueMutex_);
    for (std::string_view piece : msg) {
      queued_ += piece;
    }
    queued_ += '\n';
    // Only the first line after the worker fell asleep pays for waking it.
    if (workerWaiting_ && !held_) {
      // Cleared here and not just by the worker, so that lines arriving before it runs do not
      // notify again.
      workerWaiting_ = false;
      wake = true;
    }
  }
  if (wake) {
    wake_.notify_one();
  }
}

void LogWriter::Flush() {
  if (!usable_) {
    return;
  }
  // Returns with queueMutex_ released, as WriteQueued locks it again.
  EndHold();
  std::lock_guard file(fileMutex_);
  WriteQueued();
}

void LogWriter::Release() {
  if (!usable_) {
    return;
  }
  EndHold();
  std::lock_guard file(fileMutex_);
  WriteQueued();
  CloseFile();
}

// Lines pile up in the queue until Flush, Release or the destructor writes them.
void LogWriter::HoldForTests() {
  std::lock_guard lock(queueMutex_);
  held_ = true;
}

void LogWriter::EndHold() {
  std::lock_guard lock(queueMutex_);
  held_ = false;
}

bool LogWriter::OpenFile() {
  try {
    std::filesystem::create_directories(logPath_);
  } catch (const std::filesystem::filesystem_error& error) {
    engine::Console::Error(error.what());
    return false;
  }
  file_ = ::open(logFilePath_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (file_ < 0) {
    engine::Console::Error(ErrnoMessage(errno, logFilePath_));
    return false;
  }
  return true;
}

void LogWriter::CloseFile() {
  if (file_ >= 0) {
    ::close(file_);
    file_ = -1;
  }
}

void LogWriter::RunWorker() {
  std::unique_lock lock(queueMutex_);
  while (true) {
    workerWaiting_ = true;
    // The condition is tested before sleeping, so lines queued before the thread got going are
    // found without a wake-up.
    wake_.wait(lock, [this] { return stopping_ || (!held_ && !queued_.empty()); });
    workerWaiting_ = false;
    if (stopping_) {
      return;  // the destructor writes what is left
    }
    // Released during the disk write so that WriteLog callers wait only for the swap.
    lock.unlock();
    {
      std::lock_guard file(fileMutex_);
      WriteQueued();
    }
    lock.lock();
  }
}

// The caller must hold fileMutex_. Swapping under it keeps batches in order, since no other thread
// can take a later batch and write it first.
void LogWriter::WriteQueued() {
  {
    std::lock_guard lock(queueMutex_);
    batch_.swap(queued_);
  }
  if (batch_.empty()) {
    return;
  }
  // After Release the file is closed; the first later batch reopens it.
  if (file_ >= 0 || OpenFile()) {
    WriteAll(batch_);
  }
  // Lines that could not be written are dropped too. clear keeps the capacity, and the next swap
  // hands the buffer back to the queue.
  batch_.clear();
  if (batch_.capacity() > kKeptBatchCapacity) {
    batch_ = std::string();
  }
}

void LogWriter::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(file_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written < 0) {
      engine::Console::Error(ErrnoMessage(errno, logFilePath_));
      return;
    }
    // write may take only part: with 60 of 100 bytes written, the loop goes on with the last 40.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace vesk
