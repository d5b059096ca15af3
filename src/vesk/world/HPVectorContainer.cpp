/*
 * Manages points in two lists, the live ones and those taken out but still awaiting deletion.
 * RandomOneValue and First go through TakeAt, which can move a point from the first list to the
 * second; Remove or Delete later drops it for good. Count, Item and the draws see only live
 * points, while Contains and Remove look at both lists.
 */
#include "vesk/world/HPVectorContainer.h"

#include <algorithm>

#include "vesk/world/RandomX.h"

namespace vesk {
namespace {

// Erases one occurrence and keeps the order of the rest; a duplicate of the point stays in the
// list.
bool EraseFirst(std::vector<Vector2Int>& points, const Vector2Int& point) {
  const auto found = std::find(points.begin(), points.end(), point);
  if (found == points.end()) {
    return false;
  }
  points.erase(found);
  return true;
}

}  // namespace

HPVectorContainer::HPVectorContainer()
    : HPVectorContainer(std::make_shared<Points>(), std::make_shared<Points>()) {}

// Both pointers must be non-null, as the methods dereference them unchecked. A moved-from
// container holds null pointers and must be assigned again before use.
HPVectorContainer::HPVectorContainer(std::shared_ptr<Points> data,
                                     std::shared_ptr<Points> waitForDelete)
    : dataPool_(std::move(data)), waitforDeletePool_(std::move(waitForDelete)) {}

HPVectorContainer HPVectorContainer::SharingListsOf(const HPVectorContainer& other) {
  return HPVectorContainer(other.dataPool_, other.waitforDeletePool_);
}

int HPVectorContainer::Count() const { return static_cast<int>(dataPool_->size()); }

void HPVectorContainer::Add(const Vector2Int& point) { dataPool_->push_back(point); }

void HPVectorContainer::Add(const std::vector<Vector2Int>& points) {
  dataPool_->insert(dataPool_->end(), points.begin(), points.end());
}

std::optional<Vector2Int> HPVectorContainer::RandomOneValue(bool remove) {
  if (dataPool_->empty()) {
    return std::nullopt;
  }
  return TakeAt(RandomX::Next(0, Count()), remove);
}

std::optional<Vector2Int> HPVectorContainer::First(bool remove) {
  if (dataPool_->empty()) {
    return std::nullopt;
  }
  return TakeAt(0, remove);
}

// Unlike First(true), this does not record the point as awaiting deletion, so a later Delete won't
// find it.
std::optional<Vector2Int> HPVectorContainer::PopFirst() {
  if (dataPool_->empty()) {
    return std::nullopt;
  }
  const Vector2Int point = dataPool_->front();
  dataPool_->erase(dataPool_->begin());
  return point;
}

bool HPVectorContainer::Remove(const Vector2Int& point) {
  // The || stops at the first success, so a point present in both lists loses only its waiting
  // entry.
  return EraseFirst(*waitforDeletePool_, point) || EraseFirst(*dataPool_, point);
}

bool HPVectorContainer::Delete(const Vector2Int& point) {
  return EraseFirst(*waitforDeletePool_, point);
}

std::optional<Vector2Int> HPVectorContainer::Item(int index) const {
  if (index < 0 || index >= Count()) {
    return std::nullopt;
  }
  return (*dataPool_)[static_cast<std::size_t>(index)];
}

void HPVectorContainer::Clear() {
  dataPool_->clear();
  waitforDeletePool_->clear();
}

bool HPVectorContainer::Contains(const Vector2Int& point) const {
  return std::find(dataPool_->begin(), dataPool_->end(), point) != dataPool_->end() ||
         std::find(waitforDeletePool_->begin(), waitforDeletePool_->end(), point) !=
             waitforDeletePool_->end();
}

const std::vector<Vector2Int>& HPVectorContainer::DataPool() const { return *dataPool_; }

const std::vector<Vector2Int>& HPVectorContainer::WaitForDeletePool() const {
  return *waitforDeletePool_;
}

// The index must lie in 0 to Count() - 1; callers rule out an empty pool first. With live points
// a, b, c, TakeAt(1, true) leaves a, c and appends b to the waiting list.
std::optional<Vector2Int> HPVectorContainer::TakeAt(int index, bool remove) {
  const auto position = dataPool_->begin() + index;
  // Copied by value, because erasing would leave a reference pointing at the wrong element.
  const Vector2Int point = *position;
  if (remove) {
    waitforDeletePool_->push_back(point);
    dataPool_->erase(position);
  }
  return point;
}

}  // namespace vesk
