/*
 * Downloads a zip package, unpacks it into the folder of the running build and records the new
 * versions. Load waits, starts the transfer and follows it through Download, then hands over to
 * Unpacked or Fail; Fail calls Load again while attempts remain, so one awaited call covers all
 * the retries. m_loadTry carries the attempt number through that cycle and selects the domain,
 * while unzipFail carries the result of UnpackFiles to the steps after it. The downloader reports
 * its end through two atomic flags that Download and Load read. UnpackAllRes uses the same
 * extraction for the archive shipped with the game and then starts the version check.
 */
#include "vesk/startup/flow/PackageUpdate.h"

#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/platform/Application.h"
#include "engine/scene/Time.h"
#include "engine/scene/WaitForEndOfFrame.h"
#include "engine/scene/WaitForNextFrame.h"
#include "engine/scene/WaitForSeconds.h"
#include "engine/storage/StoredSettings.h"
#include "vesk/assets/AssetBundleManager.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/PathUtil.h"
#include "vesk/io/ZipExtractor.h"
#include "vesk/io/ZipReader.h"
#include "vesk/startup/CurrentBundleVersion.h"
#include "vesk/startup/GameConfig.h"
#include "vesk/startup/flow/GameBootstrap.h"
#include "vesk/support/Log.h"
#include "vesk/ui/language/AbLanguageManager.h"

