#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleCreateRequest.h"
#include "engine/core/Console.h"
#include "engine/scene/Player.h"
#include "support/ContentFolder.h"
#include "support/IoTestSandbox.h"
#include "vesk/assets/AssetBundleManager.h"

namespace vesk::assettest {

// Packs a content folder into the application folder the client reads
// (the read-only folder), and runs a manual-clock player.
class ManagerTest : public vesktest::IoTestSandbox {
 protected:
  ManagerTest() : content(Dir()) {
    AssetBundleManager::ResetForTests();
    content.WriteSample();
  }
  ~ManagerTest() override {
    AssetBundleManager::ResetForTests();
    engine::AssetBundle::UnloadAllAssetBundles(true);
  }

  // Packs and makes the packed application folder the read-only folder.
  void Pack() {
    content.Pack(Dir().Path() / "out", true);
    engine::Application::SetStreamingAssetsPath((Dir().Path() / "out" / "app").string());
  }
  std::filesystem::path App() const { return Dir().Path() / "out" / "app"; }

  // Frames until the files being opened are read, and one to see them.
  void Frame() { player.Step(1.0 / 30); }
  void FrameAfterReads() {
    engine::AssetBundleCreateRequest::WaitForPendingReads();
    Frame();
  }

  static std::int32_t Count(std::string_view bundle) {
    auto loaded = AssetBundleManager::GetLoadedAssetBundle(bundle);
    return loaded ? loaded->m_ReferencedCount : 0;
  }
  static bool IsOpen(std::string_view bundle) {
    return static_cast<bool>(engine::AssetBundle::FindLoaded(bundle));
  }

  // Opens the manifest and waits for it as start-up does.
  void InitializeManifest() {
    auto operation = AssetBundleManager::Initialize("Android");
    for (int frame = 0; frame < 3 && !operation->IsDone(); ++frame) Frame();
    ASSERT_TRUE(operation->IsDone());
    ASSERT_TRUE(AssetBundleManager::AssetBundleManifestObject());
  }

  vesktest::ContentFolder content;
  engine::ConsoleCapture console;
  engine::Player player;
};

}  // namespace vesk::assettest
