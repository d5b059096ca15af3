#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/scene/FrameTask.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace vesk {

// The handle of one effect the sound manager was asked to play. Invalid when
// the request was refused or the sound has finished.
class SMSound {
 public:
  std::string assetBundleName;
  std::string Name;
  engine::Ref<engine::AudioSource> Source;
  bool IsLoading = false;
  engine::FrameTask loadingTask;
  bool IsPossessedLoading = false;  // holds the manager's loading lock
  float SelfVolume = 1.0f;          // multiplies the effect volume
  bool IsValid = false;

  bool IsAttachedToTransform() const { return static_cast<bool>(attachedTo_); }
  // Follows `transform` after every frame's updates; null stops following.
  void Attach(engine::Transform* transform) { attachedTo_ = transform; }
  engine::Transform* AttachedTransform() const { return attachedTo_.Get(); }

 private:
  engine::Ref<engine::Transform> attachedTo_;
};

}  // namespace vesk
