#pragma once

// Declarations of the scene module's types, for headers that only name them.
namespace engine {

class AsyncOperation;
class Behaviour;
class BehaviourLoop;
class Camera;
class CloneMap;
class Component;
class FrameTask;
class FrameTaskScheduler;
class Object;
class Player;
class RectTransform;
class Scene;
class SceneGraph;
class SceneLoadOperation;
class SceneManager;
class SceneObject;
class Time;
class Transform;
class WaitInstruction;

struct ComponentType;
struct FrameTaskState;
struct ObjectHandle;
struct WaitStart;

template <typename T>
class Ref;

}  // namespace engine
