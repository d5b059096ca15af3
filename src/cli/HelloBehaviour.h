#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/FrameTask.h"

namespace vesk::cli {

// The example game's behaviour until games bring their own scripts: reports
// its lifecycle and what its frame task saw, so a run shows the loop working.
class HelloBehaviour : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "HelloBehaviour";

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnApplicationQuit() override;

 private:
  engine::FrameTask Greet();

  int updates_ = 0;
  int physicsSteps_ = 0;
};

}  // namespace vesk::cli
