#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class DataAsset;
}

namespace vesk {

// The key of the script cipher: the built-in data asset "des" with the
// fields KEY (bytes), IV (bytes) and version (text). It comes with the
// application's resources; no key is built into the program.
class KeyVData {
 public:
  static constexpr std::string_view kResourceName = "des";

  // Loaded on first use, and again once the loaded asset was destroyed.
  // Throws std::runtime_error when the application has no such resource or
  // its fields are not a key.
  static const KeyVData& Instance();

  const std::vector<std::uint8_t>& KEY() const { return key_; }
  const std::vector<std::uint8_t>& IV() const { return iv_; }
  const std::string& version() const { return version_; }

 private:
  explicit KeyVData(engine::Ref<engine::DataAsset> asset);

  engine::Ref<engine::DataAsset> asset_;
  std::vector<std::uint8_t> key_;
  std::vector<std::uint8_t> iv_;
  std::string version_;
};

}  // namespace vesk
