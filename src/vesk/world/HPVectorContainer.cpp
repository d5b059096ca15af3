#include "vesk/world/HPVectorContainer.h"

#include <algorithm>

#include "vesk/world/RandomX.h"

namespace vesk {
namespace {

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

HPVectorContainer::HPVectorContainer(std::shared_ptr<Points> data,
                                     std::shared_ptr<Points> waitForDelete)
    : _DataPool(std::move(data)), _WaitforDeletePool(std::move(waitForDelete)) {}

HPVectorContainer HPVectorContainer::SharingListsOf(const HPVectorContainer& other) {
  return HPVectorContainer(other._DataPool, other._WaitforDeletePool);
}

int HPVectorContainer::Count() const { return static_cast<int>(_DataPool->size()); }

void HPVectorContainer::Add(const Vector2Int& point) { _DataPool->push_back(point); }

void HPVectorContainer::Add(const std::vector<Vector2Int>& points) {
  _DataPool->insert(_DataPool->end(), points.begin(), points.end());
}

std::optional<Vector2Int> HPVectorContainer::RandomOneValue(bool remove) {
  if (_DataPool->empty()) {
    return std::nullopt;
  }
  return TakeAt(RandomX::Next(0, Count()), remove);
}

std::optional<Vector2Int> HPVectorContainer::First(bool remove) {
  if (_DataPool->empty()) {
    return std::nullopt;
  }
  return TakeAt(0, remove);
}

std::optional<Vector2Int> HPVectorContainer::PopFirst() {
  if (_DataPool->empty()) {
    return std::nullopt;
  }
  const Vector2Int point = _DataPool->front();
  _DataPool->erase(_DataPool->begin());
  return point;
}

bool HPVectorContainer::Remove(const Vector2Int& point) {
  return EraseFirst(*_WaitforDeletePool, point) || EraseFirst(*_DataPool, point);
}

bool HPVectorContainer::Delete(const Vector2Int& point) {
  return EraseFirst(*_WaitforDeletePool, point);
}

std::optional<Vector2Int> HPVectorContainer::Item(int index) const {
  if (index < 0 || index >= Count()) {
    return std::nullopt;
  }
  return (*_DataPool)[static_cast<std::size_t>(index)];
}

void HPVectorContainer::Clear() {
  _DataPool->clear();
  _WaitforDeletePool->clear();
}

bool HPVectorContainer::Contains(const Vector2Int& point) const {
  return std::find(_DataPool->begin(), _DataPool->end(), point) != _DataPool->end() ||
         std::find(_WaitforDeletePool->begin(), _WaitforDeletePool->end(), point) !=
             _WaitforDeletePool->end();
}

const std::vector<Vector2Int>& HPVectorContainer::DataPool() const { return *_DataPool; }

const std::vector<Vector2Int>& HPVectorContainer::WaitForDeletePool() const {
  return *_WaitforDeletePool;
}

std::optional<Vector2Int> HPVectorContainer::TakeAt(int index, bool remove) {
  const auto position = _DataPool->begin() + index;
  const Vector2Int point = *position;
  if (remove) {
    _WaitforDeletePool->push_back(point);
    _DataPool->erase(position);
  }
  return point;
}

}  // namespace vesk