namespace vesk {

namespace {

constexpr int kAttemptsPerDomain = 3;
constexpr int kBatch = 10;
// The first start yields a frame after 120 entries instead of 10, so it spends fewer frames
// waiting.
constexpr int kFirstStartBatch = 120;
constexpr std::string_view kFirstStartStatus = "[在在启动引擎]";

// The text of the game's language (empty for a language without texts).
std::string ByLanguageOrEmpty(std::string_view zh, std::string_view en, std::string_view vi) {
  switch (AbLanguageManager::LocalLanguage()) {
    case AbLanguageManager::Chinese:
      return std::string(zh);
    case AbLanguageManager::English:
      return std::string(en);
    case AbLanguageManager::Vietnamese:
      return std::string(vi);
    default:
      return {};
  }
}

std::string DoneText() {
  return ByLanguageOrEmpty("解压完成", "Extraction complete", "Hoàn thành giải nén");
}

std::string UnpackPrefix() {
  return ByLanguageOrEmpty("请稍候，正在解压资源(不消耗流量)...",
                           "Decompressing resources, Please wait...(Costs no cellular data)",
                           "Xin chờ, đang giải nén dữ liệu (Không tốn Data)...");
}

}  // namespace

std::atomic<bool> PackageUpdate::unZipOver_{false};

PackageUpdate::PackageUpdate(UpdateView view, std::function<void()> enterGame,
                             std::function<void()> startVersionCheck,
                             std::function<void(const std::string&, const std::string&)> hostUnzip)
    : view_(std::move(view)),
      enterGame_(std::move(enterGame)),
      startVersionCheck_(std::move(startVersionCheck)),
      hostUnzip_(std::move(hostUnzip)) {
  // The key becomes part of the base package's file name: version code 2000 or above asks for
  // "base2_" plus the base version, lower ones for "base_".
  if (CurrentBundleVersion::versionCode >= 2000) {
    versionBaseKey = "base2";
  }
}

PackageUpdate::~PackageUpdate() {
  // The download's callback captures this object, so the transfer is closed before the object goes
  // away.
  if (http_) {
    http_->Close();
  }
}

// The version code is part of the path, so builds with different codes unpack into separate
// folders.
std::string PackageUpdate::UnpackTarget() {
  return engine::Application::PersistentDataPath() + "/" +
         std::to_string(CurrentBundleVersion::versionCode) + "/" +
         PathUtil::GetPlatformFolderForAssetBundles() + "/";
}

void PackageUpdate::onUnzipSuccess() {
  // Stored before the flag is raised, so whoever sees unZipOver_ set can rely on the setting being
  // there.
  engine::StoredSettings::SetInt(GameBootstrap::UncompressedKey(), 1);
  unZipOver_.store(true);
}

engine::FrameTask PackageUpdate::LoadUpdatePatch(float delayTime) {
  co_await Load(Package::Data, delayTime);
}

engine::FrameTask PackageUpdate::LoadUpdateResPatch(float delayTime) {
  co_await Load(isBase ? Package::Base : Package::Resource, delayTime);
}

engine::FrameTask PackageUpdate::LoadUpdatePatchFail() { co_await Fail(Package::Data); }

engine::FrameTask PackageUpdate::LoadUpdateResPatchFail() {
  co_await Fail(isBase ? Package::Base : Package::Resource);
}

void PackageUpdate::DownloadLevel(bool isSucc, const std::string&) {
  // The result must be written before isDone_: Load reads isSuccess_ as soon as the wait ends, and
  // in the other order it could take a good download for a failed one.
  isSuccess_.store(isSucc);
  isDone_.store(true);
}

std::string PackageUpdate::RemotePath(Package package, const std::string& baseKey) {
  const auto& remote = GameConfig::remoteConfig();
  switch (package) {
    case Package::Data:
      return PathUtil::GetRemoteAssetPath("data_" + remote.subVersion + ".zip");
    case Package::Resource:
      return PathUtil::GetRemoteAssetPath("res_" + remote.resVersion + ".zip");
    case Package::Base:
      // The base package has a fixed folder and its own version number, and does not go through
      // GetRemoteAssetPath as the other two do.
      return "Android/" + baseKey + "_" + remote.baseVersion + ".zip";
  }
  return {};
}

std::string PackageUpdate::LocalName(Package package) {
  // Resource and Base share one local name, so the two must not be downloaded at the same time.
  return package == Package::Data ? "data.zip" : "res.zip";
}

std::string PackageUpdate::Address(Package package) {
  auto& config = GameConfig::localConfig();
  // m_loadTry starts at 0, so values 0 to 2 use the main domain and 3 onwards the backup, if one
  // is configured.
  const bool backup = m_loadTry > kAttemptsPerDomain - 1 && !config.assetDomainBk().empty();
  const std::string domain = backup ? config.assetDomainBk() : config.assetDomain();
  return domain + "/" + RemotePath(package, versionBaseKey);
}

// Three attempts a domain: with a backup domain the fourth to sixth go there.
int PackageUpdate::AttemptLimit() const {
  return GameConfig::localConfig().assetDomainBk().empty() ? kAttemptsPerDomain
                                                           : 2 * kAttemptsPerDomain;
}

engine::FrameTask PackageUpdate::Load(Package package, float delayTime) {
  co_await engine::WaitForSeconds(delayTime);
  std::string address = Address(package);
  Log::Write(Log::INFO, "download:" + address);
  view_.Report(130);
  // Both flags are cleared before the transfer starts. A leftover isDone_ from the previous
  // attempt would end the wait at once, and clearing them later could wipe out the new result.
  isDone_.store(false);
  isSuccess_.store(false);
  if (http_) {
    http_->Close();
  }
  http_ = std::make_unique<HttpDownLoad>();
  http_->DownLoad(
      address, engine::Application::PersistentDataPath(), LocalName(package),
      [this](bool isSucc, const std::string& result) { DownloadLevel(isSucc, result); });
  downTimer = 0;
  updateFowPoint = true;
  view_.Report(0, address, http_->totalLength.load(), 0);
  co_await Download(package, address);
  updateFowPoint = false;
  if (!isSuccess_.load()) {
    // True at the third failure, when m_loadTry is 2. The test has to come before Fail, which
    // raises the counter.
    if (view_.traceReport && m_loadTry == kAttemptsPerDomain - 1) {
      view_.traceReport(GameConfig::localConfig().tracertDomain(), address);
    }
    // Fail may run all the remaining attempts inside this await, including a successful unpack, so
    // nothing may follow it here.
    co_await Fail(package);
    co_return;
  }
  co_await Unpacked(package, address);
}

// Waits for the downloader by checking isDone_ once a frame, which leaves the drawing on the frame
// loop. The byte counts are reported only each time downTimer reaches downTime, not on every
// frame.
engine::FrameTask PackageUpdate::Download(Package package, std::string address) {
  while (!isDone_.load()) {
    if (updateFowPoint) {
      downTimer += engine::Time::DeltaTime();
    }
    if (downTimer >= downTime) {
      downTimer = 0;
      view_.Report(0, address, http_->totalLength.load(), http_->fileLength.load());
    }
    ShowDownloadProgress(package);
    co_await engine::WaitForNextFrame();
  }
}

void PackageUpdate::ShowDownloadProgress(Package package) {
  const float progress = http_->progress.load();
  // Rounded up, so a progress of 0.425 is shown as 43%.
  view_.Status(DownloadPrefix(package, isBase) +
               std::to_string(static_cast<int>(std::ceil(progress * 100))) + "%");
  view_.Speed(std::to_string(http_->speed.load()) + "KB/S");
  view_.Fill(progress);
}

std::string PackageUpdate::DownloadPrefix(Package package, bool) {
  switch (package) {
    case Package::Data:
      return ByLanguageOrEmpty("请稍候，正在更新游戏...", "Updating,please wait...",
                               "Xin chờ, đang cập nhật...");
    case Package::Base:
      return ByLanguageOrEmpty("请稍候，正在下载基础资源包...",
                               "Downloading basic resource pack...",
                               "Xin chờ, đang tải gói cập nhật...");
    case Package::Resource:
      return ByLanguageOrEmpty("请稍候，正在下载资源包...",
                               "Downloading resource pack,please wait...",
                               "Xin chờ, đang tải gói dữ liệu...");
  }
  return {};
}

engine::FrameTask PackageUpdate::Unpacked(Package package, std::string address) {
  view_.Report(0, address, http_->totalLength.load(), http_->fileLength.load());
  view_.Report(140);
  view_.Speed("");
  unzipFail = false;
  view_.Report(150);
  const std::string file = engine::Application::PersistentDataPath() + "/" + LocalName(package);
  co_await UnpackFiles(file, UnpackTarget(), false);
  // Versions are stored only after extraction has finished, because a version recorded earlier
  // would mark files as installed that are not there yet.
  StoreVersions(package);
  // A data archive is deleted whatever the outcome, the other two only after a clean unpack.
  if (!unzipFail || package == Package::Data) {
    co_await engine::WaitForNextFrame();
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    co_await engine::WaitForNextFrame();
  }
  ReportUnpack(package);
  if (unzipFail) {
    // A failed unpack uses up the same attempts as a failed download, and the retry fetches the
    // package again.
    co_await Fail(package);
  } else if (package != Package::Resource && enterGame_) {
    enterGame_();
  }
}

// Data records the sub version, Resource the resource version, and Base both along with its own
// marker. After a failed unpack nothing is written, so the previous values stay.
void PackageUpdate::StoreVersions(Package package) {
  if (unzipFail) {
    return;
  }
  const auto& remote = GameConfig::remoteConfig();
  if (package == Package::Base) {
    GameUtil::setIsDownBaseRes(true);
  }
  if (package != Package::Data) {
    engine::StoredSettings::SetString(GameConfig::LocalResVersionKey(), remote.resVersion);
  }
  if (package != Package::Resource) {
    engine::StoredSettings::SetString(GameConfig::LocalSubVersionKey(), remote.subVersion);
  }
}

void PackageUpdate::ReportUnpack(Package package) {
  // Both tables are indexed by the numeric value of Package, so reordering that enum means
  // reordering them too.
  static constexpr int kFailed[] = {167, 165, 166};
  static constexpr int kDone[] = {160, 160, 161};
  view_.Report((unzipFail ? kFailed : kDone)[static_cast<int>(package)]);
}

std::string PackageUpdate::FailureText(Package package) {
  if (package == Package::Data) {
    return ByLanguageOrEmpty("下载更新包失败，请稍候重试或退出游戏后重试！",
                             "Failed to get settings, Please retry later or re-login again!",
                             "Tải gói cập nhật thất bại, hãy thử lại hoặc thoát game vào lại !");
  }
  return ByLanguageOrEmpty("下载资源包失败，请稍候重试或退出游戏后重试！",
                           "Downloading resource pack failed. Please retry later or re-login!",
                           "Tải gói dữ liệu thất bại, hãy thử lại hoặc đăng nhập lại !");
}

// Load and Fail call each other, one nested await per attempt, until an attempt succeeds or the
// limit is reached. The error dialog is therefore shown once, by the innermost call.
engine::FrameTask PackageUpdate::Fail(Package package) {
  // m_loadTry counts the attempts after the first.
  if (m_loadTry + 1 < AttemptLimit()) {
    // Raised before Load, which builds its address from the counter.
    ++m_loadTry;
    co_await Load(package, waitTime);
    co_return;
  }
  // isSuccess_ is still true when only the unpacking failed, so these download points are left out
  // then. After the backup domain has been used up the counter is 5 and the point is one higher,
  // for example 132 instead of 131.
  if (!isSuccess_.load()) {
    static constexpr int kPoints[] = {131, 136, 138};
    view_.Report(kPoints[static_cast<int>(package)] + (m_loadTry > 3 ? 1 : 0));
  }
  Log::Write(Log::INFO, package == Package::Data ? "下载更新包失败." : "下载资源包失败.");
  if (view_.showLoadError) {
    view_.showLoadError(FailureText(package));
  }
}

// Leaves its outcome in unzipFail, which callers read after the await. The strings are taken by
// value because the task outlives the call that created it.
engine::FrameTask PackageUpdate::UnpackFiles(std::string file, std::string dir, bool isFirst) {
  unzipFail = false;
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  int batch = kBatch;
  std::optional<ZipReader> reader;
  try {
    if (isFirst) {
      view_.Status(
          ByLanguageOrEmpty(kFirstStartStatus, "[Initializing engine]", "[Đang khởi động Engine]"));
      if (view_.stopOpeningAnimation) view_.stopOpeningAnimation();
      view_.Fill(0);
      batch = kFirstStartBatch;
      // The shipped archive has to be decrypted first, so it is read from memory; a downloaded one
      // is opened straight from disk.
      auto bytes = AssetBundleManager::DecryptAssetBundle(file);
      if (!bytes) throw std::runtime_error("Cannot read " + file);
      reader.emplace(ZipReader::OpenMemory(std::move(*bytes)));
    } else {
      reader.emplace(ZipReader::OpenFile(file));
    }
  } catch (const std::exception& e) {
    Log::Write(Log::ERROR, e.what());
    unzipFail = true;
  }
  if (reader) {
    const ZipExtractor extractor(dir);
    try {
      // Checked before the first entry is written. Dropping the reader on failure makes the loop
      // below end without extracting anything.
      extractor.CheckSize(*reader);
    } catch (const std::exception& e) {
      Log::Write(Log::ERROR, e.what());
      unzipFail = true;
      reader.reset();
    }
    int entries = 0;
    int steps = 0;
    while (reader && reader->NextEntry()) {
      try {
        extractor.ExtractEntry(*reader);
      } catch (const std::exception& e) {
        // One bad entry marks the whole unpack as failed, but the remaining entries are still
        // extracted.
        unzipFail = true;
        Log::Write(Log::ERROR, e.what());
      }
      // Extraction runs on the frame loop, so without this pause the screen would stand still
      // until the end. A download of 25 entries shows step 1 after 10 and step 2 after 20, and the
      // last 5 go without a pause.
      if (++entries % batch == 0) {
        ++steps;
        if (isFirst) {
          view_.Status(std::string(kFirstStartStatus));
        } else {
          view_.Status(UnpackPrefix() + std::to_string(steps));
        }
        co_await engine::WaitForEndOfFrame();
      }
    }
  }
  view_.Status(DoneText());
}

// Leaves the extraction to the host callback and looks once a second for the flag that
// onUnzipSuccess raises. The number shown is the count of waits so far, not a share of the work.
engine::FrameTask PackageUpdate::UnpackIosFiles(std::string file, std::string dir, bool isFirst) {
  if (hostUnzip_) {
    hostUnzip_(file, dir);
  }
  if (isFirst) {
    if (view_.stopOpeningAnimation) view_.stopOpeningAnimation();
    view_.Fill(0);
  }
  for (int count = 1;; ++count) {
    co_await engine::WaitForSeconds(1);
    if (unZipOver_.load()) {
      view_.Status(DoneText());
      co_return;
    }
    view_.Status("请稍候，正在解压资源(不消耗流量)..." + std::to_string(count));
  }
}

engine::FrameTask PackageUpdate::UnpackAllRes() {
  const std::string archive =
      PathUtil::GetAssetBundleFilePath(GameUtil::assetbundleKey() + "res.zip");
  co_await UnpackFiles(archive, UnpackTarget(), true);
  // The marker is written only when every entry was extracted, so a partial unpack is not recorded
  // as complete.
  if (!unzipFail) {
    engine::StoredSettings::SetInt(GameBootstrap::UncompressedKey(), 1);
  }
  co_await engine::WaitForNextFrame();
  // The downloads that may follow the version check start with their full number of attempts, on
  // the main domain.
  m_loadTry = 0;
  if (startVersionCheck_) {
    startVersionCheck_();
  }
}

}  // namespace vesk
