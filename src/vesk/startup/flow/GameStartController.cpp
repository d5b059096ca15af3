/*
 * Decides whether content must be updated before the game is entered, and drives the loading
 * screen meanwhile. IsCheckUpdate fetches the site description, compares versions and, if the
 * server is newer, has FetchLists load the resource lists; CheckResPatch turns them into a plan
 * and then enters, downloads or asks. Later steps read what earlier ones left in members, so a
 * list must be checked before CheckUpdate parses it. The update helpers reach the screen through
 * the callbacks of View. The paths that finish meet in EnterGame, and a load error starts
 * everything over through RunStartSteps.
 */
#include "vesk/startup/flow/GameStartController.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "engine/platform/BuildSettings.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WaitForSeconds.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/web/WebRequest.h"
#include "vesk/assets/AssetBundleManager.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/MobileUtil.h"
#include "vesk/io/SafeRelativePath.h"
#include "vesk/scripting/VeskLuaManager.h"
#include "vesk/startup/CurrentBundleVersion.h"
#include "vesk/startup/GameConfig.h"
#include "vesk/startup/flow/ContentVersion.h"
#include "vesk/startup/flow/DownloadPrompt.h"
#include "vesk/startup/flow/GameBootstrap.h"
#include "vesk/startup/flow/ListSignatureVerifier.h"
#include "vesk/startup/flow/ResourceListText.h"
#include "vesk/startup/flow/StagedCommit.h"
#include "vesk/startup/flow/StringTable.h"
#include "vesk/startup/flow/UpdateDialogController.h"
#include "vesk/startup/flow/UpdatePlan.h"
#include "vesk/startup/flow/VersionFile.h"
#include "vesk/startup/flow/WebRootSite.h"
#include "vesk/ui/language/AbLanguageManager.h"

namespace vesk {
namespace {

// Gives an empty string for a language other than these three, so callers must cope with empty
// text.
std::string ByLanguage(int language, std::string_view chinese, std::string_view english,
                       std::string_view vietnamese) {
  switch (language) {
    case AbLanguageManager::Chinese:
      return std::string(chinese);
    case AbLanguageManager::English:
      return std::string(english);
    case AbLanguageManager::Vietnamese:
      return std::string(vietnamese);
    default:
      return {};
  }
}

int Language() { return AbLanguageManager::LocalLanguage(); }

engine::SceneObject* Child(const engine::Behaviour& behaviour, std::string_view path) {
  return behaviour.GetSceneObject()->FindChild(path);
}

// Gives nullptr when either the child or the component is missing, so a template may leave parts
// out.
template <typename T>
T* ChildComponent(const engine::Behaviour& behaviour, std::string_view path) {
  engine::SceneObject* child = Child(behaviour, path);
  return child != nullptr ? child->GetComponent<T>() : nullptr;
}

// The clicks on "Button" that flip the debug switch; 0 when unset.
int DebugSwitchClicks() {
  const std::string text = engine::BuildSettings::Get(GameStartController::kDebugClicksSetting, "");
  int clicks = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), clicks);
  // The whole setting must be a positive number: "5" gives 5, while "", "5x" and "-2" give 0,
  // which turns the switch off.
  return error == std::errc() && end == text.data() + text.size() && clicks > 0 ? clicks : 0;
}

void InitCrashReporter() {
  // An exception from the crash reporter is logged and swallowed here, so that it cannot keep
  // GameMain from starting the version check.
  try {
    engine::CrashReporter::Init(
        engine::BuildSettings::Get(engine::CrashReporter::kAppIdSetting, ""));
  } catch (const std::exception& e) {
    engine::Console::Error(e.what());
  }
}

void QuitApplication() {
  if (engine::Player* player = engine::Player::Current()) player->Quit();
}

std::string SiteAddress() {
  GameConfig& config = GameConfig::localConfig();
  // With resid "12" the address ends in "/xml/12.xml".
  return config.AuthURL() + "/xml/" + config.resid() + ".xml";
}

}  // namespace

GameStartController::GameStartController()
    : appID(engine::BuildSettings::Get(kAppStoreIdSetting, "")),
      packageUpdate_(MakePackageUpdate()),
      trace_(*this, {}) {}

