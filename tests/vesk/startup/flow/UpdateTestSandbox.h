#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Console.h"
#include "engine/core/FileIo.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "support/ContentFolder.h"
#include "support/IoTestSandbox.h"
#include "support/ManualClockScope.h"
#include "support/TestHttpServer.h"
#include "vesk/io/MobileUtil.h"
#include "vesk/io/SafeRelativePath.h"
#include "vesk/startup/AssetConfig.h"
#include "vesk/startup/flow/AssetConfigMap.h"
#include "vesk/startup/flow/PerFileUpdate.h"
#include "vesk/startup/flow/ResourceListText.h"
#include "vesk/startup/flow/UpdatePlan.h"

namespace vesktest {

// Runs the update's frame task.
class UpdateHost : public engine::Behaviour {};

inline std::string ReadText(const std::filesystem::path& file) {
  return engine::FileIo::ReadText(file).value_or("");
}

// A resource list as the client reads it below `dataFolder`.
inline vesk::AssetConfigMap ParseList(const std::string& text,
                                      const std::filesystem::path& dataFolder) {
  vesk::AssetConfigMap entries;
  EXPECT_TRUE(
      vesk::ResourceListText::ReadAssetConfig(text, entries, vesk::SafeRelativePath(dataFolder)));
  return entries;
}

// What the version check hands over for `serverList` when `installedList` is
// installed below `dataFolder`.
inline std::vector<vesk::AssetConfig> NeededFiles(const std::string& installedList,
                                                  const std::string& serverList,
                                                  const std::filesystem::path& dataFolder) {
  return vesk::UpdatePlan::CheckResPatch({}, ParseList(installedList, dataFolder),
                                         ParseList(serverList, dataFolder))
      .needDownLoadList;
}

inline std::string Md5Of(const std::filesystem::path& file) {
  auto bytes = engine::FileIo::ReadBytes(file);
  return bytes ? vesk::MobileUtil::GenMD5(*bytes) : "missing";
}

// An installed release ("old") in the writable folder and a newer one
// ("new") on a loopback resource server, both packed from content folders.
// Bundles b0 ... b(N-1) change between the two, and "extra.zpk" is new.
class UpdateTestSandbox : public IoTestSandbox {
 protected:
  static constexpr int kChangedBundles = 6;

  explicit UpdateTestSandbox(int changedBundles = kChangedBundles) {
    ContentFolder oldContent(Dir(), "old-content");
    ContentFolder newContent(Dir(), "new-content");
    oldContent.WriteSample();
    newContent.WriteSample();
    for (int i = 0; i < changedBundles; ++i) {
      auto file = "bundles/b" + std::to_string(i) + ".zpk/t.txt";
      oldContent.Write(file, "old text " + std::to_string(i));
      newContent.Write(file, "new text " + std::to_string(i) + std::string(64 * i, 'n'));
    }
    newContent.Write("bundles/extra.zpk/t.txt", "only in the new release");
    oldContent.Pack(Dir().Path() / "old");
    newContent.Pack(Dir().Path() / "new");
    oldList_ = ReadText(Dir().Path() / "old/app/wwwResource.txt");
    oldVersion_ = ReadText(Dir().Path() / "old/app/newVersion.txt");
    newList_ = ReadText(Dir().Path() / "new/server/Android/wwwResource.txt");
    newVersion_ = ReadText(Dir().Path() / "new/app/newVersion.txt");
    InstallOld();
    server_ = std::make_unique<TestHttpServer>();
    ServeNew(*server_);
  }

  std::filesystem::path Data() const { return Writable(); }
  std::string ServerRoot() const { return server_->Url("/Android/"); }
  TestHttpServer& Server() { return *server_; }

  // Every file of the old release, its list and version file, installed.
  void InstallOld() const {
    for (const vesk::AssetConfig& entry : ParseList(oldList_, Data())) {
      const std::string& name = entry.AssetName;
      std::filesystem::create_directories((Data() / name).parent_path());
      std::filesystem::copy_file(Dir().Path() / "old/app" / name, Data() / name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    WriteFile("wwwResource.txt", oldList_);
    WriteFile("newVersion.txt", oldVersion_);
  }

  void WriteFile(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories((Data() / name).parent_path());
    std::ofstream(Data() / name, std::ios::binary | std::ios::trunc) << text;
  }

  void ServeNew(TestHttpServer& server) const {
    const auto root = Dir().Path() / "new/server/Android";
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
      if (item.is_regular_file()) {
        server.Serve("/Android/" + item.path().lexically_relative(root).generic_string(),
                     ReadText(item.path()));
      }
    }
  }

  // What the version check hands over: the server's entries that the
  // installed list lacks or holds with another MD5, in the list's order.
  std::vector<vesk::AssetConfig> Needed() const {
    return NeededFiles(ReadText(Data() / "wwwResource.txt"), newList_, Data());
  }

  // "old", "new", or "mixed" when the installed list, version file and
  // listed files do not all belong to one release.
  std::string InstalledRelease() const {
    const std::string list = ReadText(Data() / "wwwResource.txt");
    const std::string version = ReadText(Data() / "newVersion.txt");
    std::string release = list == oldList_ && version == oldVersion_   ? "old"
                          : list == newList_ && version == newVersion_ ? "new"
                                                                       : "mixed";
    for (const vesk::AssetConfig& entry : ParseList(list, Data())) {
      if (Md5Of(Data() / entry.AssetName) != entry.AssetMd5) {
        return "mixed";
      }
    }
    return release;
  }

  std::unique_ptr<vesk::PerFileUpdate> MakeUpdate(std::size_t transfers,
                                                  vesk::UpdateView view = {}) {
    auto update = std::make_unique<vesk::PerFileUpdate>(
        ServerRoot(), std::move(view),
        [this](vesk::PerFileUpdate::Outcome outcome) { outcome_ = outcome; }, transfers);
    update->needDownLoadList = Needed();
    update->serverAssetConfig = newList_;
    update->requestVersion = newVersion_;
    return update;
  }

  void Start(vesk::PerFileUpdate& update) {
    auto* host = engine::SceneObject::Create("loading")->AddComponent<UpdateHost>();
    host->StartTask(update.AssetDownLoad());
  }

  // Frames of 0.1 s until the update finished (or `until` holds), waiting
  // for the loader's threads between frames; false after a generous limit.
  bool StepUntil(const std::function<bool()>& until) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!until()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      player_->Step(0.1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool StepUntilFinished() {
    return StepUntil([this] { return outcome_.has_value(); });
  }
  // Game time passes without waiting for anything.
  void StepSeconds(double seconds) {
    for (double t = 0; t < seconds; t += 0.1) player_->Step(0.1);
  }

  bool HasLine(const std::string& line) const {
    for (const auto& entry : console_.Lines()) {
      if (entry.text == line) return true;
    }
    return false;
  }
  bool HasLineStartingWith(const std::string& start) const {
    for (const auto& entry : console_.Lines()) {
      if (entry.text.starts_with(start)) return true;
    }
    return false;
  }

  std::string oldList_, oldVersion_, newList_, newVersion_;
  std::optional<vesk::PerFileUpdate::Outcome> outcome_;
  engine::ConsoleCapture console_;
  ManualClockScope clock_;
  std::optional<engine::Player> player_{std::in_place};
  std::unique_ptr<TestHttpServer> server_;
};

}  // namespace vesktest
