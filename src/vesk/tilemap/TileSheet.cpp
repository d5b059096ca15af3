#include "vesk/tilemap/TileSheet.h"

#include <algorithm>
#include <stdexcept>

#include "vesk/tilemap/TileMeshBehaviour.h"

namespace vesk {
namespace {

// A sprite that is gone has no name to match.
std::string NameOf(const TileEntry& entry) {
  return entry.Sprite ? entry.Sprite->Name() : std::string();
}

}  // namespace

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

const TileEntry* TileSheet::Find(int id) const {
  auto found = std::find_if(tiles_.begin(), tiles_.end(),
                            [id](const TileEntry& entry) { return entry.Id == id; });
  return found == tiles_.end() ? nullptr : &*found;
}

const TileEntry* TileSheet::Find(std::string_view name) const {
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
  std::sort(used.begin(), used.end());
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
  if (found != tiles_.end()) tiles_.erase(found);
}

}  // namespace vesk
