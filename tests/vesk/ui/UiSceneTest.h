#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Console.h"
#include "engine/core/FileIo.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Player.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderPass.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventQueue.h"
#include "support/ContentFolder.h"
#include "support/IoTestSandbox.h"
#include "vesk/assets/AssetBundleManager.h"
#include "vesk/ui/UIManager.h"
#include "vesk/ui/UiBehaviours.h"

namespace vesktest {

// The example game's "uibase.zpk" templates packed with the sample content,
// a 1280 x 720 screen, a player on the manual clock, an event system fed by
// a pointer queue and the UI drawn on demand.
class UiSceneTest : public IoTestSandbox {
 protected:
  static constexpr double kDegToRad = 0.017453292;

  UiSceneTest() : content(Dir()) {
    vesk::AssetBundleManager::ResetForTests();
    content.WriteSample();
    WriteUiBase();
    Repack("out");
    engine::Screen::SetSize(1280, 720);
    engine::Time::SetTimeScale(1);
    vesk::UiBehaviours::Register();
    vesk::UIManager::setOnInit({});
    engine::SceneObject* system = engine::SceneObject::Create("EventSystem");
    system->AddComponent<engine::EventSystem>()->SetPointerSource(&pointer);
  }
  ~UiSceneTest() override {
    vesk::UIManager::setOnInit({});
    engine::Time::SetTimeScale(1);
    vesk::AssetBundleManager::ResetForTests();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::Screen::Reset();
  }

  void WriteUiBase() const {
    const std::filesystem::path source =
        std::filesystem::path(VESK_SOURCE_DIR) / "examples/hello/content/bundles/uibase.zpk";
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
      const auto bytes = engine::FileIo::ReadBytes(entry.path());
      content.Write("bundles/uibase.zpk/" + entry.path().filename().string(), *bytes);
    }
  }

  // Packs the content again (after a test changed it) and reads from there.
  void Repack(const std::string& folder) {
    vesk::AssetBundleManager::ResetForTests();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    content.Pack(Dir().Path() / folder);
    engine::Application::SetStreamingAssetsPath((Dir().Path() / folder / "app").string());
  }

  // The UI object: an overlay canvas with a raycaster and the manager.
  vesk::UIManager& MakeUi() {
    engine::SceneObject* object = engine::SceneObject::Create("UI", engine::TransformKind::Rect);
    object->AddComponent<engine::Canvas>();
    object->AddComponent<engine::GraphicRaycaster>();
    return *object->AddComponent<vesk::UIManager>();
  }

  // A white full-screen picture under the content, so fades show as grey.
  void AddWhiteBackground(vesk::UIManager& ui) {
    engine::SceneObject* back = engine::SceneObject::Create("Back", engine::TransformKind::Rect);
    engine::RectTransform* rect = back->GetRectTransform();
    rect->SetParent(ui.ContentRoot(), false);
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    back->AddComponent<engine::Image>()->SetColor({1, 1, 1, 1});
  }

  void Step(double seconds) { player.Step(seconds); }
  void Steps(int count, double seconds) {
    for (int i = 0; i < count; ++i) player.Step(seconds);
  }
  // The UI as it would be drawn now (rows from the top).
  static engine::RenderTarget Draw() {
    engine::RenderTarget target(engine::Screen::Width(), engine::Screen::Height());
    engine::CanvasRenderPass::DrawCanvases(target);
    return target;
  }
  // The grey a white background shows through black at `alpha`.
  static int GreyUnder(double alpha) { return static_cast<int>(std::lround(255 * (1 - alpha))); }
  void Click(engine::Vector2 at) {
    pointer.Down(at);
    pointer.Up(at);
  }

  ContentFolder content;
  engine::ConsoleCapture console;
  engine::Player player;
  engine::PointerEventQueue pointer;
};

}  // namespace vesktest
