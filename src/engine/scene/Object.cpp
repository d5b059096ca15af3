/*
 * Gives each object its own instance id and a shared handle that outlives it. Destroy only
 * schedules the end with SceneGraph, while DestroyImmediate runs the virtual DestroyNow at once.
 * MarkDestroyed clears the handle's pointer, so an object can count as destroyed while its memory
 * still exists.
 */
#include "engine/scene/Object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/scene/SceneGraph.h"
#include "engine/scene/Time.h"

namespace engine {
namespace {

int NextInstanceId() {
  static std::atomic<int> next{1};
  return next.fetch_add(1);
}

std::string Demangled(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

}  // namespace

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : name_(std::move(name)),
      instanceId_(NextInstanceId()),
      handle_(std::make_shared<ObjectHandle>(ObjectHandle{this, {}})) {}

Object::Object(const Object& other) : Object(other.name_) {}

Object::~Object() {
  // Fallback for objects deleted without MarkDestroyed: the derived part is already gone here, so
  // TypeName could no longer find the real class.
  if (handle_->typeName.empty()) handle_->typeName = "Object";
  handle_->object = nullptr;
}

const std::string& Object::Name() const { return name_; }

void Object::SetName(std::string name) { name_ = std::move(name); }

std::string Object::TypeName() const {
  std::string name = Demangled(typeid(*this).name());
  // For "engine::Camera" the last "::" is at 6, so the name is cut from 8 and gives "Camera".
  auto lastColons = name.rfind("::");
  return lastColons == std::string::npos ? name : name.substr(lastColons + 2);
}

void Object::Destroy(Object* object, double delaySeconds) {
  if (object == nullptr || object->IsDestroyed()) return;
  object->CheckDestroyable();
  SceneGraph::ScheduleDestroy(*object, Time::GameTime() + delaySeconds);
}

void Object::DestroyImmediate(Object* object) {
  if (object == nullptr || object->IsDestroyed()) return;
  object->CheckDestroyable();
  object->DestroyNow();
}

void Object::CheckDestroyable() const {}

void Object::DestroyNow() { MarkDestroyed(); }

void Object::MarkDestroyed() {
  if (destroyed_) return;
  destroyed_ = true;
  // Taken while the derived object is still whole, because typeid depends on its dynamic type.
  handle_->typeName = TypeName();
  handle_->object = nullptr;
}

}  // namespace engine
