#pragma once

#include <string>
#include <vector>

#include "engine/assets/TemplateNode.h"
#include "engine/scene/Object.h"

namespace engine {

// A level stored in a bundle (an asset of type "Scene"): its root objects.
// While its bundle is open, loading a scene of that name through the
// SceneManager builds them into the new scene.
class SceneAsset final : public Object {
 public:
  // The roots must be bound (TemplateParser::Bind).
  SceneAsset(std::string name, std::vector<TemplateNode> roots)
      : Object(std::move(name)), roots_(std::move(roots)) {}

  const std::vector<TemplateNode>& Roots() const { return roots_; }
  // Builds the roots into the active scene.
  void Build() const;

 private:
  std::vector<TemplateNode> roots_;
};

}  // namespace engine
