#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/pack/BundleWriter.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetTypes.h"
#include "engine/assets/ComponentReaders.h"
#include "engine/assets/PngCodec.h"
#include "engine/core/Console.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneManager.h"
#include "support/TempDir.h"

namespace assettest {

using engine::AssetTypes;
using vesk::pack::BundleWriter;

// A PNG of the given size whose pixel (x, y), counted from the top row,
// has red x, green y, blue `blue` and full alpha.
inline std::vector<std::uint8_t> GradientPng(int width, int height, std::uint8_t blue = 0) {
  engine::PngCodec::Image image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.rgba.insert(image.rgba.end(),
                        {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), blue, 255});
    }
  }
  return engine::PngCodec::Encode(image);
}

// A behaviour with fields a template sets; it notes what it saw on Awake.
class Probe : public engine::Behaviour {
 public:
  int hp = 0;
  std::string label;
  engine::Ref<engine::Object> icon;
  int hpAtAwake = -1;
  static inline int awakeCount = 0;

 protected:
  void Awake() override {
    hpAtAwake = hp;
    ++awakeCount;
  }
};

// A component type without a field reader.
class Plain : public engine::Behaviour {};

inline void RegisterTestComponents() {
  engine::ComponentRegistry::RegisterComponent<Probe>("Probe");
  engine::ComponentRegistry::RegisterComponent<Plain>("Plain");
  engine::ComponentReaders::Register<Probe>("Probe",
                                            [](Probe& probe, const engine::DataFields& fields) {
                                              probe.hp = fields.GetInt("hp", probe.hp);
                                              probe.label = fields.GetText("label", probe.label);
                                              probe.icon = fields.GetAsset("icon");
                                            });
}

// A manual-clock player, a captured console and a folder for bundles;
// every bundle still open at the end is closed.
class AssetTest : public ::testing::Test {
 protected:
  AssetTest() {
    RegisterTestComponents();
    Probe::awakeCount = 0;
  }
  ~AssetTest() override { engine::AssetBundle::UnloadAllAssetBundles(true); }

  std::filesystem::path Write(const BundleWriter& writer) const {
    auto file = dir.Path() / writer.Name();
    writer.Write(file);
    return file;
  }
  engine::Ref<engine::AssetBundle> Open(const BundleWriter& writer) const {
    return engine::AssetBundle::LoadFromFile(Write(writer).string());
  }
  void Frame() { player.Step(1.0 / 30); }

  vesktest::TempDir dir;
  engine::ConsoleCapture console;
  engine::Player player;
};

}  // namespace assettest
