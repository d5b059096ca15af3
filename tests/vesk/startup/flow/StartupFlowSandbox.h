/*
 * The fixture carries a start-up test from packing content to a running script. PackReleases comes
 * first: it packs both releases, points the application at the old one and serves the new one.
 * Boot then creates the start object, and StepUntil, StepFrames or EntersTheGame drive the frames
 * that let start-up proceed. Restart drops the running state but keeps the folders and the server,
 * so a test can boot again on what an earlier run left on disk.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/pack/ContentPacker.h"
#include "cli/pack/PackOptions.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"
#include "engine/core/Console.h"
#include "engine/core/FileIo.h"
#include "engine/platform/Application.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "support/ContentFolder.h"
#include "support/IoTestSandbox.h"
#include "support/ManualClockScope.h"
#include "support/TestHttpServer.h"
#include "vesk/assets/AssetBundleManager.h"
#include "vesk/io/GameUtil.h"
#include "vesk/scripting/VeskLuaManager.h"
#include "vesk/scripting/VeskSingleton.h"
#include "vesk/startup/flow/GameBootstrap.h"
#include "vesk/startup/flow/GameStartController.h"
#include "vesk/startup/flow/StartupBehaviours.h"
#include "vesk/startup/flow/UpdateDialogController.h"
#include "vesk/ui/Dialog.h"
#include "vesk/ui/UIDialogView.h"
#include "vesk/ui/language/AbLanguageManager.h"

namespace vesktest {

// The whole start-up on a manual-clock player: an installed application
// (release "old", packed at content version 1.0.0.5) whose packaged folder
// is the read-only folder, and a newer release ("new", 1.0.0.6) on a
// loopback server that is both the login server (below "/auth") and the
// resource server. Both are packed by `vesk pack`'s code from content
// folders holding the example game's start-up templates.
class StartupFlowSandbox : public IoTestSandbox {
 protected:
  static constexpr const char* kOldVersion = "1.0.0.5";
  static constexpr const char* kNewVersion = "1.0.0.6";

  StartupFlowSandbox() {
    // Bundles, singletons and script options belong to the process, not to a test, so they are set
    // to a known state before anything runs.
    vesk::AssetBundleManager::ResetForTests();
    vesk::VeskSingleton::SetIsDestroy(false);
    vesk::VeskLuaManager::SetOptions({});
    // Has to happen before Boot, which adds its component by class name.
    vesk::StartupBehaviours::Register();
    vesk::AbLanguageManager::setLocalLanguage(vesk::AbLanguageManager::English);
    engine::Application::SetInternetReachability(
        engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // Needed before a release is written or packed, since the server's address goes into the
    // developer settings and the pack options.
    server_ = std::make_unique<TestHttpServer>();
  }
  ~StartupFlowSandbox() override {
    // The player goes first, while the bundles and resources its scene may use are still open.
    player_.reset();
    vesk::UI::Dialog::Reset();
    vesk::AssetBundleManager::ResetForTests();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::Resources::Close();
    vesk::VeskSingleton::SetIsDestroy(false);
  }

  // A release's content: the sample game with the example's start-up
  // templates, a bundle and a script that name the release.
  ContentFolder WriteRelease(const std::string& release,
                             const std::string& developerConfig = {}) const {
    // The release name is part of the folder name, which keeps the two contents apart in the same
    // temporary folder.
    ContentFolder content(Dir(), release + "-content");
    content.WriteSample();
    // The templates are read from the source tree, so the tests run the example's real ones;
    // value() throws if one is missing.
    const auto example =
        std::filesystem::path(VESK_SOURCE_DIR) / "examples/hello/content/bundles/bootstrap";
    for (const char* name : {"bootstrap.template.json", "UpdateDialog.template.json"}) {
      content.Write(std::string("bundles/bootstrap/bootstrap.zpk/") + name,
                    engine::FileIo::ReadText(example / "bootstrap.zpk" / name).value());
    }
    content.Write("bundles/gamelogo/gamelogo3.zpk/gameLogo3.png", ContentFolder::Png(12, 6));
    content.Write("bundles/b.zpk/t.txt", "the " + release + " release");
    // Release() reads this variable back to tell which of the two releases is running.
    content.Write("lua/main.lua", "release = '" + release + "'\n");
    // An empty argument means the default settings, which point at this fixture's server.
    content.Write("app/developer_config.properties",
                  developerConfig.empty() ? DeveloperConfig() : developerConfig);
    return content;
  }

  std::string DeveloperConfig(const std::string& platform = "taptap", int logo = 0) const {
    // The login address ends in "/auth/", the place where ServeFolder puts the site description.
    return "U8_AUTH_URL=" + server_->Url("/auth/") + "\nresid=qov\nplatform=" + platform +
           "\ngameLogoID=" + std::to_string(logo) + "\n";
  }

  vesk::pack::PackOptions Options(const ContentFolder& content, const std::string& out,
                                  const std::string& version) const {
    vesk::pack::PackOptions options;
    options.content = content.Root();
    options.output = Dir().Path() / out;
    options.assetVersion = version;
    options.assetRoot = server_->Url("");
    return options;
  }

  // Packs both releases: the old one is installed (its application folder
  // is the read-only folder), the new one served.
  void PackReleases(const std::string& developerConfig = {},
                    const std::filesystem::path& signKey = {}) {
    // Both releases share the developer settings and the key, and differ in content, output folder
    // and version. The key has to be set before Pack is called.
    auto oldOptions = Options(WriteRelease("old", developerConfig), "old", kOldVersion);
    oldOptions.signKey = signKey;
    vesk::pack::ContentPacker::Pack(oldOptions);
    auto newOptions = Options(WriteRelease("new", developerConfig), "new", kNewVersion);
    newOptions.signKey = signKey;
    vesk::pack::ContentPacker::Pack(newOptions);
    // One folder, the old release's packed application, serves as both the packaged assets and the
    // data path.
    engine::Application::SetStreamingAssetsPath(App().string());
    engine::Application::SetDataPath(App().string());
    ServeFolder(Dir().Path() / "new/server");
    serverList_ =
        engine::FileIo::ReadText(Dir().Path() / "new/server/Android/wwwResource.txt").value();
    site_ = engine::FileIo::ReadText(Dir().Path() / "new/server/xml/qov.xml").value();
  }
  std::filesystem::path App() const { return Dir().Path() / "old/app"; }

  // Files below "xml/" move under the login address: "xml/qov.xml" is served as
  // "/auth/xml/qov.xml", while "Android/wwwResource.txt" becomes "/Android/wwwResource.txt". The
  // text is read here, so later changes in the folder are not served until this is called again.
  void ServeFolder(const std::filesystem::path& root) {
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
      if (!item.is_regular_file()) continue;
      const std::string relative = item.path().lexically_relative(root).generic_string();
      const std::string path = relative.starts_with("xml/") ? "/auth/" + relative : "/" + relative;
      server_->Serve(path, engine::FileIo::ReadText(item.path()).value());
    }
  }
  // The site description with one element's text replaced.
  void ServeSiteWith(const std::string& element, const std::string& value) {
    // Call it after PackReleases, with an element that is present and written without attributes.
    // For "<a>1</a>" and the value "2", the text between the tags is cut out and "<a>2</a>" is
    // served.
    const std::string open = "<" + element + ">";
    const auto start = site_.find(open) + open.size();
    const auto end = site_.find("</" + element + ">", start);
    // The change is kept in site_, so several calls add up instead of starting again from the
    // packed text.
    site_ = site_.substr(0, start) + value + site_.substr(end);
    server_->Serve("/auth/xml/qov.xml", site_);
  }

  // The start scene: an object carrying "GameBootstrap" by class name.
  vesk::GameBootstrap* Boot() {
    // Makes sure that a player exists before the first scene object is created.
    Player();
    auto* start = engine::SceneObject::Create("Start");
    bootstrap_ = dynamic_cast<vesk::GameBootstrap*>(
        vesk::GameUtil::AddComponent(start, vesk::GameBootstrap::kClassName));
    return bootstrap_;
  }
  vesk::GameStartController* Controller() const {
    // Gives nullptr before Boot and as long as there is no loading screen, so it can be polled
    // from a StepUntil condition.
    engine::SceneObject* screen = bootstrap_ != nullptr ? bootstrap_->loadingScreen() : nullptr;
    return screen != nullptr ? screen->GetComponent<vesk::GameStartController>() : nullptr;
  }

  engine::Player& Player() {
    // Created on first use, so the first call after Restart gets a new player. With the manual
    // clock, game time moves only through Step.
    if (!player_) player_.emplace(engine::PlayerClock::Manual);
    return *player_;
  }
  // Frames of 0.1 s until `until` holds, giving the network threads a
  // moment between frames; false after a generous limit.
  bool StepUntil(const std::function<bool()>& until) {
    // The limit is real time, because the network threads do not follow the manual clock. A
    // condition that already holds returns without stepping a frame.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!until()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      Player().Step(0.1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // For a fixed stretch of game time, ten frames to the second, when there is no condition to wait
  // for.
  void StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      Player().Step(0.1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // A new process on the same folders: the player, the bundles, the
  // built-in resources and the singletons start afresh.
  void Restart() {
    // Call Boot again before using Controller, since Boot is what points bootstrap_ at the new
    // player's object. The console capture carries on, so HasLine and CountLines still see lines
    // from before the restart.
    player_.reset();
    vesk::UI::Dialog::Reset();
    vesk::AssetBundleManager::ResetForTests();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::Resources::Close();
    vesk::VeskSingleton::SetIsDestroy(false);
    ForgetCachedState();
  }
  bool LuaStarted() const {
    // The manager may not exist yet in early frames, so null counts as not started.
    auto* lua = vesk::VeskLuaManager::Instance();
    return lua != nullptr && lua->isReady();
  }
  std::string Release() const {
    // Call only once LuaStarted() holds; the result is "old" or "new", as set by the release's
    // main.lua.
    return vesk::VeskLuaManager::Instance()->DoString("return release").As<std::string>();
  }
  bool EntersTheGame() {
    if (StepUntil([this] { return LuaStarted(); })) return true;
    // After a timeout the captured console is printed, as it shows how far start-up got.
    for (const auto& line : console_.Lines()) std::cerr << line.text << "\n";
    return false;
  }

  // Compares whole lines; a line that merely contains the text does not count.
  bool HasLine(const std::string& line) const {
    for (const auto& entry : console_.Lines()) {
      if (entry.text == line) return true;
    }
    return false;
  }
  int CountLines(const std::string& line) const {
    int count = 0;
    for (const auto& entry : console_.Lines()) count += entry.text == line ? 1 : 0;
    return count;
  }
  std::string WritableText(const std::string& name) const {
    // A missing file reads as empty text, so this cannot tell the two apart.
    return engine::FileIo::ReadText(std::filesystem::path(Writable()) / name).value_or("");
  }

  // The start-up dialog on screen, or nullptr.
  static engine::SceneObject* ShownDialog() {
    auto* view = vesk::UI::Dialog::TargetDialog();
    return view != nullptr ? view->GetSceneObject() : nullptr;
  }
  static void Click(engine::SceneObject& root, const std::string& path) {
    // Runs the button's handlers directly, without input or a frame. The path must lead from
    // `root` to an object that carries a Button, because no step checks for null.
    root.GetTransform()
        ->Find(path)
        ->GetSceneObject()
        ->GetComponent<engine::Button>()
        ->OnClick()
        .Invoke();
  }

  // Filled by PackReleases with the new release's list and site description; both are empty before
  // that.
  std::string serverList_;
  std::string site_;
  engine::ConsoleCapture console_;
  ManualClockScope clock_;
  std::unique_ptr<TestHttpServer> server_;
  // Empty until Player() is first called. It is declared after the clock and the server, so it is
  // destroyed before them.
  std::optional<engine::Player> player_;
  // Not owned: the component belongs to the start object in the player's scene.
  vesk::GameBootstrap* bootstrap_ = nullptr;
};

}  // namespace vesktest
