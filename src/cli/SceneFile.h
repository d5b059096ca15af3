#pragma once

#include <filesystem>
#include <stdexcept>

namespace engine {
class Scene;
}

namespace vesk::cli {

// A game folder's start scene: "scene.json", a list of scene objects with
// their components (by registered class name) and children:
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
};

}  // namespace vesk::cli
