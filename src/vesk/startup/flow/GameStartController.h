#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/FrameTask.h"
#include "engine/scene/Ref.h"
#include "vesk/startup/AssetConfig.h"
#include "vesk/startup/flow/AssetConfigMap.h"
#include "vesk/startup/flow/EUpdateErrorCode.h"
#include "vesk/startup/flow/NetworkTrace.h"
#include "vesk/startup/flow/PackageUpdate.h"
#include "vesk/startup/flow/PerFileUpdate.h"
#include "vesk/startup/flow/UpdateView.h"
#include "vesk/ui/DialogState.h"

namespace engine {
class Image;
class Text;
class WebRequest;
}  // namespace engine

namespace vesk {
class UIDialogView;

// The loading screen's behaviour: it asks the login server for the site
// description, compares the server's content version with the installed and
// the packaged one, fetches and checks the server's resource list, works out
// which files differ and either updates them (PerFileUpdate) or enters the
// game: the bundle manifest, then the Lua host, whose loading it shows.
// It is the view of the updates (status and speed lines, progress fill,
// load-error dialog). A stop with an error line leaves the screen as it is.
// Main thread only.
class GameStartController : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "GameStartController";
  static constexpr std::int32_t MB = 1048576;
  static constexpr std::int32_t KB = 1024;
  static constexpr std::int32_t MaxTryCount = 3;
  static constexpr std::int32_t TRACERT_HOPS = NetworkTrace::TRACERT_HOPS;
  static constexpr std::int32_t TRACERT_TIMEOUT = NetworkTrace::TRACERT_TIMEOUT;
  static constexpr int kSiteAttempts = 4;
  static constexpr double kSiteRetryWait = 0.3;
  static constexpr int kCheckPoint = 110;
  static constexpr int kEnterPoint = 170;
  // Build settings: the clicks on "Button" that flip the debug switch (the
  // next one quits; unset: no switch), and the App Store id.
  static constexpr std::string_view kDebugClicksSetting = "debug_switch_clicks";
  static constexpr std::string_view kAppStoreIdSetting = "app_store_id";
  static constexpr std::string_view kDefaultProgressPath = "bottom/bar/progress";

  GameStartController();
  // A copy keeps the template's settings; its state starts afresh.
  GameStartController(const GameStartController& other);
  ~GameStartController() override;  // stops the package download

  // Template field "progressImg": the path of the filled progress image.
  const std::string& progressImgPath() const { return progressImgPath_; }
  void setProgressImgPath(std::string path) { progressImgPath_ = std::move(path); }

  // Steps of the start.
  engine::FrameTask IsCheckUpdate();
  void SetWebRootSite(std::string_view xml);
  static int CompareVersion(std::string_view newVersion, std::string_view oldVersion);
  static std::string ReadApkVersion(std::string_view text);
  static std::string ReadAssetVersion(std::string_view text);
  static std::string ReadAssetCheck(std::string_view text);
  // False (the map empty) when the list names a file outside the data
  // folder or a size that is no number.
  static bool ReadAssetConfig(std::string_view text, AssetConfigMap& dic);
  void CheckUpdate();
  void CheckResPatch(const AssetConfigMap& streaming, const AssetConfigMap& local,
                     const AssetConfigMap& server);
  static std::string GetServerAssetPathRoot();
  void EnterGame();
  engine::FrameTask Initialize();
  void LuaBindProgress(int tick);
  void UpdateIpaByUrl(std::int32_t minVersion);
  void OpenAppUrl(UIDialogView* source, UI::DialogState state);
  void UpdateIpa() {}
  void UpdateApk() {}
  void OpenAppStore() {}
  void SetProgressBarVisible() {}

  // The updates.
  engine::FrameTask AssetDownLoad();
  engine::FrameTask LoadUpdatePatch(float delayTime);
  engine::FrameTask LoadUpdateResPatch(float delayTime);
  engine::FrameTask UnpackAllRes();
  void ShowLoadError(std::string_view msg);
  void LoadErrorDialogCloseDelegate(UIDialogView* source, UI::DialogState state);
  // The view the updates draw on.
  UpdateView View();

  // The question before a large update, by language.
  static std::string AskText(int language, bool isBase, const std::string& size);
  static std::string CheckingText(int language);
  static std::string LoadingPrefix(int language);
  static std::string UpdateIpaText(int language);

  // The fields of the loading screen.
  AssetConfigMap localAssetDic;
  AssetConfigMap serverAssetDic;
  AssetConfigMap streamingAssetDic;
  std::vector<AssetConfig> needDownLoadList;
  std::int64_t needDownLoadBytes = 0;
  float waitTime = 1;
  engine::Text* m_tickText() const;
  engine::Text* m_speedText() const;
  std::string m_tickOriginalTxt;
  engine::Image* m_progressImg() const;
  engine::Image* m_progressBarImg() const;
  bool isProgressAnim = false;
  float progressTime = 3;
  float progressTimer = 0;
  std::string appID;
  std::string appUrl;
  bool isBase = false;
  std::string versionBaseKey = "base";
  std::string m_currApkVersion = "0.0.0.0";
  std::string _serverAssetVersion;
  std::string _serverApkVersion;
  std::string _serverVersionMD5;
  EUpdateErrorCode _errorCode = eErrorNone;
  std::string _errorTips;
  std::string requestVersion;
  std::string streamingAssetConfig;
  std::string localAssetConfig;
  std::string serverAssetConfig;

  std::int32_t m_loadTry() const { return packageUpdate_->m_loadTry; }
  void setLoadTry(std::int32_t value) { packageUpdate_->m_loadTry = value; }
  // The per-file update once started, else nullptr.
  PerFileUpdate* perFileUpdate() const { return perFileUpdate_.get(); }
  PackageUpdate& packageUpdate() const { return *packageUpdate_; }
  NetworkTrace& networkTrace() { return trace_; }
  bool FirstEnterUpdate() const { return perFileUpdate_ && perFileUpdate_->FirstEnterUpdate(); }
  // The clicks counted on "Button", from 1.
  int debugClicks() const { return debugClicks_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void RunStartSteps();
  void FindScreenParts();
  void WireDebugSwitch();
  void OnDebugClick();
  void ShowBar(bool shown);
  void GameMain();
  void SetTick(const std::string& text);
  void SetSpeed(const std::string& text);
  void SetFill(float value);
  void ShowSiteError(const std::string& error);
  void StartUpdate();
  void AskForUpdate();
  void Report(int point, const std::string& fileUrl = {}, std::int64_t fileSize = 0,
              std::int64_t downSize = 0);
  bool ListsRefused();
  // A sent GET of `address` (a read-only-folder path reads the file).
  static std::unique_ptr<engine::WebRequest> Send(const std::string& address);
  engine::FrameTask FetchSite(std::string address, std::optional<std::string>& body);
  engine::FrameTask CheckSignature(std::string address, std::string bytes, bool& accepted);
  engine::FrameTask FetchLists();

  std::string progressImgPath_{kDefaultProgressPath};
  engine::Ref<engine::Text> tickText_;
  engine::Ref<engine::Text> speedText_;
  engine::Ref<engine::Image> progressImg_;
  engine::Ref<engine::Image> progressBarImg_;
  int debugClicks_ = 1;
  bool debugSwitchWired_ = false;
  engine::FrameTask checkTask_;
  std::unique_ptr<PerFileUpdate> perFileUpdate_;
  std::unique_ptr<PackageUpdate> packageUpdate_;
  NetworkTrace trace_;
};

}  // namespace vesk