// The copy makes its own PackageUpdate, since the callbacks capture this and those of the original
// would drive the original's screen. Running tasks, lists and screen references are not taken
// over.
GameStartController::GameStartController(const GameStartController& other)
    : engine::Behaviour(other),
      appID(other.appID),
      progressImgPath_(other.progressImgPath_),
      packageUpdate_(MakePackageUpdate()),
      trace_(*this, {}) {}

GameStartController::~GameStartController() = default;

engine::Text* GameStartController::m_tickText() const { return tickText_.Get(); }
engine::Text* GameStartController::m_speedText() const { return speedText_.Get(); }
engine::Image* GameStartController::m_progressImg() const { return progressImg_.Get(); }
engine::Image* GameStartController::m_progressBarImg() const { return progressBarImg_.Get(); }

// Called while the constructors are still initialising members, so it must not read any; the
// lambdas only capture this and look at members when they are called later.
std::unique_ptr<PackageUpdate> GameStartController::MakePackageUpdate() {
  return std::make_unique<PackageUpdate>(
      View(), [this] { EnterGame(); }, [this] { StartVersionCheck(); });
}

void GameStartController::StartVersionCheck() {
  // Two checks running at once would write the same version and list members, so the earlier one
  // is stopped first.
  if (checkTask_.IsRunning()) StopTask(checkTask_);
  checkTask_ = StartTask(IsCheckUpdate());
}

// Bundles the screen and the reporting as callbacks, so PackageUpdate and PerFileUpdate need not
// know this class. They capture a plain this, so a view must not be used after the controller is
// gone.
UpdateView GameStartController::View() {
  UpdateView view;
  view.setStatus = [this](const std::string& text) { SetTick(text); };
  view.setSpeed = [this](const std::string& text) { SetSpeed(text); };
  view.setFill = [this](float value) { SetFill(value); };
  view.stopOpeningAnimation = [this] { isProgressAnim = false; };
  view.showLoadError = [this](const std::string& msg) { ShowLoadError(msg); };
  view.report = [this](int point, const std::string& url, std::int64_t size, std::int64_t done) {
    Report(point, url, size, done);
  };
  // The try count is read when the report is made, not when the view is built.
  view.traceReport = [this](const std::string& domain, const std::string& fileUrl) {
    trace_.MakeTracertReport(m_loadTry(), domain, fileUrl);
  };
  return view;
}

void GameStartController::Start() {
  // A move into place that a killed process left half done is finished
  // before anything reads the installed lists.
  StagedCommit::ResumeIfInterrupted();
  RunStartSteps();
}

// Runs at the first start and again after a load error dialog, so it puts back the state a
// previous run may have changed. The screen parts must be found before ShowBar, which needs the
// bar image.
void GameStartController::RunStartSteps() {
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
  FindScreenParts();
  // Version code 2000 and above selects "base2"; 1999 keeps the key the member already holds.
  // PackageUpdate has its own copy, so it is set right after.
  if (CurrentBundleVersion::versionCode >= 2000) versionBaseKey = "base2";
  packageUpdate_->versionBaseKey = versionBaseKey;
  WireDebugSwitch();
  ShowBar(false);
  // Timer and flag together restart the opening animation that Update plays.
  progressTimer = 0;
  isProgressAnim = true;
  GameUtil::setIsAlias(false);
  // The reset must come before GameMain, because the check it starts builds its first address from
  // this configuration.
  GameConfig::ResetConfig();
  GameMain();
}

void GameStartController::FindScreenParts() {
  if (auto* tick = ChildComponent<engine::Text>(*this, "bottom/bar/Text")) {
    tickText_ = tick;
    speedText_ = ChildComponent<engine::Text>(*this, "bottom/bar/Text1");
    m_tickOriginalTxt = tick->GetText();
  }
  progressImg_ = ChildComponent<engine::Image>(*this, progressImgPath_);
  // Must follow the lookup above; before it, SetFill would reach no image or the earlier one.
  SetFill(0);
  progressBarImg_ = ChildComponent<engine::Image>(*this, "bottom/bar");
  if (auto* version = ChildComponent<engine::Text>(*this, "bottom/VersionText")) {
    version->SetText({});
  }
}

