#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/BuildSettings.h"
#include "engine/storage/StoredSettings.h"
#include "support/TempDir.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/MobileUtil.h"
#include "vesk/startup/GameConfig.h"

namespace vesktest {

// Gives each test fresh writable and read-only folders, its own stored
// settings file and the framework's cached state at its start values.
class IoTestSandbox : public ::testing::Test {
 protected:
  IoTestSandbox() {
    std::filesystem::create_directories(Writable());
    std::filesystem::create_directories(ReadOnly());
    Restart();
    engine::Application::SetPersistentDataPath(Writable());
    engine::Application::SetStreamingAssetsPath(ReadOnly());
    engine::Application::SetDataPath(dir_.Str() + "/app");
    engine::StoredSettings::Open(dir_.Path() / "settings.db");
  }
  ~IoTestSandbox() override {
    engine::StoredSettings::Close();
    Restart();
  }

  std::string Writable() const { return dir_.Str() + "/persistent"; }
  std::string ReadOnly() const { return dir_.Str() + "/streaming"; }
  const TempDir& Dir() const { return dir_; }

 private:
  static void Restart() {
    engine::Application::Reset();
    engine::BuildSettings::Clear();
    vesk::GameUtil::ResetCache();
    vesk::MobileUtil::ResetCache();
    vesk::GameConfig::localConfig() = vesk::GameConfig();
    vesk::GameConfig::remoteConfig() = vesk::RemoteGameConfig();
  }

  TempDir dir_;
};

}  // namespace vesktest
