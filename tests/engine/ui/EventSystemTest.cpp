/*
 * Feeds queued pointer events through an EventSystem and checks which objects hear them and in
 * what order. A test places targets on the canvas, queues presses, moves, lifts or scrolls, and
 * steps the player, which is when the system reads the queue. Recorders on the targets append to
 * one log owned by the fixture, so the order across different objects can be compared as a single
 * list. The hit test case goes around the queue and asks the raycaster directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IDropHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/IScrollHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventQueue.h"
#include "engine/ui/RectMask2D.h"

namespace uitest {
namespace {

using engine::PointerEventData;

// Writes every event it hears into a shared log as "<object> <event>".
class Recorder final : public engine::Behaviour,
                       public engine::IPointerEnterHandler,
                       public engine::IPointerExitHandler,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler,
                       public engine::IDropHandler,
                       public engine::IScrollHandler {
 public:
  // Must be set before the first event arrives, since Note writes through it without a check.
  // Target does this.
  std::vector<std::string>* log = nullptr;
  // A copy, so a test can read the event's fields after the dispatch is over.
  PointerEventData last;

  void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
  void OnPointerExit(PointerEventData& e) override { Note("exit", e); }
  void OnPointerDown(PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(PointerEventData& e) override {
    // The count goes into the entry, so a double click reads "click2" and can be told from a
    // second single click.
    Note("click" + std::to_string(e.clickCount), e);
  }
  void OnBeginDrag(PointerEventData& e) override { Note("begindrag", e); }
  void OnDrag(PointerEventData& e) override { Note("drag", e); }
  void OnEndDrag(PointerEventData& e) override { Note("enddrag", e); }
  void OnDrop(PointerEventData& e) override { Note("drop", e); }
  void OnScroll(PointerEventData& e) override { Note("scroll", e); }

 private:
  void Note(const std::string& what, PointerEventData& e) {
    log->push_back(GetSceneObject()->Name() + " " + what);
    last = e;
  }
};

class EventSystemTest : public UiTest {
 protected:
  EventSystemTest() {
    SceneObject* systemObject = SceneObject::Create("EventSystem");
    system = systemObject->AddComponent<engine::EventSystem>();
    system->SetPointerSource(&queue);
  }

  // The Image gives the raycast something to hit and the Recorder hears the result. Among
  // overlapping targets of one parent, the one made later lies on top.
  Recorder* Target(SceneObject* parent, const std::string& name, Vector2 min, Vector2 max) {
    SceneObject* object = Child(parent, name, min, max);
    object->AddComponent<engine::Image>();
    auto* recorder = object->AddComponent<Recorder>();
    recorder->log = &log;
    return recorder;
  }

  // Delivers everything queued since the last call in one step, so a whole press and lift fits in
  // one frame.
  void Frame() { player.Step(0.1); }

  engine::PointerEventQueue queue;
  engine::EventSystem* system;
  std::vector<std::string> log;
};

TEST_F(EventSystemTest, AClickReachesTheTopmostGraphicOnly) {
  Target(canvasObject, "Back", {0, 0}, {200, 100});
  Target(canvasObject, "Front", {50, 20}, {100, 60});
  queue.Down({60, 30});
  queue.Up({60, 30});
  Frame();
  // The exit after the click comes from the lift: the pointer rests on nothing once it is up.
  EXPECT_EQ(log, (std::vector<std::string>{"Front enter", "Front down", "Front up", "Front click1",
                                           "Front exit"}));
  log.clear();
  queue.Down({150, 30});  // outside Front: Back gets it
  queue.Up({150, 30});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"Back enter", "Back down", "Back up", "Back click1",
                                           "Back exit"}));
}

TEST_F(EventSystemTest, HitsRespectRotationMasksAndCanvasGroups) {
  SceneObject* masked = Child(canvasObject, "Mask", {0, 0}, {100, 100});
  masked->AddComponent<engine::RectMask2D>();
  Target(masked, "Wide", {50, 40}, {150, 60});  // sticks out of the mask past x = 100
  // The holder has no size, so the square turns about (150, 50). Its half diagonal is 10 * 1.414 =
  // 14.1: (150, 63) is 13 up along it and hits, while (158, 58) is 8 + 8 = 16 off, past the
  // slanted edge.
  SceneObject* diamond = Child(canvasObject, "DiamondHolder", {150, 50}, {150, 50});
  Target(diamond, "Diamond", {-10, -10}, {10, 10});
  diamond->GetTransform()->SetLocalEulerAngles({0, 0, 45});
  std::vector<engine::RaycastResult> hits;
  // No frame is stepped here, so the canvases are brought up to date by hand before the direct
  // raycasts.
  engine::Canvas::ForceUpdateCanvases();
  auto topAt = [&](Vector2 p) {
    engine::GraphicRaycaster::RaycastAll(p, hits);
    return hits.empty() ? std::string("none") : hits.front().gameObject->Name();
  };
  EXPECT_EQ(topAt({90, 50}), "Wide");
  EXPECT_EQ(topAt({110, 50}), "none");     // clipped away by the mask
  EXPECT_EQ(topAt({150, 63}), "Diamond");  // the tip of the rotated square
  EXPECT_EQ(topAt({158, 58}), "none");     // inside the unrotated square only
  auto* group = masked->AddComponent<engine::CanvasGroup>();
  // Set on the mask's object, yet it takes the child out of hit testing too.
  group->SetBlocksRaycasts(false);
  EXPECT_EQ(topAt({90, 50}), "none");
}

TEST_F(EventSystemTest, QuickSecondPressCountsADoubleClick) {
  Target(canvasObject, "Button", {0, 0}, {100, 100});
  queue.Down({10, 10});
  queue.Up({10, 10});
  Frame();
  queue.Down({10, 10});
  queue.Up({10, 10});
  Frame();  // 0.1 s later
  // Each click writes five entries, so the second one's enter, down, up and click are 5 to 8.
  EXPECT_EQ(log[8], "Button click2");
  player.Step(1);
  log.clear();
  queue.Down({10, 10});
  queue.Up({10, 10});
  Frame();
  EXPECT_EQ(log[3], "Button click1");
}

TEST_F(EventSystemTest, DragPastTheThresholdBeginsDragsAndDropsWithoutAClick) {
  Recorder* source = Target(canvasObject, "Source", {0, 0}, {100, 100});
  Target(canvasObject, "Slot", {120, 0}, {200, 100});
  queue.Down({10, 10});
  queue.Move({15, 10});  // under the threshold
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"Source enter", "Source down"}));
  log.clear();
  // 30 units from the press, enough to begin the drag. The source keeps receiving the drag over
  // the slot, while enter and exit follow the pointer.
  queue.Move({40, 10});
  queue.Move({150, 20});
  queue.Up({150, 20});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"Source begindrag", "Source drag", "Source exit",
                                           "Slot enter", "Source drag", "Source drag", "Source up",
                                           "Slot drop", "Source enddrag", "Slot exit"}));
  EXPECT_EQ(source->last.pressPosition, (Vector2{10, 10}));
}

TEST_F(EventSystemTest, AnObjectDestroyedWhilePressedIsSkipped) {
  Recorder* doomed = Target(canvasObject, "Doomed", {0, 0}, {100, 100});
  queue.Down({10, 10});
  Frame();
  // The recorder goes with its object, so doomed must not be used after this.
  engine::Object::DestroyImmediate(doomed->GetSceneObject());
  log.clear();
  // Far enough to begin a drag, and still where the object used to be, so a press that was still
  // alive would write entries here.
  queue.Move({60, 10});
  queue.Up({60, 10});
  Frame();
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(system->PointerData(0)->pointerPress);
}

TEST_F(EventSystemTest, ScrollGoesToTheNearestScrollHandlerUpwards) {
  Recorder* parent = Target(canvasObject, "List", {0, 0}, {200, 100});
  // The row has a graphic but no scroll handler: it takes the hit at (10, 10) and the event climbs
  // to the list.
  SceneObject* row = Child(parent->GetSceneObject(), "Row", {0, 0}, {50, 50});
  row->AddComponent<engine::Image>();
  queue.Scroll({10, 10}, {0, -3});
  Frame();
  ASSERT_EQ(log.back(), "List scroll");
  EXPECT_EQ(parent->last.scrollDelta, (Vector2{0, -3}));
}

}  // namespace
}  // namespace uitest