void GameStartController::WireDebugSwitch() {
  auto* button = ChildComponent<engine::Button>(*this, "Button");
  // RunStartSteps can run more than once on the same button. Without the flag a second listener
  // would count each click twice.
  if (button == nullptr || debugSwitchWired_) return;
  debugSwitchWired_ = true;
  engine::Ref<GameStartController> self(this);
  button->OnClick().AddListener([self] {
    if (self) self->OnDebugClick();
  });
}

void GameStartController::OnDebugClick() {
  // Counted first: quitting may end this behaviour at once.
  const int click = debugClicks_++;
  // The count before the increment is compared. With a setting of 5, the click that finds the
  // counter at 5 flips debug mode and the next one quits; the counter is not reset here, so later
  // clicks do nothing.
  const int clicks = DebugSwitchClicks();
  if (clicks > 0 && click == clicks) {
    GameUtil::setIsDebug(!GameUtil::isDebug());
  } else if (clicks > 0 && click == clicks + 1) {
    QuitApplication();
  }
}

// The bar loses only its picture, so the status texts beneath it stay readable; the progress child
// is switched off as a whole.
void GameStartController::ShowBar(bool shown) {
  if (progressBarImg_) progressBarImg_->SetEnabled(shown);
  if (engine::SceneObject* progress = Child(*this, "bottom/bar/progress")) {
    progress->SetActive(shown);
  }
}

void GameStartController::GameMain() {
  setLoadTry(0);
  InitCrashReporter();
  StartVersionCheck();
}

// Plays the opening animation: the fill grows evenly over progressTime, so a quarter of that time
// gives 0.25. Other methods end it early by setting progressTimer to progressTime, which makes the
// next call fill the bar and clear the flag.
void GameStartController::Update() {
  if (!isProgressAnim) return;
  progressTimer += static_cast<float>(engine::Time::DeltaTime());
  if (progressTimer < progressTime) {
    SetFill(progressTimer / progressTime);
    return;
  }
  SetFill(1);
  isProgressAnim = false;
  progressTimer = 0;
}

void GameStartController::SetTick(const std::string& text) {
  if (tickText_) tickText_->SetText(text);
}

void GameStartController::SetSpeed(const std::string& text) {
  if (speedText_) speedText_->SetText(text);
}

void GameStartController::SetFill(float value) {
  if (progressImg_) progressImg_->SetFillAmount(value);
}

void GameStartController::Report(int point, const std::string& fileUrl, std::int64_t fileSize,
                                 std::int64_t downSize) {
  if (VeskLuaManager* lua = VeskLuaManager::Instance()) {
    lua->getHttpRequest(point, fileUrl, fileSize, downSize);
  }
}

std::string GameStartController::CheckingText(int language) {
  return ByLanguage(language, "正在检查版本，请稍候...", "Checking version,please wait...",
                    "Đang kiểm tra phiên bản, xin chờ đợi...");
}

// Returns a request that is already sent. The caller must keep it until it has been awaited and
// its error and text have been read.
std::unique_ptr<engine::WebRequest> GameStartController::Send(const std::string& address) {
  auto request = engine::WebRequest::Get(GameBootstrap::LocalAddress(address));
  request->Send();
  return request;
}

