#pragma once

namespace engine {

// Makes the drawing components known to the component registry by class
// name ("MeshFilter", "MeshRenderer", "SpriteRenderer"), so object templates
// and scene files can create them. Repeating it does nothing.
class RenderComponents {
 public:
  static void Register();
};

}  // namespace engine
