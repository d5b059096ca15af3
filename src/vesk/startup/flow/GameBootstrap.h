#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Sprite.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/FrameTask.h"
#include "vesk/ui/DialogState.h"

namespace engine {
class Image;
class SceneObject;
}  // namespace engine

namespace vesk {
class UIDialogView;

// The behaviour of the start scene: it reports start-up telemetry, unpacks
// the start-up archive on zip-resource builds, reads the developer
// configuration and builds the loading screen from the start-up bundle for
// the edition, with the edition's logo. The loading screen's template
// carries the version check (GameStartController). When the configuration
// cannot be read, a dialog says so and closing it starts over. Main thread
// only.
class GameBootstrap : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "GameBootstrap";
  static constexpr std::string_view bootstrapPath = "bootstrap/bootstrap.zpk";
  static constexpr std::string_view kLoadingScreen = "bootstrap";
  static constexpr std::string_view kDeveloperConfig = "developer_config.properties";
  static constexpr int kConfigReadFailedPoint = 111;
  static constexpr int kStartPoint = 100;

  GameBootstrap() = default;
  // Copies nothing of a running start-up.
  GameBootstrap(const GameBootstrap& other);
  ~GameBootstrap() override;

  // "UncompressedKey" + the version code: 1 once the start-up archive of this
  // program version has been unpacked.
  static std::string UncompressedKey();
  static bool IsUncompressed();
  // The configuration error by language (English for any other).
  static std::string ConfigErrorText(int language);
  // A read-only-folder location as an address engine::WebRequest reads.
  static std::string LocalAddress(std::string path);

  void UnpackBootstrapRes();
  engine::FrameTask LoadDeveloperConfig();
  void InitGame();
  void OnLoadVersionConfigError();
  void ShowLoadError(std::string_view msg);
  void LoadErrorDialogCloseDelegate(UIDialogView* source, UI::DialogState state);
  // For the host's named message.
  void OnGame();
  engine::FrameTask Initialize();

  // The loading screen InitGame built, or nullptr.
  engine::SceneObject* loadingScreen() const;

 protected:
  void Start() override;

 private:
  void RunStartSteps();
  engine::SceneObject* BuildLoadingScreen();
  void AdaptToEdition(engine::SceneObject& screen) const;
  engine::Image* LogoImage(engine::SceneObject& screen) const;
  void ShowLogo(engine::Image& image);
  static bool UnpackEntries(const std::string& archive, const std::string& target);

  std::unique_ptr<engine::Sprite> logoSprite_;
  engine::SceneObject* loadingScreen_ = nullptr;
};

}  // namespace vesk