engine::FrameTask GameStartController::IsCheckUpdate() {
  Report(kCheckPoint);
  SetTick(CheckingText(Language()));
  const std::string address = SiteAddress();
  std::optional<std::string> site;
  co_await FetchSite(address, site);
  // FetchSite has already put its error on the screen, so the check just ends.
  if (!site) co_return;
  bool accepted = false;
  // The signature comes before SetWebRootSite, so a refused description changes neither the
  // configuration nor the server versions.
  co_await CheckSignature(address, *site, accepted);
  if (!accepted) co_return;
  SetWebRootSite(*site);
  // Built from the three values SetWebRootSite has just stored; AssetDownLoad later hands it to
  // the per-file update.
  requestVersion = VersionFile::Write(_serverApkVersion, _serverAssetVersion, _serverVersionMD5);
  // A missing version file is read as empty text rather than as an error.
  const std::string installedText = GameUtil::ReadFile(VersionFile::kFileName).value_or("");
  const std::string installed = ReadAssetVersion(installedText);
  const std::string packagedAddress = GameUtil::StreamingAssets() + VersionFile::kFileName;
  auto packaged = Send(packagedAddress);
  co_await *packaged;
  if (!packaged->Error().empty()) {
    engine::Console::Error("get stream newVsersion.txt failed url:" + packagedAddress);
    co_return;
  }
  m_currApkVersion = ReadApkVersion(packaged->Text());
  const std::string packagedVersion = ReadAssetVersion(packaged->Text());
  // An update is needed only when the server is newer than both the installed and the packaged
  // content. If it is newer than the installed version but equal to the packaged one, the second
  // comparison still enters the game.
  if (CompareVersion(_serverAssetVersion, installed) <= 0 ||
      CompareVersion(_serverAssetVersion, packagedVersion) <= 0) {
    EnterGame();
    co_return;
  }
  co_await FetchLists();
}

// The address is taken by value because the coroutine outlives the call expression. The body is a
// reference, so the caller must keep it alive while it awaits; it stays empty when every attempt
// fails.
engine::FrameTask GameStartController::FetchSite(std::string address,
                                                 std::optional<std::string>& body) {
  std::string error;
  for (int attempt = 1; attempt <= kSiteAttempts; ++attempt) {
    auto request = Send(address);
    co_await *request;
    if (request->Error().empty()) {
      engine::Console::Message("get web site sure:" + address);
      body = request->Text();
      co_return;
    }
    error = request->Error();
    engine::Console::Error("get web site error:" + address +
                           "__web.error try time:" + std::to_string(attempt));
    // The wait lies between attempts only: three attempts would mean two waits, and the last
    // failure is shown at once.
    if (attempt < kSiteAttempts) co_await engine::WaitForSeconds(kSiteRetryWait);
  }
  engine::Console::Error("111get web site error:" + address + "__web.error :" + error);
  ShowSiteError(error);
}

// Picks the message by searching the request's error text, first match winning. "Could not resolve
// host" gives STR_8, "Failed to connect to host" gives STR_9, and unmatched text is shown raw
// after STR_97.
void GameStartController::ShowSiteError(const std::string& error) {
  _errorCode = eErrornet;
  if (error.find("502") != std::string::npos) {
    _errorTips = StringTable::STR_10;
  } else if (error.find("connect to host") != std::string::npos ||
             error.find("connect to server") != std::string::npos) {
    _errorTips = StringTable::STR_9;
  } else if (error.find("resolve host") != std::string::npos) {
    _errorTips = StringTable::STR_8;
  } else {
    _errorTips = std::string(StringTable::STR_97) + error;
  }
  SetTick(_errorTips);
}

engine::FrameTask GameStartController::CheckSignature(std::string address, std::string bytes,
                                                      bool& accepted) {
  const ListSignatureVerifier verifier = ListSignatureVerifier::FromBuildSettings();
  // When no signature is required the bytes are accepted here and no request is sent.
  accepted = !verifier.Required();
  if (accepted) co_return;
  const std::string signatureAddress = ListSignatureVerifier::SignatureAddress(address);
  auto request = Send(signatureAddress);
  co_await *request;
  std::optional<std::string> signature;
  // A failed request leaves the signature empty, and the verifier decides on that as well.
  if (request->Error().empty()) signature = request->Text();
  accepted = verifier.Accepts(std::string_view(bytes), signature);
  if (!accepted) {
    engine::Console::Error("signature refused:" + signatureAddress);
    SetTick(std::string(StringTable::STR_82));
  }
}

