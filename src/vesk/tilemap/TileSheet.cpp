/*
 * Keeps a list of sprites under integer ids and builds such a list from a data asset in a bundle.
 * Load reads the asset, and AddSprites resolves the references and passes the sprites to Add,
 * which picks the ids. Lookups by id or name go through the two Find overloads, which scan tiles_
 * in list order; Get and Lookup turn a miss into std::out_of_range, Contains into false.
 */
#include "vesk/tilemap/TileSheet.h"

#include <algorithm>
#include <stdexcept>

#include "engine/assets/AssetTypes.h"
#include "engine/assets/DataAsset.h"
#include "vesk/tilemap/TileMeshBehaviour.h"

namespace vesk {
namespace {

// A sprite that is gone has no name to match.
std::string NameOf(const TileEntry& entry) {
  return entry.Sprite ? entry.Sprite->Name() : std::string();
}

void AddSprites(TileSheet& sheet, const engine::DataFields& fields) {
  const engine::DataFields tiles = fields.Get("tiles");
  if (!tiles.IsArray()) tiles.Fail("must be a list of sprite references");
  for (std::size_t i = 0; i < tiles.Count(); ++i) {
    const engine::DataFields entry = tiles.At(i);
    engine::Ref<engine::Sprite> sprite = entry.AsAsset().As<engine::Sprite>();
    // Checked here and not left to Add, because only this loop knows the entry and the asset it
    // refers to; Add could say no more than that the sprite is null.
    if (!sprite) {
      const engine::AssetReference reference = entry.AsReference();
      entry.Fail("names no loaded sprite: '" + reference.asset + "'" +
                 (reference.bundle.empty() ? "" : " of the bundle '" + reference.bundle + "'"));
    }
    sheet.Add(sprite);
  }
}

}  // namespace

std::unique_ptr<TileSheet> TileSheet::Load(engine::AssetBundle& bundle,
                                           std::string_view sheetName) {
  const auto data = bundle.LoadAsset<engine::DataAsset>(sheetName, engine::AssetTypes::kDataAsset);
  if (!data) {
    throw std::invalid_argument("The bundle '" + bundle.Name() + "' holds no tile sheet '" +
                                std::string(sheetName) + "'");
  }
  auto sheet = std::make_unique<TileSheet>(std::string(sheetName));
  try {
    AddSprites(*sheet, data->Fields());
  } catch (const std::runtime_error& e) {
    throw std::runtime_error("The tile sheet '" + std::string(sheetName) + "' of the bundle '" +
                             bundle.Name() + "': " + e.what());
  }
  return sheet;
}

std::vector<std::string> TileSheet::Names() const {
  std::vector<std::string> names;
  for (const TileEntry& entry : tiles_) names.push_back(NameOf(entry));
  return names;
}

std::vector<int> TileSheet::Ids() const {
  std::vector<int> ids;
  for (const TileEntry& entry : tiles_) ids.push_back(entry.Id);
  return ids;
}

// The pointer goes into tiles_, so use it only until the next Add or Remove.
const TileEntry* TileSheet::Find(int id) const {
  auto found = std::find_if(tiles_.begin(), tiles_.end(),
                            [id](const TileEntry& entry) { return entry.Id == id; });
  return found == tiles_.end() ? nullptr : &*found;
}

const TileEntry* TileSheet::Find(std::string_view name) const {
  // An entry whose sprite is gone is skipped: it can still be found by id, but no longer by name.
  auto found = std::find_if(tiles_.begin(), tiles_.end(), [name](const TileEntry& entry) {
    return entry.Sprite && entry.Sprite->Name() == name;
  });
  return found == tiles_.end() ? nullptr : &*found;
}

engine::Ref<engine::Sprite> TileSheet::Get(int id) const {
  const TileEntry* entry = Find(id);
  if (entry == nullptr) throw std::out_of_range(std::to_string(id));
  return entry->Sprite;
}

int TileSheet::Lookup(std::string_view name) const {
  const TileEntry* entry = Find(name);
  if (entry == nullptr) throw std::out_of_range(std::string(name));
  return entry->Id;
}

std::string TileSheet::Lookup(int id) const {
  const TileEntry* entry = Find(id);
  if (entry == nullptr) throw std::out_of_range(std::to_string(id));
  return NameOf(*entry);
}

bool TileSheet::Contains(std::string_view name) const { return Find(name) != nullptr; }

bool TileSheet::Contains(int id) const { return Find(id) != nullptr; }

int TileSheet::Add(engine::Ref<engine::Sprite> sprite) {
  if (!sprite) throw std::invalid_argument(TileMeshBehaviour::NullValueMessage("sprite"));
  std::vector<int> used = Ids();
  // An id that filled a gap sits at the end of the list, so list order is not id order.
  std::sort(used.begin(), used.end());
  // Stops at the first gap. With 0, 1 and 3 in use, id goes to 1, then to 2, and 3 > 2 ends the
  // loop, so the new sprite gets 2.
  int id = 0;
  for (int taken : used) {
    if (taken == id) ++id;
    if (taken > id) break;
  }
  tiles_.push_back({id, std::move(sprite)});
  return id;
}

void TileSheet::Remove(int id) {
  auto found = std::find_if(tiles_.begin(), tiles_.end(),
                            [id](const TileEntry& entry) { return entry.Id == id; });
  // An unknown id is ignored. A freed id can be handed out again by Add, so an id kept past Remove
  // may come to mean another sprite.
  if (found != tiles_.end()) tiles_.erase(found);
}

}  // namespace vesk
