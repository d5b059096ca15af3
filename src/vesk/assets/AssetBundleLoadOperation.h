#pragma once

#include "engine/scene/WaitInstruction.h"

namespace vesk {

// One asynchronous step of the asset bundle manager. The manager steps it
// every frame until Update says false; callers wait on it as a frame task
// (`co_await *operation`), which goes on once it is done.
class AssetBundleLoadOperation : public engine::WaitInstruction {
 public:
  // One step; true while the operation still needs stepping.
  virtual bool Update() = 0;
  virtual bool IsDone() const = 0;

  bool ContinuesAtOnce() const override { return IsDone(); }
  bool KeepWaiting(const engine::WaitStart&) override { return !IsDone(); }
};

}  // namespace vesk
