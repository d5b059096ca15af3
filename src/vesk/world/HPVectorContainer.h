#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "vesk/world/Vector2Int.h"

namespace vesk {

// A bag of points with random removal. Points taken out "for deletion" leave
// the live pool but stay known in a second pool, so a later Remove can find
// them without touching the live points.
class HPVectorContainer {
 public:
  HPVectorContainer();
  // Copies would silently share the lists; sharing is asked for by name.
  HPVectorContainer(const HPVectorContainer&) = delete;
  HPVectorContainer& operator=(const HPVectorContainer&) = delete;
  HPVectorContainer(HPVectorContainer&&) noexcept = default;
  HPVectorContainer& operator=(HPVectorContainer&&) noexcept = default;
  // A container that shares `other`'s two lists: changes made through either
  // are seen by both.
  static HPVectorContainer SharingListsOf(const HPVectorContainer& other);

  int Count() const;
  void Add(const Vector2Int& point);
  void Add(const std::vector<Vector2Int>& points);
  std::optional<Vector2Int> RandomOneValue(bool remove);
  std::optional<Vector2Int> First(bool remove);
  std::optional<Vector2Int> PopFirst();
  // From the wait-for-delete pool if there, else from the live pool.
  bool Remove(const Vector2Int& point);
  // From the wait-for-delete pool only.
  bool Delete(const Vector2Int& point);
  std::optional<Vector2Int> Item(int index) const;
  void Clear();
  bool Contains(const Vector2Int& point) const;

  const std::vector<Vector2Int>& DataPool() const;           // scripts: _DataPool
  const std::vector<Vector2Int>& WaitForDeletePool() const;  // scripts: _WaitforDeletePool

 private:
  using Points = std::vector<Vector2Int>;
  HPVectorContainer(std::shared_ptr<Points> data, std::shared_ptr<Points> waitForDelete);
  std::optional<Vector2Int> TakeAt(int index, bool remove);

  std::shared_ptr<Points> dataPool_;
  std::shared_ptr<Points> waitforDeletePool_;
};

}  // namespace vesk
