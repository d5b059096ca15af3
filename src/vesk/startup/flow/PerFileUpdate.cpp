/*
 * Runs the update as one frame task beside the loader's threads. AssetDownLoad refuses bad names,
 * works out the totals and the queue, then polls until the files are counted or the error flag is
 * set, and last commits and reports. On the loader's side OnHttpLoadCallBack feeds the atomics,
 * the pending journal lines and the retry list, which the frame task drains. The totals must be
 * complete before StartDownloads, because Completed compares against them on another thread. The
 * journal is flushed before Finish, since a successful finish cleans it up.
 */
#include "vesk/startup/flow/PerFileUpdate.h"

#include <filesystem>
#include <map>
#include <optional>

#include "engine/core/FileIo.h"
#include "engine/core/Formatter.h"
#include "engine/core/TextTools.h"
#include "engine/scene/Time.h"
#include "engine/scene/WaitForSecondsRealtime.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/MobileUtil.h"
#include "vesk/io/SafeRelativePath.h"
#include "vesk/startup/flow/FileHashManager.h"
#include "vesk/startup/flow/StagedCommit.h"
#include "vesk/support/Log.h"
#include "vesk/ui/language/AbLanguageManager.h"

namespace vesk {

namespace {

constexpr double kStep = 0.1;
constexpr double kLoaderStartWait = 3;
constexpr double kErrorCheckInterval = 15;
// Floor for the total, which ShowProgress divides by: a list of 52428 bytes is about 0.05 MB and
// counts as 0.1.
constexpr float kMinimumTotalMb = 0.1f;
constexpr float kTaskTimeout = 200;

// A CR that a list with CRLF line ends leaves on the MD5 field does not
// make every file fail its check.
std::string ListDigest(std::string_view md5) {
  // Lower case because GenMD5 gives lower-case digits, so a list entry "AB12" followed by a CR
  // compares as "ab12".
  return engine::TextTools::ToLower(engine::TextTools::Trim(md5));
}

// An unreadable or absent file gives no digest, which callers treat as a mismatch.
std::optional<std::string> DigestOf(const std::string& file) {
  auto bytes = engine::FileIo::ReadBytes(file);
  if (!bytes) {
    return std::nullopt;
  }
  return MobileUtil::GenMD5(*bytes);
}

// Undoes StagedCommit::StagedPath by cutting off the length of the stage folder. The path must be
// at least that long, or substr throws.
std::string NameOf(const HttpTask& task) {
  return task.relaPath.substr(StagedCommit::kStageFolder.size());
}

// Names the update keeps for itself: its journal and staging folder, and
// the two lists that the commit writes last.
bool IsReservedName(std::string_view name) {
  // The slash keeps the match to the folder itself: "hashtmp/a" is reserved, "hashtmp2" is not.
  return name.starts_with("hashtmp/") || name == "hashtmp" || name == StagedCommit::kResourceList ||
         name == StagedCommit::kVersionFile;
}

}  // namespace

PerFileUpdate::PerFileUpdate(std::string serverRoot, UpdateView view, Finished onFinished,
                             std::size_t transfers)
    : serverRoot_(std::move(serverRoot)),
      view_(std::move(view)),
      onFinished_(std::move(onFinished)),
      transfers_(transfers == 0 ? 1 : transfers) {}

// A file checked after the update gave up still counts at the next start.
PerFileUpdate::~PerFileUpdate() {
  // Stop and Wait come before the flush, so no worker can add a journal line after the last write.
  loader_.Stop();
  loader_.Wait();
  WriteJournal();
}

std::string PerFileUpdate::ProgressText(int language, bool isBase, double doneMb, double totalMb) {
  std::string_view format;
  // With 3.5 of 20 MB done the numbers read "3.50/20.00MB". A language without a case yields an
  // empty string, which ShowProgress passes on as the status.
  switch (language) {
    case 6:
      format = isBase ? "请稍候，正在下载基础资源包...{0:N2}/{1:N2}MB"
                      : "请稍候，正在下载资源包...{0:N2}/{1:N2}MB";
      break;
    case 10:
      format = isBase ? "Downloading basic resource pack...{0:N2}/{1:N2}MB"
                      : "Downloading resource pack,please wait...{0:N2}/{1:N2}MB";
      break;
    case 39:
      format = isBase ? "Xin chờ, đang tải gói cập nhật...{0:N2}/{1:N2}MB"
                      : "Xin chờ, đang tải gói dữ liệu...{0:N2}/{1:N2}MB";
      break;
    default:
      return {};
  }
  return engine::Formatter::Format(format, doneMb, totalMb);
}

engine::FrameTask PerFileUpdate::AssetDownLoad() {
  // A repeated call returns without calling onFinished_ until setFirstEnterUpdate(false). An empty
  // list does not set the flag.
  if (firstEnterUpdate_) {
    co_return;
  }
  if (!needDownLoadList.empty()) {
    firstEnterUpdate_ = true;
  }
  updateTotalSize_.store(0);
  downLoadedCount_.store(0);
  updateTotalCount_.store(0);
  if (!NamesAreSafe()) {
    Finish(false);
    co_return;
  }
  auto queue = QueueOfMissingFiles();
  ConvertTotalToMb();
  loader_.ResetThreadStartFlag();
  const double start = engine::Time::RealtimeSinceStartup();
  if (!queue.empty()) {
    StartDownloads(std::move(queue));
    co_await WaitForLoaderStart(start);
  }
  double noted = start;
  // With nothing to fetch, or everything already staged, the condition is false at once (0 < 0 or
  // 8 < 8), and Install still commits the list and version.
  while (!updataError_.load() && downLoadedCount_.load() < updateTotalCount_.load()) {
    // A timeout has until the next check to be cleared by Loading: one noted 14 s after the last
    // check has about a second left, one noted after 1 s about fourteen.
    if (engine::Time::RealtimeSinceStartup() - noted > kErrorCheckInterval) {
      CheckNetState(0);
      noted = engine::Time::RealtimeSinceStartup();
    }
    StartRetries();
    WriteJournal();
    ShowProgress();
    co_await engine::WaitForSecondsRealtime(kStep);
  }
  WriteJournal();
  // The short circuit keeps Install from running after an error, so a partly staged set is not
  // committed.
  Finish(!updataError_.load() && Install());
}

bool PerFileUpdate::NamesAreSafe() {
  const SafeRelativePath data(GameUtil::DataPath());
  for (const AssetConfig& entry : needDownLoadList) {
    // Both paths are checked, since the download writes to the staged one and the commit moves the
    // file to the final one. One bad name refuses the whole update before anything is queued.
    const std::string staged = StagedCommit::StagedPath(entry.AssetName);
    if (IsReservedName(entry.AssetName) || !data.Resolve(entry.AssetName) ||
        !data.Resolve(staged)) {
      Log::Write(Log::ERROR,
                 "HotFixUpdate refused a file outside the data folder:" + entry.AssetName);
      Fail(eErrorLoad);
      return false;
    }
  }
  return true;
}

std::deque<HttpTask> PerFileUpdate::QueueOfMissingFiles() {
  const auto journal =
      FileHashManager::ReadAllLine().value_or(std::map<std::string, AssetConfig>{});
  std::deque<HttpTask> queue;
  for (const AssetConfig& entry : needDownLoadList) {
    AddToTotal(entry);
    auto noted = journal.find(entry.AssetName);
    // A journal line alone is not enough: its MD5 must equal the current list's, and the staged
    // bytes are hashed again. A file changed on the server since the last start is therefore
    // queued anew.
    if (noted != journal.end() && noted->second.AssetMd5 == entry.AssetMd5 &&
        AlreadyStaged(entry)) {
      // Skipped files count as done, in number and in MB, so progress resumes where the last
      // attempt stopped.
      downLoadedCount_.fetch_add(1);
      downLoadSize_.fetch_add(static_cast<float>(entry.AssetSize / MB));
      continue;
    }
    queue.emplace_back(serverRoot_ + entry.AssetName, StagedCommit::StagedPath(entry.AssetName),
                       entry.AssetMd5, HFT_SIMPLE, kTaskTimeout);
  }
  return queue;
}

bool PerFileUpdate::AlreadyStaged(const AssetConfig& entry) const {
  auto digest = DigestOf(GameUtil::DataPath() + StagedCommit::StagedPath(entry.AssetName));
  return digest && *digest == ListDigest(entry.AssetMd5);
}

void PerFileUpdate::AddToTotal(const AssetConfig& entry) {
  updateTotalSize_.store(updateTotalSize_.load() + static_cast<float>(entry.AssetSize));
  Log::Write(Log::INFO,
             "assetName:" + entry.AssetName + "  assetSize:" + std::to_string(entry.AssetSize));
  updateTotalCount_.fetch_add(1);
}

void PerFileUpdate::ConvertTotalToMb() {
  // The same atomic holds bytes while AddToTotal sums the list and megabytes from here on, so this
  // must run exactly once, after the last addition.
  const float bytes = updateTotalSize_.load();
  Log::Write(Log::INFO, engine::Formatter::Format("updateTotalSize  assetSize:{0}B", bytes));
  float total = static_cast<float>(bytes / MB);
  Log::Write(Log::INFO, engine::Formatter::Format("updateTotalSize  assetSize:{0}MB", total));
  updateTotalSize_.store(std::max(total, kMinimumTotalMb));
  Log::Write(Log::INFO,
             "HotFixUpdate need update File Count:" + std::to_string(updateTotalCount_.load()));
}

engine::FrameTask PerFileUpdate::WaitForLoaderStart(double startTime) {
  while (!loader_.ThreadHasStart()) {
    // Giving up after 3 s only ends the wait; the caller goes on to its polling loop, where errors
    // are handled.
    if (engine::Time::RealtimeSinceStartup() - startTime >= kLoaderStartWait) {
      Log::Write(Log::INFO, "HotFixUpdate HttpLoader.Instance.threadHasStart() == false 2");
      co_return;
    }
    co_await engine::WaitForSecondsRealtime(kStep);
  }
}

// Staged files are written in place and their digest is taken while they
// arrive: nothing counts before the digest matches, and only then is the
// file noted in the journal, so a torn one is fetched again.
void PerFileUpdate::StartDownloads(std::deque<HttpTask> queue) {
  HttpQueueOptions options;
  options.transfers = transfers_;
  options.writeInPlace = true;
  options.takeDigests = true;
  loader_.Download(
      std::move(queue),
      [this](ELoadState state, const HttpTask& task, float increment, float speed,
             std::int32_t length) {
        return OnHttpLoadCallBack(state, task, increment, speed, length);
      },
      options);
}

void PerFileUpdate::StartRetries() {
  std::deque<HttpTask> retries;
  {
    // The list is swapped out so the lock is free again before the loader is called, as its
    // threads take the same mutex in Verified.
    std::lock_guard lock(retryMutex_);
    retries.swap(retries_);
  }
  if (!retries.empty()) {
    StartDownloads(std::move(retries));
  }
}

void PerFileUpdate::ShowProgress() {
  // The view stays unchanged until a speed is known, and whenever the last increment was too small
  // to give 1 KB/S.
  if (downSpeed_.load() <= 0) {
    return;
  }
  const double done = downLoadSize_.load();
  const double total = updateTotalSize_.load();
  if (view_.setStatus) {
    view_.setStatus(ProgressText(AbLanguageManager::LocalLanguage(), isBase, done, total));
  }
  if (view_.setSpeed) {
    view_.setSpeed(std::to_string(downSpeed_.load()) + "KB/S");
  }
  if (view_.setFill) {
    view_.setFill(static_cast<float>(done / total));
  }
}

bool PerFileUpdate::Install() {
  Log::Write(Log::INFO, "write  serverversion");
  std::vector<std::string> names;
  for (const AssetConfig& entry : needDownLoadList) {
    names.push_back(entry.AssetName);
  }
  try {
    StagedCommit::Commit(names, serverAssetConfig, requestVersion);
    return true;
  } catch (const std::exception& e) {
    Log::Write(Log::ERROR, e.what());
    return false;
  }
}

void PerFileUpdate::Finish(bool installed) {
  // Install has to be over by now, as it reads its names from this list.
  needDownLoadList.clear();
  if (installed) {
    // A failed update keeps its journal: the next start skips what is staged.
    FileHashManager::Cleanup();
  }
  Log::Write(Log::INFO, "stop downloader");
  loader_.Stop();
  Log::Write(Log::INFO, "start  entergame");
  if (onFinished_) {
    onFinished_(installed ? Outcome::Updated : Outcome::Failed);
  }
}

void PerFileUpdate::CheckNetState(float) {
  auto code = errorCode_.load();
  // Loader failures raise the error flag themselves through Fail; a timeout becomes final only
  // here.
  if (code == eErrorLoad || code == eErrorTimeout || code == eErrorNoFile) {
    updataError_.store(true);
  }
}

bool PerFileUpdate::OnHttpLoadCallBack(ELoadState curState, const HttpTask& task, float fIncrement,
                                       float, std::int32_t nFilelenth) {
  switch (curState) {
    // A transfer failure ends the whole update at once; only an MD5 mismatch earns a second
    // attempt here.
    case HS_FAILURE:
      Fail(eErrorLoad);
      if (nFilelenth <= 0) {
        Log::Write(Log::INFO, "HotFixUpdate ----get file length failure:" + task.url);
      } else if (fIncrement <= 0) {
        Log::Write(Log::INFO, "HotFixUpdate ----webclient open file failure:" + task.url);
      }
      break;
    case HS_LOADING:
      Loading(fIncrement);
      break;
    case HS_COMPLETED:
      Completed(task, fIncrement);
      break;
    case HS_TIMEOUT: {
      Log::Write(Log::INFO, "load timeout:" + task.url);
      // Counts against the update only if nothing moves for the next check.
      auto none = eErrorNone;
      // Exchanged only from eErrorNone, so a load or no-file error already recorded is kept.
      errorCode_.compare_exchange_strong(none, eErrorTimeout);
      break;
    }
    case HS_NOFILE:
      Log::Write(Log::ERROR, "---无效链接404文件:" + task.url);
      Fail(eErrorNoFile);
      break;
    default:
      break;
  }
  return true;
}

void PerFileUpdate::Loading(float increment) {
  downLoadSize_.fetch_add(static_cast<float>(increment / MB));
  // Takes the increment as the bytes of a tenth of a second: 51200 bytes give 500 KB/S, and fewer
  // than 103 bytes give 0.
  downSpeed_.store(static_cast<std::int32_t>(increment * 10 / 1024));
  auto timedOut = eErrorTimeout;
  // Arriving data clears a timeout but leaves other errors standing.
  errorCode_.compare_exchange_strong(timedOut, eErrorNone);
}

void PerFileUpdate::Completed(const HttpTask& task, float increment) {
  // Added before the check, because Verified subtracts the whole file again on a mismatch.
  Loading(increment);
  if (!Verified(task)) {
    return;
  }
  Log::Write(Log::INFO, "HotFixUpdate load success:" + task.url);
  {
    std::lock_guard lock(journalMutex_);
    // Size 0 is enough, since QueueOfMissingFiles compares only the name and MD5 of a journal
    // line.
    journalLines_.emplace_back(NameOf(task), 0, task.md5);
  }
  // Counted last: once the frame task sees every file, its line is pending,
  // and no line comes after the journal was emptied.
  if (downLoadedCount_.fetch_add(1) + 1 == updateTotalCount_.load()) {
    downLoadSize_.store(updateTotalSize_.load());
  }
}

// One append for all files checked since the last frame.
void PerFileUpdate::WriteJournal() {
  std::vector<AssetConfig> lines;
  {
    std::lock_guard lock(journalMutex_);
    lines.swap(journalLines_);
  }
  if (!lines.empty()) {
    FileHashManager::WriteLines(lines);
  }
}

// A file whose bytes do not match the list does not count as arrived: it is
// removed and fetched once more, and a second mismatch fails the update.
bool PerFileUpdate::Verified(const HttpTask& task) {
  const std::string file = GameUtil::DataPath() + task.relaPath;
  // The digest taken during the transfer saves reading the file back; the disk is read only when
  // the loader supplied none.
  auto digest =
      task.receivedMd5.empty() ? DigestOf(file) : std::optional<std::string>(task.receivedMd5);
  if (digest && *digest == ListDigest(task.md5)) {
    return true;
  }
  std::error_code ignored;
  // Takes the rejected bytes out of the progress, as the second attempt adds them again. The size
  // must be read before the file is removed.
  auto size = std::filesystem::file_size(file, ignored);
  if (!ignored) {
    downLoadSize_.fetch_sub(static_cast<float>(static_cast<double>(size) / MB));
  }
  std::filesystem::remove(file, ignored);
  Log::Write(Log::ERROR, "HotFixUpdate ----md5 check failure:" + task.url + " expected " +
                             task.md5 + " got " + digest.value_or("nothing"));
  std::lock_guard lock(retryMutex_);
  // insert reports true only for a name's first mismatch, so each file gets one retry. The frame
  // task starts it on its next pass.
  if (retried_.insert(NameOf(task)).second) {
    retries_.push_back(task);
    retries_.back().receivedMd5.clear();  // the next attempt brings its own
  } else {
    Fail(eErrorLoad);
  }
  return false;
}

void PerFileUpdate::Fail(EUpdateErrorCode code) {
  // The code is stored before the flag, so whoever sees the flag also finds a reason.
  errorCode_.store(code);
  updataError_.store(true);
}

}  // namespace vesk
