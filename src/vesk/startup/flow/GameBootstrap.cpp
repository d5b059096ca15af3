/*
 * Runs the first start-up steps of the scene. RunStartSteps either unpacks the bundled archive or
 * goes straight to LoadDeveloperConfig, which applies the configuration and then has InitGame
 * build the loading screen and its logo. A configuration that cannot be read leads to a dialog
 * whose closing calls RunStartSteps again, so those steps must tolerate being repeated. The long
 * steps are frame tasks resumed by the engine, and the finished screen and logo sprite are kept in
 * members.
 */
#include "vesk/startup/flow/GameBootstrap.h"

#include <filesystem>
#include <string>

#include "engine/assets/AssetTypes.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/Image.h"
#include "engine/web/WebRequest.h"
#include "vesk/assets/AssetBundleManager.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/PathUtil.h"
#include "vesk/io/ZipExtractor.h"
#include "vesk/io/ZipReader.h"
#include "vesk/scripting/VeskLuaManager.h"
#include "vesk/startup/CurrentBundleVersion.h"
#include "vesk/startup/GameConfig.h"
#include "vesk/startup/flow/StartupBehaviours.h"
#include "vesk/startup/flow/UpdateDialogController.h"
#include "vesk/ui/language/AbLanguageManager.h"

namespace vesk {
namespace {

// Gives nullptr both for a missing child and for a child without an Image, so callers need one
// test.
engine::Image* ImageOf(const engine::SceneObject& root, std::string_view path) {
  engine::SceneObject* child = root.FindChild(path);
  return child != nullptr ? child->GetComponent<engine::Image>() : nullptr;
}

void Deactivate(const engine::SceneObject& root, std::string_view path) {
  if (engine::SceneObject* child = root.FindChild(path)) child->SetActive(false);
}

// The report is dropped when there is no Lua manager yet.
void Report(int point) {
  if (VeskLuaManager* lua = VeskLuaManager::Instance()) lua->getHttpRequest(point, "", 0, 0);
}

}  // namespace

// The screen and the sprite stay at their defaults: the sprite has a single owner, and the screen
// belongs to the other object's start-up.
GameBootstrap::GameBootstrap(const GameBootstrap& other) : engine::Behaviour(other) {}

GameBootstrap::~GameBootstrap() = default;

std::string GameBootstrap::UncompressedKey() {
  // Version code 1203 gives "UncompressedKey1203". Another version code looks under another key,
  // finds the default 0 and unpacks again.
  return "UncompressedKey" + std::to_string(CurrentBundleVersion::versionCode);
}

bool GameBootstrap::IsUncompressed() {
  std::error_code ignored;
  const std::string unpacked =
      PathUtil::AssetLocalPath() + PathUtil::GetAssetPath(std::string(bootstrapPath));
  // The stored flag alone is not enough: if the unpacked bundle has been deleted since, the
  // archive is unpacked again.
  return std::filesystem::exists(unpacked, ignored) &&
         engine::StoredSettings::GetInt(UncompressedKey(), 0) == 1;
}

std::string GameBootstrap::ConfigErrorText(int language) {
  switch (language) {
    case AbLanguageManager::Chinese:
      return "獲取配置失敗，請稍候重試或退出遊戲後重試！";
    case AbLanguageManager::Vietnamese:
      return "T?i d? li?u th?t b?i, h?y th? l?i ho?c thoát game vào l?i !";
    default:
      return "Failed to receive settings. Please retry later or re-login!";
  }
}

std::string GameBootstrap::LocalAddress(std::string path) {
  return path.starts_with("/") ? "file://" + path : path;
}

engine::SceneObject* GameBootstrap::loadingScreen() const {
  return loadingScreen_ != nullptr && !loadingScreen_->IsDestroyed() ? loadingScreen_ : nullptr;
}

void GameBootstrap::Start() { RunStartSteps(); }

void GameBootstrap::RunStartSteps() {
  engine::Console::Message("gamebootstrap  start()");
  Report(kStartPoint);
  if (!GameUtil::isZipResPlatform() || IsUncompressed()) {
    StartTask(LoadDeveloperConfig());
  } else {
    UnpackBootstrapRes();
  }
}

void GameBootstrap::UnpackBootstrapRes() {
  const std::string archive = PathUtil::GetAssetBundleFilePath(GameUtil::assetbundleKey() + ".zip");
  // The version code is part of the folder, so each program version unpacks into its own tree.
  const std::string target = GameUtil::DataPath() +
                             std::to_string(CurrentBundleVersion::versionCode) + "/" +
                             PathUtil::GetPlatformFolderForAssetBundles() + "/";
  if (!UnpackEntries(archive, target)) {
    engine::Console::Message("解压资源包失败.");
    return;
  }
  StartTask(LoadDeveloperConfig());
}

// Returns true only when every entry was extracted. A failing entry is logged and the loop goes on
// with the next, while a failure to read the archive or advance in it ends the loop through the
// outer handler.
bool GameBootstrap::UnpackEntries(const std::string& archive, const std::string& target) {
  std::error_code ignored;
  std::filesystem::create_directories(target, ignored);
  bool failed = false;
  try {
    auto bytes = AssetBundleManager::DecryptAssetBundle(archive);
    if (!bytes) throw std::runtime_error("Cannot read " + archive);
    // The archive is read from memory because its bytes are decrypted first; they are moved, so
    // bytes must not be used after this line.
    ZipReader reader = ZipReader::OpenMemory(std::move(*bytes));
    const ZipExtractor extractor(target);
    while (reader.NextEntry()) {
      try {
        extractor.ExtractEntry(reader);
      } catch (const std::exception& e) {
        engine::Console::Error(e.what());
        failed = true;
      }
    }
    reader.Close();
  } catch (const std::exception& e) {
    engine::Console::Error(e.what());
    failed = true;
  }
  return !failed;
}

engine::FrameTask GameBootstrap::LoadDeveloperConfig() {
  auto request = engine::WebRequest::Get(
      LocalAddress(GameUtil::StreamingAssets() + std::string(kDeveloperConfig)));
  request->Send();
  co_await *request;
  if (request->Error().empty()) {
    // The configuration has to be applied before InitGame, which reads the platform and the logo
    // number from it.
    GameConfig::localConfig().ApplyDeveloperConfig(request->Text());
    request.reset();
    InitGame();
  } else {
    OnLoadVersionConfigError();
    request.reset();
  }
}

void GameBootstrap::OnLoadVersionConfigError() {
  Report(kConfigReadFailedPoint);
  ShowLoadError(ConfigErrorText(AbLanguageManager::LocalLanguage()));
}

void GameBootstrap::ShowLoadError(std::string_view msg) {
  // The dialog can outlive this behaviour, so the callback holds a Ref and does nothing once the
  // object is gone.
  engine::Ref<GameBootstrap> self(this);
  UpdateDialogController::ShowStartupDialog(
      msg, UI::DialogCloseDelegate([self](UIDialogView* source, UI::DialogState state) {
        if (self) self->LoadErrorDialogCloseDelegate(source, state);
      }));
}

void GameBootstrap::LoadErrorDialogCloseDelegate(UIDialogView*, UI::DialogState) {
  // The dialog's state is ignored: whichever way it closes, the start is tried again.
  RunStartSteps();
}

void GameBootstrap::OnGame() { StartTask(LoadDeveloperConfig()); }

// Prepares the bundle manager and builds the screen without reading the developer configuration. A
// null operation means there is nothing to wait for.
engine::FrameTask GameBootstrap::Initialize() {
  auto operation = AssetBundleManager::Initialize();
  if (operation) co_await *operation;
  InitGame();
}

void GameBootstrap::InitGame() {
  engine::Console::Message("gamebootstrap  enter   onGame()");
  engine::SceneObject* screen = BuildLoadingScreen();
  if (screen == nullptr) return;
  AdaptToEdition(*screen);
  if (engine::Image* image = LogoImage(*screen)) ShowLogo(*image);
}

engine::SceneObject* GameBootstrap::BuildLoadingScreen() {
  StartupBehaviours::Register();
  engine::SceneObject* screen =
      AssetBundleManager::InstantiateSceneObject(bootstrapPath, kLoadingScreen);
  if (screen == nullptr) {
    engine::Console::Error("cannot instantiate bootstrap from " + std::string(bootstrapPath));
    return nullptr;
  }
  screen->SetName(std::string(kLoadingScreen));
  engine::RectTransform* rect = screen->GetRectTransform();
  if (rect == nullptr) rect = screen->AddComponent<engine::RectTransform>();
  // Parented without keeping the world position. The anchors from 0 to 1 with zero offsets then
  // stretch the screen over the whole parent, whatever its size.
  rect->SetParent(GetSceneObject()->GetTransform(), false);
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetOffsetMin({0, 0});
  rect->SetOffsetMax({0, 0});
  GameUtil::SetLayer(*rect, GameUtil::UILayer);
  loadingScreen_ = screen;
  return screen;
}

void GameBootstrap::AdaptToEdition(engine::SceneObject& screen) const {
  const std::string& platform = GameConfig::localConfig().platform();
  // A prefix test, so variants with a suffix match as well; the test for the logo below needs the
  // exact name.
  if (platform.starts_with("dorvel")) {
    // Only the picture is disabled, not its object, so the texts under "bottom/bar" that
    // GameStartController writes stay visible.
    if (engine::Image* bar = ImageOf(screen, "bottom/bar")) bar->SetEnabled(false);
    Deactivate(screen, "bottom/bar/progress");
  }
  if (platform == "pakso") Deactivate(screen, "logo");
}

// On the Windows player "ImagePC" takes the place of "Image". If that child is missing, the
// deactivated "Image" is still returned; if it has no Image component, the result is nullptr and
// no logo is set.
engine::Image* GameBootstrap::LogoImage(engine::SceneObject& screen) const {
  engine::Image* image = ImageOf(screen, "Image");
  if (engine::Application::Platform() == engine::RuntimePlatform::WindowsPlayer) {
    Deactivate(screen, "Image");
    if (engine::SceneObject* pc = screen.FindChild("ImagePC")) {
      pc->SetActive(true);
      image = pc->GetComponent<engine::Image>();
    }
  }
  return image;
}

void GameBootstrap::ShowLogo(engine::Image& image) {
  const int logo = GameConfig::localConfig().gameLogoID();
  // Zero or a negative number leaves the picture the template came with.
  if (logo <= 0) return;
  const std::string id = std::to_string(logo);
  // Logo 7 loads "gameLogo7" from "gamelogo/gamelogo7.zpk".
  auto texture = AssetBundleManager::LoadAsset("gamelogo/gamelogo" + id + ".zpk", "gameLogo" + id,
                                               engine::AssetTypes::kTexture2D)
                     .As<engine::Texture2D>();
  if (!texture) return;
  const float width = static_cast<float>(texture->Width());
  const float height = static_cast<float>(texture->Height());
  // The image gets a plain pointer, so the sprite must be stored in the member that owns it before
  // it is set. It covers the whole texture with its pivot in the centre.
  logoSprite_ =
      engine::Sprite::Create("gameLogo" + id, texture, {0, 0, width, height}, {0.5f, 0.5f});
  image.SetSprite(logoSprite_.get());
}

}  // namespace vesk
