#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/FrameTask.h"
#include "vesk/net/http/HttpDownLoad.h"
#include "vesk/startup/flow/UpdateView.h"

namespace vesk {

// The package update and the unpack tasks of the loading screen: a
// versioned zip package (data, resource or base) is downloaded with the
// resumable downloader, retried with a switch to the backup domain, unpacked
// and its version stored; a packaged archive can be unpacked on the first
// start. The download callback runs on the downloader's thread and only sets
// the atomic flags; everything else runs in frame tasks on the main thread.
class PackageUpdate {
 public:
  static constexpr float kDownTime = 60;

  // `enterGame` runs where the game is entered, `startVersionCheck` after the
  // first-start unpack; `hostUnzip(file, folder)` asks the host to unpack.
  PackageUpdate(UpdateView view, std::function<void()> enterGame,
                std::function<void()> startVersionCheck = {},
                std::function<void(const std::string&, const std::string&)> hostUnzip = {});
  ~PackageUpdate();  // stops the download
  PackageUpdate(const PackageUpdate&) = delete;
  PackageUpdate& operator=(const PackageUpdate&) = delete;

  engine::FrameTask LoadUpdatePatch(float delayTime);
  engine::FrameTask LoadUpdateResPatch(float delayTime);
  // Retries while attempts are left (the same update after `waitTime`),
  // else reports, logs and shows the load-error dialog.
  engine::FrameTask LoadUpdatePatchFail();
  engine::FrameTask LoadUpdateResPatchFail();
  void DownloadLevel(bool isSucc, const std::string& result);

  engine::FrameTask UnpackFiles(std::string file, std::string dir, bool isFirst);
  engine::FrameTask UnpackIosFiles(std::string file, std::string dir, bool isFirst);
  engine::FrameTask UnpackAllRes();
  // The host's message that its unpack ended.
  static void onUnzipSuccess();
  static bool unZipOver() { return unZipOver_.load(); }
  static void setUnZipOver(bool value) { unZipOver_.store(value); }
  // Where packages are unpacked: the writable folder + "/" + version code +
  // "/" + the platform folder + "/".
  static std::string UnpackTarget();

  std::int32_t m_loadTry = 0;
  float waitTime = 1;
  bool isBase = false;
  std::string versionBaseKey = "base";
  bool unzipFail = false;
  bool updateFowPoint = true;
  float downTime = kDownTime;
  float downTimer = 0;
  bool isDone() const { return isDone_.load(); }
  bool isSuccess() const { return isSuccess_.load(); }
  HttpDownLoad* http() const { return http_.get(); }

 private:
  enum class Package { Data, Resource, Base };

  engine::FrameTask Load(Package package, float delayTime);
  engine::FrameTask Fail(Package package);
  engine::FrameTask Download(Package package, std::string address);
  engine::FrameTask Unpacked(Package package, std::string address);
  std::string Address(Package package);
  int AttemptLimit() const;
  void ShowDownloadProgress(Package package);
  void StoreVersions(Package package);
  void ReportUnpack(Package package);
  static std::string RemotePath(Package package, const std::string& baseKey);
  static std::string LocalName(Package package);
  static std::string DownloadPrefix(Package package, bool isBase);
  static std::string FailureText(Package package);

  UpdateView view_;
  std::function<void()> enterGame_;
  std::function<void()> startVersionCheck_;
  std::function<void(const std::string&, const std::string&)> hostUnzip_;
  std::atomic<bool> isDone_{false};
  std::atomic<bool> isSuccess_{false};
  std::unique_ptr<HttpDownLoad> http_;
  static std::atomic<bool> unZipOver_;
};

}  // namespace vesk
