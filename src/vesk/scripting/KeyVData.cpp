/*
 * Loads the key asset on demand and keeps one copy of its fields for the whole process, tied to
 * the life of the asset they came from.
 */
#include "vesk/scripting/KeyVData.h"

#include <memory>
#include <stdexcept>

#include "engine/assets/AssetTypes.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Resources.h"

namespace vesk {
namespace {

std::unique_ptr<KeyVData>& Cached() {
  static std::unique_ptr<KeyVData> cached;
  return cached;
}

constexpr const char* kWhat = "The built-in resource \"des\" with the script key";

}  // namespace

KeyVData::KeyVData(engine::Ref<engine::DataAsset> asset) : asset_(std::move(asset)) {
  try {
    const engine::DataFields& fields = asset_->Fields();
    key_ = fields.Get("KEY").AsBytes();
    iv_ = fields.Get("IV").AsBytes();
    version_ = fields.GetText("version");
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(std::string(kWhat) + " is not a key: " + e.what());
  }
}

const KeyVData& KeyVData::Instance() {
  std::unique_ptr<KeyVData>& cached = Cached();
  // A reload frees the old object, so callers should not keep the returned reference across calls.
  // If loading throws, the cache stays empty and the next call tries again.
  if (!cached || !cached->asset_) {
    cached.reset();
    auto asset =
        engine::Resources::Load<engine::DataAsset>(kResourceName, engine::AssetTypes::kDataAsset);
    if (!asset) throw std::runtime_error(std::string(kWhat) + " is missing from the application.");
    // The constructor is private, so std::make_unique could not call it.
    cached.reset(new KeyVData(std::move(asset)));
  }
  return *cached;
}

}  // namespace vesk
