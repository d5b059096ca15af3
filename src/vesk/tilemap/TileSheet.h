#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Sprite.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "vesk/tilemap/TileEntry.h"

namespace vesk {

// A list of sprites with stable ids: a new sprite takes the smallest id no
// entry uses. Main thread only.
class TileSheet : public engine::Object {
 public:
  explicit TileSheet(std::string name = "TileSheet") : engine::Object(std::move(name)) {}

  // The sheet a bundle describes in the data asset of that name,
  // {"tiles": [sprite references]}, ids from 0 in list order. Throws
  // std::invalid_argument "The bundle '<bundle>' holds no tile sheet
  // '<name>'" when the asset is missing or cannot be loaded (logged), and
  // std::runtime_error naming the sheet, the entry's place and the asset
  // for an entry that is no loaded sprite (another type, or a sprite of a
  // bundle that is not open).
  static std::unique_ptr<TileSheet> Load(engine::AssetBundle& bundle, std::string_view sheetName);

  // The sprites' names and the ids, in list order.
  std::vector<std::string> Names() const;
  std::vector<int> Ids() const;
  int Count() const { return static_cast<int>(tiles_.size()); }

  // Throws std::out_of_range with the id as its message for an id not here.
  engine::Ref<engine::Sprite> Get(int id) const;
  // The id of the first sprite of that name; throws std::out_of_range with
  // the name as its message when there is none.
  int Lookup(std::string_view name) const;
  // The name of the sprite of that id (std::out_of_range as Get).
  std::string Lookup(int id) const;
  bool Contains(std::string_view name) const;
  bool Contains(int id) const;

  // Throws std::invalid_argument for no sprite.
  int Add(engine::Ref<engine::Sprite> sprite);
  void Remove(int id);

  const std::vector<TileEntry>& Tiles() const { return tiles_; }

 private:
  const TileEntry* Find(int id) const;
  const TileEntry* Find(std::string_view name) const;

  std::vector<TileEntry> tiles_;
};

}  // namespace vesk
