#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Forward.h"

namespace engine {

// The shared control block behind every Ref: it outlives the object and
// tells whether the object is still there.
struct ObjectHandle {
  Object* object = nullptr;
  std::string typeName;  // kept for the error text once the object is gone
};

// Base of everything held through Ref<T>: scene objects, components, and the
// assets other modules define. Main thread only.
//
// Copying an Object (as component clones do) gives a new identity: a fresh
// instance id and handle, the same name.
class Object {
 public:
  Object();
  explicit Object(std::string name);
  Object(const Object& other);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  virtual const std::string& Name() const;
  virtual void SetName(std::string name);
  int InstanceId() const { return instanceId_; }
  bool IsDestroyed() const { return destroyed_; }
  // The class name without namespace ("SceneObject", "Camera").
  virtual std::string TypeName() const;

  const std::shared_ptr<ObjectHandle>& Handle() const { return handle_; }

  // Destroys `object` at the end of the current frame (of the next one when
  // called between frames), or at the end of the first frame at least
  // `delaySeconds` of game time later. Does nothing for null or destroyed
  // objects; throws std::logic_error for a Transform or a Scene.
  static void Destroy(Object* object, double delaySeconds = 0);
  // Destroys `object` now: disable and destroy messages, then the object (and,
  // for a scene object, its children and components) tests false.
  static void DestroyImmediate(Object* object);

 protected:
  // Throws when this object cannot be destroyed on its own (a Transform).
  virtual void CheckDestroyable() const;
  // Runs the destruction of this kind of object. The base only marks it
  // destroyed; owners of other kinds of objects release them here.
  virtual void DestroyNow();
  // Invalidates every Ref to this object.
  void MarkDestroyed();

 private:
  std::string name_;
  int instanceId_;
  bool destroyed_ = false;
  std::shared_ptr<ObjectHandle> handle_;
};

}  // namespace engine
