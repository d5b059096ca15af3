#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/pack/ContentPacker.h"
#include "engine/assets/PngCodec.h"
#include "support/TempDir.h"

namespace vesktest {

// A content folder for `vesk pack` below a test's folder, and the packing of
// it: tests build their bundles, archives and lists with the packer itself.
class ContentFolder {
 public:
  static constexpr std::string_view kAssetBundleKey = "tk3x9q";

  explicit ContentFolder(const TempDir& dir, std::string name = "content")
      : root_(dir.Path() / name) {
    std::filesystem::create_directories(root_);
  }

  const std::filesystem::path& Root() const { return root_; }

  void Write(std::string_view relative, std::string_view content) const {
    auto file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
  void Write(std::string_view relative, const std::vector<std::uint8_t>& bytes) const {
    Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  void Remove(std::string_view relative) const { std::filesystem::remove_all(root_ / relative); }

  // A PNG whose pixel (x, y) from the top has red x and green y.
  static std::vector<std::uint8_t> Png(int width, int height) {
    engine::PngCodec::Image image{width, height, {}};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        image.rgba.insert(image.rgba.end(),
                          {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255});
      }
    }
    return engine::PngCodec::Encode(image);
  }

  // A small game: the start-up bundle, a chain of bundles that reference
  // one another (ui.zpk copies a template of uibase.zpk, whose sprite lies
  // in the atlas of atlasitem.zpk), a logo, a shader, two scripts, the
  // cipher key data and a start scene.
  void WriteSample() const {
    Write("app/build_settings.properties",
          "asset_bundle_key=" + std::string(kAssetBundleKey) + "\n");
    Write("app/developer_config.properties", "resid=qov\nplatform=taptap\n");
    Write("resources/des.data.json",
          R"({"KEY": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16],
              "IV": [16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1], "version": "1"})");
    Write("resources/start.scene.json", R"({"roots": [{"name": "Start"}]})");
    Write("bundles/bootstrap/bootstrap.zpk/bootstrap.template.json",
          R"({"rect": true, "children": [{"name": "bottom", "rect": true,
              "children": [{"name": "bar", "rect": true}]}, {"name": "logo"}]})");
    Write("bundles/bootstrap/bootstrap.zpk/UpdateDialog.template.json",
          R"({"rect": true, "children": [{"name": "Text", "rect": true}]})");
    Write("bundles/atlasitem.zpk/items.png", Png(64, 32));
    Write("bundles/atlasitem.zpk/items.atlas.json",
          R"({"sprites": [{"name": "sword", "rect": [0, 0, 32, 32]},
                          {"name": "shield", "rect": [32, 0, 32, 32], "pivot": [0.5, 0]}]})");
    Write("bundles/uibase.zpk/icon.sprite.json",
          R"({"texture": {"$asset": "items", "bundle": "atlasitem.zpk", "type": "Texture2D"},
              "rect": [0, 0, 16, 16]})");
    Write("bundles/uibase.zpk/alerttext.template.json",
          R"({"layer": 5, "children": [{"name": "Text", "layer": 5}]})");
    Write("bundles/ui.zpk/panel.template.json",
          R"({"children": [{"template": {"$asset": "alerttext", "bundle": "uibase.zpk"},
              "name": "alert"}]})");
    Write("bundles/gamelogo/gamelogo1.zpk/gameLogo1.png", Png(8, 4));
    Write("bundles/shader.zpk/default.shader", "UI/Default\n");
    Write("lua/main.lua", "print('main')\n");
    Write("lua/game/LuaGameManager.lua", "return {}\n");
  }

  vesk::pack::PackSummary Pack(const std::filesystem::path& output, bool everything = false) const {
    vesk::pack::PackOptions options;
    options.content = root_;
    options.output = output;
    options.applicationPackage = everything;
    options.startupArchives = everything;
    options.assetVersion = "1.0.0.5";
    return vesk::pack::ContentPacker::Pack(options);
  }

 private:
  std::filesystem::path root_;
};

}  // namespace vesktest
