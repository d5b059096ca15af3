#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace engine {
class Scene;
}

namespace vesk::cli {

// A game folder's start scene: "scene.json", a list of scene objects with
// their components (by registered class name, or {"type": class name, …}
// with the fields an object template gives) and children; "rect": true
// gives an object a RectTransform, "layer" its layer:
//   {"objects": [{"name": "Greeter", "active": true,
//                 "components": ["HelloBehaviour"], "children": []}]}
class SceneFile {
 public:
  class Error : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // Builds the file's objects into the active scene. Throws Error naming the
  // file and what is wrong with it.
  static void Build(const std::filesystem::path& file);
  // Whether some object of the file carries a component of that class; false
  // for a file that cannot be read (Build says why).
  static bool Holds(const std::filesystem::path& file, std::string_view className);
};

}  // namespace vesk::cli