// Loads the server's list and then the packaged one. The server's list must pass the checksum from
// the site description and then the signature check; a failure at any stage shows a message and
// ends before CheckUpdate, so no plan is made from it.
engine::FrameTask GameStartController::FetchLists() {
  const std::string serverAddress = GetServerAssetPathRoot() + ResourceListText::kFileName;
  auto server = Send(serverAddress);
  co_await *server;
  if (!server->Error().empty()) {
    SetTick(std::string(StringTable::STR_83));
    engine::Console::Error("get wwwResource.txt failed url:" + serverAddress);
    co_return;
  }
  serverAssetConfig = server->Text();
  // The checksum is taken over the received bytes, not over a parsed or converted form, so a
  // change in line ends alone would fail it.
  if (!ResourceListText::ChecksumMatches(server->Bytes(), _serverVersionMD5)) {
    engine::Console::Message("update version checksum is error !!! " +
                             MobileUtil::GenMD5(server->Bytes()));
    SetTick(std::string(StringTable::STR_82));
    co_return;
  }
  bool accepted = false;
  co_await CheckSignature(serverAddress, serverAssetConfig, accepted);
  if (!accepted) co_return;
  const std::string packagedAddress = GameUtil::StreamingAssets() + ResourceListText::kFileName;
  auto packaged = Send(packagedAddress);
  co_await *packaged;
  if (!packaged->Error().empty()) {
    SetTick(std::string(StringTable::STR_85));
    engine::Console::Error("get stream wwwResource.txt failed url:" + packagedAddress);
    co_return;
  }
  streamingAssetConfig = packaged->Text();
  CheckUpdate();
}

void GameStartController::SetWebRootSite(std::string_view xml) {
  std::string error;
  const std::optional<WebRootSite> site = WebRootSite::Parse(xml, &error);
  if (!site) {
    engine::Console::Error("the site description is no XML: " + error);
    return;
  }
  site->ApplyTo(GameConfig::localConfig());
  // A value the description leaves out keeps what the member held before.
  if (site->assetVersion) _serverAssetVersion = *site->assetVersion;
  if (site->assetChecksum) _serverVersionMD5 = *site->assetChecksum;
  if (site->apkVersion) _serverApkVersion = *site->apkVersion;
}

int GameStartController::CompareVersion(std::string_view newVersion, std::string_view oldVersion) {
  // As IsCheckUpdate uses it, a result of zero or less means the first version is not newer than
  // the second.
  return ContentVersion::CompareVersion(newVersion, oldVersion);
}

std::string GameStartController::ReadApkVersion(std::string_view text) {
  return VersionFile::ReadApkVersion(text);
}

std::string GameStartController::ReadAssetVersion(std::string_view text) {
  return VersionFile::ReadAssetVersion(text);
}

std::string GameStartController::ReadAssetCheck(std::string_view text) {
  return VersionFile::ReadAssetCheck(text);
}

bool GameStartController::ReadAssetConfig(std::string_view text, AssetConfigMap& dic) {
  std::string refused;
  // The data folder is passed along so that the paths in the list are judged against it. One
  // refused line fails the whole list and is logged.
  const SafeRelativePath data(GameUtil::DataPath());
  if (ResourceListText::ReadAssetConfig(text, dic, data, &refused)) return true;
  engine::Console::Error("HotFixUpdate refused the resource list line:" + refused);
  return false;
}

std::string GameStartController::GetServerAssetPathRoot() {
  // The closing slash matters, since file names are appended directly.
  return GameConfig::localConfig().assetDomain() + "/Android/";
}

void GameStartController::CheckUpdate() {
  // On a device without an installed list the text is empty, which is not treated as a failure
  // here.
  localAssetConfig = GameUtil::ReadFile(ResourceListText::kFileName).value_or("");
  if (!GameUtil::isAlias()) ShowBar(true);
  if (ListsRefused()) return;
  CheckResPatch(streamingAssetDic, localAssetDic, serverAssetDic);
}

// Fills the three maps CheckResPatch needs and stops at the first refused list, so after a true
// result they may be incomplete. A list from the device shows STR_85, the server's STR_82.
bool GameStartController::ListsRefused() {
  if (!ReadAssetConfig(streamingAssetConfig, streamingAssetDic) ||
      !ReadAssetConfig(localAssetConfig, localAssetDic)) {
    SetTick(std::string(StringTable::STR_85));
    return true;
  }
  if (!ReadAssetConfig(serverAssetConfig, serverAssetDic)) {
    SetTick(std::string(StringTable::STR_82));
    return true;
  }
  return false;
}

