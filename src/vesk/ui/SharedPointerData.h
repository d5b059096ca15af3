#pragma once

#include <memory>

#include "engine/ui/PointerEventData.h"

namespace vesk {

// The event data of one delivery as scripts hold it: a shared copy that the
// handler and the feedback hook both see, written back to the engine's data
// when the delivery ends (however it ends), so what the scripts change (used,
// the current hit) reaches the event system.
class SharedPointerData {
 public:
  explicit SharedPointerData(engine::PointerEventData& data)
      : data_(data), shared_(std::make_shared<engine::PointerEventData>(data)) {}
  SharedPointerData(const SharedPointerData&) = delete;
  SharedPointerData& operator=(const SharedPointerData&) = delete;
  ~SharedPointerData() { data_ = *shared_; }

  const std::shared_ptr<engine::PointerEventData>& Get() const { return shared_; }

 private:
  engine::PointerEventData& data_;
  std::shared_ptr<engine::PointerEventData> shared_;
};

}  // namespace vesk
