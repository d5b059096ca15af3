/*
 * Keeps a table from component class name to the function that sets template fields on such a
 * component. Find looks a name up and Add extends or overrides the table; both go through
 * AllReaders, which puts the built-in readers in place on first use. Those readers pass the
 * component's current value as the fallback, so a field the template leaves out keeps what the
 * component already has.
 */
#include "engine/assets/ComponentReaders.h"

#include <map>
#include <memory>

#include "engine/scene/Camera.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

using Readers = std::map<std::string, std::unique_ptr<ComponentReaders::Reader>, std::less<>>;

void ReadTransform(Transform& transform, const DataFields& fields) {
  transform.SetLocalPosition(fields.GetVector3("position", transform.LocalPosition()));
  // Set only when given, so a missing rotation stays untouched instead of being read out as angles
  // and set again.
  if (fields.Has("rotation")) transform.SetLocalEulerAngles(fields.Get("rotation").AsVector3());
  transform.SetLocalScale(fields.GetVector3("scale", transform.LocalScale()));
}

void ReadRectTransform(RectTransform& rect, const DataFields& fields) {
  ReadTransform(rect, fields);
  rect.SetAnchorMin(fields.GetVector2("anchorMin", rect.AnchorMin()));
  rect.SetAnchorMax(fields.GetVector2("anchorMax", rect.AnchorMax()));
  rect.SetPivot(fields.GetVector2("pivot", rect.Pivot()));
  rect.SetAnchoredPosition(fields.GetVector2("anchoredPosition", rect.AnchoredPosition()));
  rect.SetSizeDelta(fields.GetVector2("sizeDelta", rect.SizeDelta()));
}

void ReadCamera(Camera& camera, const DataFields& fields) {
  camera.SetOrthographic(fields.GetBool("orthographic", camera.Orthographic()));
  camera.SetOrthographicSize(
      static_cast<float>(fields.GetNumber("orthographicSize", camera.OrthographicSize())));
  // GetInt refuses values above 2147483647, so a mask with its highest bit set has to be written
  // as a negative number.
  camera.SetCullingMask(fields.GetInt("cullingMask", camera.CullingMask()));
  camera.SetDepth(static_cast<float>(fields.GetNumber("depth", camera.Depth())));
  camera.SetBackgroundColor(fields.GetColor("backgroundColor", camera.BackgroundColor()));
}

// The cast is unchecked: whoever calls the stored reader must pass a component that really is a T.
template <typename T>
void Insert(Readers& readers, std::string name, void (*read)(T&, const DataFields&)) {
  readers[std::move(name)] = std::make_unique<ComponentReaders::Reader>(
      [read](Component& component, const DataFields& fields) {
        read(static_cast<T&>(component), fields);
      });
}

// The map is never deleted, so it stays usable while other static objects are destroyed at exit.
Readers& AllReaders() {
  static Readers* readers = [] {
    auto* created = new Readers();
    Insert<Transform>(*created, "Transform", ReadTransform);
    Insert<RectTransform>(*created, "RectTransform", ReadRectTransform);
    Insert<Camera>(*created, "Camera", ReadCamera);
    return created;
  }();
  return *readers;
}

}  // namespace

const ComponentReaders::Reader* ComponentReaders::Find(std::string_view className) {
  Readers& readers = AllReaders();
  // The map's std::less<> lets a string_view be looked up without building a string.
  auto found = readers.find(className);
  return found == readers.end() ? nullptr : found->second.get();
}

// A replaced reader keeps its address: parsed templates hold on to it.
void ComponentReaders::Add(std::string className, Reader reader) {
  Readers& readers = AllReaders();
  auto found = readers.find(className);
  if (found != readers.end()) {
    *found->second = std::move(reader);
  } else {
    readers.emplace(std::move(className), std::make_unique<Reader>(std::move(reader)));
  }
}

}  // namespace engine
