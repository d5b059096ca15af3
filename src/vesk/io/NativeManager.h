#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "vesk/io/NativeAbstract.h"

namespace vesk {

// The scripts' device helper, a singleton behaviour on the root object
// "_Singleton_": it owns the device layer (the Android one on every
// platform) and forwards to it. The program download and speech entry points
// are kept for the scripts and do nothing. Main thread only.
class NativeManager : public engine::Behaviour {
 public:
  static constexpr std::string_view kSingletonObject = "_Singleton_";

  // Made on the root object, and the root made to survive scene loads, on
  // first use.
  static NativeManager* Instance();

  bool isWifi();
  std::string GetUniqueIdentifier();
  // Whether the packaged file exists; errors of the device layer come
  // through.
  bool isAssetsFileExists(std::string_view filePath);

  void DownloadAPK(std::string_view url, std::int32_t apkSize);
  std::int32_t GetDownloadApkProgress() const { return downloadApkProgress_; }
  void Init() {}
  void InitSpeech(std::string_view /*appID*/) {}
  void StartRecognize() {}
  void StopRecognize() {}
  void SpeechResult(std::string_view /*args*/) {}

 protected:
  void Awake() override;

 private:
  NativeAbstract& Native();

  static engine::Ref<NativeManager> instance_;
  std::unique_ptr<NativeAbstract> nativeObj_;
  std::int32_t downloadApkProgress_ = 0;
};

}  // namespace vesk
