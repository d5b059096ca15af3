#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/AndroidJavaBridge.h"
#include "engine/platform/Application.h"
#include "engine/platform/BuildSettings.h"
#include "engine/platform/HostMessageQueue.h"
#include "engine/platform/SimulatedAndroidHost.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/StoredSettings.h"
#include "support/TempDir.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/MobileUtil.h"
#include "vesk/startup/GameConfig.h"

namespace vesktest {

// A regular file whose reads fail, even for root: tests of unreadable files
// link to it.
inline constexpr const char* kUnreadableFile = "/proc/self/mem";

// Forgets the values the framework cached from stored settings and the
// engine (switches, data folders), as a new process with the same stored
// settings would start.
inline void ForgetCachedState() {
  vesk::GameUtil::ResetCache();
  vesk::MobileUtil::ResetCache();
}

// Puts the engine's application facts and build settings, the scenes, a
// freshly installed simulated Android host and the state of the files,
// start-up and language code back at their start values. The one reset of
// global state for tests; other sandboxes call it too.
inline void ResetFrameworkState() {
  engine::Application::Reset();
  engine::BuildSettings::Clear();
  engine::SceneManager::Reset();
  engine::AndroidJavaBridge::Reset();
  engine::HostMessageQueue::Clear();
  engine::SimulatedAndroidHost().Install();
  ForgetCachedState();
  vesk::GameConfig::localConfig() = vesk::GameConfig();
  vesk::GameConfig::remoteConfig() = vesk::RemoteGameConfig();
}

// Gives each test fresh writable and read-only folders, its own stored
// settings file and the framework's state at its start values.
class IoTestSandbox : public ::testing::Test {
 protected:
  IoTestSandbox() {
    std::filesystem::create_directories(Writable());
    std::filesystem::create_directories(ReadOnly());
    ResetFrameworkState();
    engine::Application::SetPersistentDataPath(Writable());
    engine::Application::SetStreamingAssetsPath(ReadOnly());
    engine::Application::SetDataPath(dir_.Str() + "/app");
    engine::StoredSettings::Open(dir_.Path() / "settings.db");
  }
  ~IoTestSandbox() override {
    engine::StoredSettings::Close();
    ResetFrameworkState();
  }

  std::string Writable() const { return dir_.Str() + "/persistent"; }
  std::string ReadOnly() const { return dir_.Str() + "/streaming"; }
  const TempDir& Dir() const { return dir_; }

 private:
  TempDir dir_;
};

}  // namespace vesktest