void GameStartController::CheckResPatch(const AssetConfigMap& streaming,
                                        const AssetConfigMap& local, const AssetConfigMap& server) {
  UpdatePlan plan = UpdatePlan::CheckResPatch(streaming, local, server);
  needDownLoadList = std::move(plan.needDownLoadList);
  // Kept in a member because AskForUpdate names the size in its question.
  needDownLoadBytes = plan.totalBytes;
  // Lets the next Update finish the opening animation, if it still runs, instead of leaving it
  // competing for the bar.
  progressTimer = progressTime;
  if (needDownLoadList.empty()) {
    EnterGame();
  } else if (DownloadPrompt::StartsWithoutAsking(needDownLoadBytes,
                                                 engine::Application::InternetReachability())) {
    StartUpdate();
  } else {
    AskForUpdate();
  }
}

void GameStartController::StartUpdate() {
  setLoadTry(0);
  StartTask(AssetDownLoad());
}

std::string GameStartController::AskText(int language, bool isBase, const std::string& size) {
  const std::string text =
      isBase ? ByLanguage(language, "為了更好的遊戲體驗，需要更新下載{0}的基础增量包。",
                          "Resources detected. Need to download {0} basic resource pack.",
                          "Để trải nghiệm game tốt hơn, cần cập nhật gói dữ liệu {0}")
             : ByLanguage(language, "為了更好的遊戲體驗，需要更新下載{0}的基礎資源包。",
                          "For a better gaming experience, you need to update the incremental "
                          "package for download {0}.",
                          "Để có trải nghiệm game tốt hơn, cần tải gói cập nhật {0}.");
  // Only the first placeholder is replaced, and 3 is the length of "{0}". With size "300.0M" the
  // English text reads "For ... download 300.0M."; the empty text of another language has no
  // placeholder and is returned as it is.
  const auto place = text.find("{0}");
  return place == std::string::npos ? text : text.substr(0, place) + size + text.substr(place + 3);
}

void GameStartController::AskForUpdate() {
  const std::string question =
      AskText(Language(), isBase, DownloadPrompt::SizeText(needDownLoadBytes));
  engine::Ref<GameStartController> self(this);
  UpdateDialogController::ShowStartupDialog(
      question, UI::DialogCloseDelegate([self](UIDialogView*, UI::DialogState state) {
        // Only OK starts the download. With another state, or once the controller is gone, nothing
        // follows from this dialog.
        if (self && state == UI::DialogState::OK) self->StartUpdate();
      }));
}

engine::FrameTask GameStartController::AssetDownLoad() {
  // While the existing update reports FirstEnterUpdate, a second call leaves, so the object is not
  // replaced under its own task. EnterGame clears that flag.
  if (perFileUpdate_ && perFileUpdate_->FirstEnterUpdate()) co_return;
  // The outcome is not looked at: whichever one the update reports through this callback, the game
  // is entered.
  perFileUpdate_ = std::make_unique<PerFileUpdate>(GetServerAssetPathRoot(), View(),
                                                   [this](PerFileUpdate::Outcome) { EnterGame(); });
  // The inputs have to be set before the task below is awaited. The list is copied, so this class
  // can clear its own afterwards.
  perFileUpdate_->needDownLoadList = needDownLoadList;
  perFileUpdate_->serverAssetConfig = serverAssetConfig;
  perFileUpdate_->requestVersion = requestVersion;
  perFileUpdate_->isBase = isBase;
  co_await perFileUpdate_->AssetDownLoad();
  needDownLoadList.clear();
}

engine::FrameTask GameStartController::LoadUpdatePatch(float delayTime) {
  return packageUpdate_->LoadUpdatePatch(delayTime);
}

engine::FrameTask GameStartController::LoadUpdateResPatch(float delayTime) {
  // PackageUpdate keeps its own flag, so the current value is handed over before its task is
  // created.
  packageUpdate_->isBase = isBase;
  return packageUpdate_->LoadUpdateResPatch(delayTime);
}

engine::FrameTask GameStartController::UnpackAllRes() { return packageUpdate_->UnpackAllRes(); }

