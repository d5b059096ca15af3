/*
 * Fetches message schemas as raw bytes, either one built-in text asset by path or a whole bundle
 * at once. A missing built-in asset throws, while a bundle that does not load gives an empty
 * optional.
 */
#include "vesk/net/game/PacketUtil.h"

#include <stdexcept>
#include <string>

#include "engine/assets/AssetTypes.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "vesk/assets/AssetBundleManager.h"

namespace vesk {

PacketUtil::Bytes PacketUtil::GetProtoBytes(std::string_view path) {
  auto text = engine::Resources::Load<engine::TextAsset>(path, engine::AssetTypes::kTextAsset);
  if (!text) {
    throw std::invalid_argument("no text asset at '" + std::string(path) + "'");
  }
  return text->Bytes();
}

std::optional<std::vector<PacketUtil::Bytes>> PacketUtil::GetAllProtoBytes(
    std::string_view assetBundleName) {
  auto assets = AssetBundleManager::LoadAllAssets(assetBundleName, engine::AssetTypes::kObject);
  if (!assets) {
    return std::nullopt;
  }
  // Sized up front so that result i belongs to asset i: with a non-text asset second of three,
  // all[1] stays empty.
  std::vector<Bytes> all(assets->size());
  for (std::size_t i = 0; i < assets->size(); ++i) {
    if (auto text = (*assets)[i].As<engine::TextAsset>()) {
      all[i] = text->Bytes();
    }
  }
  return all;
}

}  // namespace vesk
