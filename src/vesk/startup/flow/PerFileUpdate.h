#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/FrameTask.h"
#include "vesk/net/http/HttpLoader.h"
#include "vesk/startup/AssetConfig.h"
#include "vesk/startup/flow/EUpdateErrorCode.h"
#include "vesk/startup/flow/UpdateView.h"

namespace vesk {

// The per-file update: every needed file of the server's resource list is
// downloaded into the staging folder, checked against the list's MD5 (a
// mismatch is fetched once more) and noted in the journal; when all have
// arrived they are moved into place together with the server's list and
// version text (StagedCommit). A failure leaves the installed set as it was;
// what arrived stays staged for the next start. Either way `onFinished` is
// called, and the caller enters the game.
//
// The loader's callbacks run on its threads and only touch the atomic
// counters, the journal's pending lines and the retry list; the frame task reads them every
// 0.1 s. The task must not outlive this object.
class PerFileUpdate {
 public:
  enum class Outcome { Updated, Failed };
  using Finished = std::function<void(Outcome)>;

  static constexpr std::size_t kDefaultTransfers = 8;
  static constexpr double MB = 1048576;

  // `serverRoot` is the platform root on the resource server, ending in "/".
  PerFileUpdate(std::string serverRoot, UpdateView view, Finished onFinished,
                std::size_t transfers = kDefaultTransfers);
  ~PerFileUpdate();  // stops the transfers and waits for them
  PerFileUpdate(const PerFileUpdate&) = delete;
  PerFileUpdate& operator=(const PerFileUpdate&) = delete;

  // What to fetch and what to install afterwards; set before AssetDownLoad.
  std::vector<AssetConfig> needDownLoadList;
  std::string serverAssetConfig;  // the server's list text
  std::string requestVersion;     // the version text to install
  bool isBase = false;

  engine::FrameTask AssetDownLoad();
  bool OnHttpLoadCallBack(ELoadState curState, const HttpTask& task, float fIncrement,
                          float fReadSpeed, std::int32_t nFilelenth);
  void CheckNetState(float lastTick);

  float updateTotalSize() const { return updateTotalSize_.load(); }
  float downLoadSize() const { return downLoadSize_.load(); }
  std::int32_t updateTotalCount() const { return updateTotalCount_.load(); }
  std::int32_t downLoadedCount() const { return downLoadedCount_.load(); }
  std::int32_t downSpeed() const { return downSpeed_.load(); }
  bool updataError() const { return updataError_.load(); }
  EUpdateErrorCode errorCode() const { return errorCode_.load(); }
  bool FirstEnterUpdate() const { return firstEnterUpdate_; }
  // Entering the game clears it.
  void setFirstEnterUpdate(bool value) { firstEnterUpdate_ = value; }

  // The status line while downloading, by language (empty for others).
  static std::string ProgressText(int language, bool isBase, double doneMb, double totalMb);

 private:
  // True when every needed name stays inside the data folder.
  bool NamesAreSafe();
  std::deque<HttpTask> QueueOfMissingFiles();
  bool AlreadyStaged(const AssetConfig& entry) const;
  void AddToTotal(const AssetConfig& entry);
  void ConvertTotalToMb();
  engine::FrameTask WaitForLoaderStart(double startTime);
  void StartDownloads(std::deque<HttpTask> queue);
  void StartRetries();
  void WriteJournal();
  void ShowProgress();
  bool Install();
  void Finish(bool installed);

  void Loading(float increment);
  void Completed(const HttpTask& task, float increment);
  bool Verified(const HttpTask& task);
  void Fail(EUpdateErrorCode code);

  std::string serverRoot_;
  UpdateView view_;
  Finished onFinished_;
  std::size_t transfers_;
  bool firstEnterUpdate_ = false;
  std::atomic<float> updateTotalSize_{0};
  std::atomic<float> downLoadSize_{0};
  std::atomic<std::int32_t> updateTotalCount_{0};
  std::atomic<std::int32_t> downLoadedCount_{0};
  std::atomic<std::int32_t> downSpeed_{0};
  std::atomic<bool> updataError_{false};
  std::atomic<EUpdateErrorCode> errorCode_{eErrorNone};
  std::mutex retryMutex_;  // guards the two below
  std::set<std::string> retried_;
  std::deque<HttpTask> retries_;
  std::mutex journalMutex_;                // guards the one below
  std::vector<AssetConfig> journalLines_;  // checked, not yet in the journal
  // Last, so its workers end before anything they call into goes away.
  HttpLoader loader_;
};

}  // namespace vesk
