#pragma once

#include <string>

#include "engine/scene/AsyncOperation.h"

namespace engine {

// A scene load that happens at the start of the next frame.
class SceneLoadOperation final : public AsyncOperation {
 public:
  explicit SceneLoadOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}
  const std::string& SceneName() const { return sceneName_; }

 private:
  friend class SceneManager;
  std::string sceneName_;
};

}  // namespace engine