void GameStartController::ShowLoadError(std::string_view msg) {
  engine::Ref<GameStartController> self(this);
  UpdateDialogController::ShowStartupDialog(
      msg, UI::DialogCloseDelegate([self](UIDialogView* source, UI::DialogState state) {
        if (self) self->LoadErrorDialogCloseDelegate(source, state);
      }));
}

void GameStartController::LoadErrorDialogCloseDelegate(UIDialogView*, UI::DialogState) {
  // The dialog's state does not matter; closing it repeats the whole start, including the
  // configuration reset.
  RunStartSteps();
}

// The common end of the check, reached when content is current, when the plan is empty and from
// the callbacks of both update helpers. It clears the speed text, releases the guard in
// AssetDownLoad and lets the opening animation finish before the bundles and Lua are started.
void GameStartController::EnterGame() {
  SetSpeed({});
  if (perFileUpdate_) perFileUpdate_->setFirstEnterUpdate(false);
  Report(kEnterPoint);
  progressTimer = progressTime;
  StartTask(Initialize());
}

engine::FrameTask GameStartController::Initialize() {
  const char* manifest = GameConfig::localConfig().openLocalization() ? "zh" : "Android";
  auto operation = AssetBundleManager::Initialize(manifest);
  // Lua is started only after this wait, so the bundle manager's operation has ended by then; a
  // null operation needs no waiting.
  if (operation) co_await *operation;
  engine::Ref<GameStartController> self(this);
  if (VeskLuaManager* lua = VeskLuaManager::Instance()) {
    // The Lua manager may call back after this screen is gone, hence the Ref instead of a plain
    // this.
    lua->Init([self](int tick) {
      if (self) self->LuaBindProgress(tick);
    });
  }
}

std::string GameStartController::LoadingPrefix(int language) {
  return ByLanguage(language, "请稍候，正在加载本地资源(不消耗流量)...",
                    "Loading resources, Please wait...(Costs no cellular data)",
                    "Xin chờ, đang tải dữ liệu (Không tốn Data)...");
}

void GameStartController::LuaBindProgress(int tick) {
  // A double, so that the divisions below keep their fractions; with integers the bar would stay
  // at 0 until the last tick.
  constexpr double ticks = VeskLuaManager::kProgressTicks;
  if (tickText_) {
    const std::string prefix = LoadingPrefix(Language());
    // Rounded up, so a started load does not show 0. If there were 30 ticks, tick 1 would be 3.33
    // and show as 4, and tick 30 as 100.
    const int percent = static_cast<int>(std::ceil(tick / ticks * 100));
    tickText_->SetText(prefix.empty() ? std::string() : prefix + std::to_string(percent) + " % ");
  }
  SetFill(static_cast<float>(tick / ticks));
}

std::string GameStartController::UpdateIpaText(int language) {
  return ByLanguage(language, "为了更好的游戏体验，请更新到最新版本。",
                    "For better game experience, please update to the latest version.",
                    "Để có trải nghiệm game tốt hơn, hãy cập nhật phiên bản mới nhất.");
}

void GameStartController::UpdateIpaByUrl(std::int32_t minVersion) {
  // The minimum itself is enough: with a minimum of 1200, version code 1200 passes and 1199 gets
  // the dialog.
  if (CurrentBundleVersion::versionCode >= minVersion) return;
  engine::Ref<GameStartController> self(this);
  UpdateDialogController::ShowStartupDialog(
      UpdateIpaText(Language()),
      UI::DialogCloseDelegate([self](UIDialogView* source, UI::DialogState state) {
        if (self) self->OpenAppUrl(source, state);
      }));
}

void GameStartController::OpenAppUrl(UIDialogView*, UI::DialogState state) {
  // Declining the required program version quits the game. OK opens the address if one is set, and
  // with an empty one does nothing.
  if (state != UI::DialogState::OK) {
    QuitApplication();
  } else if (!appUrl.empty()) {
    engine::Application::OpenURL(appUrl);
  }
}

bool GameStartController::ReceiveHostMessage(std::string_view method, const std::string&) {
  // False tells the caller that the message was not handled here; the text that comes with it is
  // not used.
  if (method != "onUnzipSuccess") return false;
  PackageUpdate::onUnzipSuccess();
  return true;
}

}  // namespace vesk
