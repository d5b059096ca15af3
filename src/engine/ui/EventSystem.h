#pragma once

#include <map>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerSample.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class PointerSource;

// Turns pointer samples into UI events, once a frame in its Update: the
// hits of every graphic raycaster decide the object, and the handlers up
// its hierarchy hear enter and exit, down, up and click (counting quick
// repeats), drags past the threshold, drops, scrolls and submits. The most
// recently enabled one is current; the others do nothing. Main thread only.
class EventSystem final : public Behaviour {
 public:
  static constexpr double kMultiClickSeconds = 0.3;

  EventSystem() = default;
  EventSystem(const EventSystem& other);
  ~EventSystem() override;

  static EventSystem* Current();

  // Not owned; must outlive its use here, or be unset.
  void SetPointerSource(PointerSource* source) { source_ = source; }
  int PixelDragThreshold() const { return dragThreshold_; }
  void SetPixelDragThreshold(int pixels) { dragThreshold_ = pixels; }
  SceneObject* CurrentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(SceneObject* object) { selected_ = object; }

  // Handles one sample now.
  void Process(const PointerSample& sample);
  // The data of a pointer seen before, or nullptr.
  const PointerEventData* PointerData(int pointerId) const;
  // Every UI hit at a screen position, nearest first.
  void RaycastAll(Vector2 position, std::vector<RaycastResult>& results) const;
  // Whether the pointer is over a raycast target.
  bool IsPointerOverGameObject(int pointerId = 0) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Refresh(PointerEventData& data, Vector2 position);
  void Press(PointerEventData& data);
  void MoveOrDrag(PointerEventData& data);
  void Release(PointerEventData& data, bool cancelled);
  void Scroll(PointerEventData& data, Vector2 scrollDelta);
  void Submit();
  void EnterAndExit(PointerEventData& data, const Ref<SceneObject>& target);

  PointerSource* source_ = nullptr;
  int dragThreshold_ = 10;
  Ref<SceneObject> selected_;
  std::map<int, PointerEventData> pointers_;
  std::vector<PointerSample> samples_;
};

}  // namespace engine
