/*
 * Scrolls a 300-high column behind a 100-high view by drag, wheel and velocity, and checks where
 * the content comes to rest. Pointer events go through the queue into an EventSystem, which hands
 * the drag or scroll to the ScrollRect on the view. Queued events move nothing until the player
 * steps, and the gliding and springing depend on the length of that step. Y is 0 at the top and
 * 200 at the bottom, while the normalized position runs from 1 down to 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiTestSupport.h"
#include "engine/scene/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventQueue.h"
#include "engine/ui/ScrollRect.h"

namespace uitest {
namespace {

using engine::ScrollRect;

// A 100 x 100 view over a 100 x 300 column, its top at the view's top.
class ScrollRectTest : public UiTest {
 protected:
  ScrollRectTest() {
    SceneObject* systemObject = SceneObject::Create("EventSystem");
    systemObject->AddComponent<engine::EventSystem>()->SetPointerSource(&queue);
    SceneObject* view = Child(canvasObject, "View", {50, 0}, {150, 100});
    view->AddComponent<engine::Image>();
    scroll = view->AddComponent<ScrollRect>();
    SceneObject* contentObject = Child(view, "Content", {0, 0}, {100, 300});
    content = contentObject->GetRectTransform();
    // With anchor and pivot both at the top left, the anchored y is the distance the content has
    // moved up.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({0, 1});
    content->SetPivot({0, 1});
    content->SetAnchoredPosition({0, 0});
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    scroll->OnValueChanged().AddListener([this](Vector2 at) { reported.push_back(at.y); });
    player.Step(0.1);
    // Forgets anything reported during the first frame, so each test starts with an empty list.
    reported.clear();
  }

  float Y() const { return content->AnchoredPosition().y; }

  // Presses at y = 20, passes the drag threshold and drags by `by`.
  void Drag(float by) {
    // The content follows from the point where the drag begins, so the first 15 units don't move
    // it. These calls only queue: the caller steps the player and queues the lift.
    queue.Down({100, 20});
    queue.Move({100, 35});  // the drag begins here
    queue.Move({100, 35 + by});
  }

  engine::PointerEventQueue queue;
  ScrollRect* scroll;
  RectTransform* content;
  std::vector<float> reported;
};

TEST_F(ScrollRectTest, DraggingMovesTheContentAndReportsTheNormalizedPosition) {
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);  // at the top
  scroll->SetInertia(false);
  Drag(50);
  player.Step(0.1);
  EXPECT_FLOAT_EQ(Y(), 50);
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.75f);  // 50 of 200 hidden
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_FLOAT_EQ(reported[0], 0.75f);
  queue.Move({100, 85}, 0);
  queue.Up({100, 85});
  player.Step(0.1);
  EXPECT_FLOAT_EQ(Y(), 50);  // the drag starts over from where it began, not added up
  player.Step(0.1);
  EXPECT_FLOAT_EQ(Y(), 50);  // no inertia: stops on release
  EXPECT_EQ(reported.size(), 1u);

  // The content moves at once, but the listener hears of it in the next step.
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(Y(), 200);
  player.Step(0.1);
  EXPECT_FLOAT_EQ(reported.back(), 0);
}

TEST_F(ScrollRectTest, InertiaDeceleratesByTheRatePerUnscaledSecond) {
  // Stops scaled time, so the motion below can only come from unscaled time.
  engine::Time::SetTimeScale(0);
  content->SetAnchoredPosition({0, 20});
  scroll->SetVelocity({0, 100});
  player.Step(0.5);
  // The speed drops before it is applied: 100 * 0.135^0.5 = 36.7, and half a second of that adds
  // 18.4.
  const float speed = 100 * std::pow(0.135f, 0.5f);
  EXPECT_NEAR(scroll->Velocity().y, speed, 1e-3);
  EXPECT_NEAR(Y(), 20 + speed * 0.5f, 1e-3);
  player.Step(0.5);
  EXPECT_NEAR(scroll->Velocity().y, 100 * 0.135f, 1e-3);
  for (int i = 0; i < 10; ++i) player.Step(0.5);
  EXPECT_EQ(scroll->Velocity().y, 0);  // under a unit a second it stops
  const float stopped = Y();
  player.Step(0.5);
  EXPECT_EQ(Y(), stopped);
  // The time scale is static and would carry over into other tests. The checks above don't leave
  // the test when they fail, so this line is still reached.
  engine::Time::SetTimeScale(1);
}

TEST_F(ScrollRectTest, AReleasedDragGlidesOnWithInertia) {
  queue.Down({100, 20});
  queue.Move({100, 35});
  player.Step(0.1);
  // One move of 10 units in each 0.1 s frame, which builds up the speed that carries on after the
  // release.
  for (int i = 1; i <= 3; ++i) {
    queue.Move({100, 35 + 10.0f * i});
    player.Step(0.1);
  }
  EXPECT_FLOAT_EQ(Y(), 30);
  queue.Up({100, 65});
  player.Step(0.1);  // let go: it moves on in the same frame
  const float released = Y();
  EXPECT_GT(released, 30);
  EXPECT_GT(scroll->Velocity().y, 0);
  player.Step(0.1);
  EXPECT_GT(Y(), released);
}

TEST_F(ScrollRectTest, ElasticContentStretchesLessThanDraggedAndSpringsBackWithoutOvershoot) {
  scroll->SetInertia(false);
  Drag(-40);  // pulls the top 40 below the view's top
  player.Step(0.1);
  EXPECT_LT(Y(), -10);
  EXPECT_GT(Y(), -40);
  const float stretched = Y();
  queue.Up({100, -5});
  player.Step(0.1);  // one elasticity after the release: more than half way back
  EXPECT_GT(Y(), stretched / 2);
  EXPECT_LT(Y(), 0);
  // One second in small steps; the assertion stops at the first frame past the edge.
  for (int i = 0; i < 50; ++i) {
    player.Step(0.02);
    ASSERT_LE(Y(), 0) << "overshoot at frame " << i;
  }
  EXPECT_NEAR(Y(), 0, 1e-4);
  EXPECT_NEAR(reported.back(), 1, 1e-4);
}

TEST_F(ScrollRectTest, ClampedContentStopsAtTheEdgesForDragsAndWheels) {
  scroll->SetMovementType(ScrollRect::MovementType::Clamped);
  scroll->SetInertia(false);
  Drag(-40);
  player.Step(0.1);
  EXPECT_FLOAT_EQ(Y(), 0);
  queue.Up({100, -5});
  player.Step(0.1);
  scroll->SetScrollSensitivity(10);
  queue.Scroll({100, 50}, {0, -3});  // down the list
  player.Step(0.1);
  EXPECT_FLOAT_EQ(Y(), 30);
  // Ten more would reach 30 + 10 * 30 = 330, past the 300 - 100 = 200 that the view can hide.
  for (int i = 0; i < 10; ++i) queue.Scroll({100, 50}, {0, -3});
  player.Step(0.1);
  EXPECT_FLOAT_EQ(Y(), 200);
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0);
}

TEST_F(ScrollRectTest, UnrestrictedContentStaysWhereItWasLeft) {
  scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
  scroll->SetInertia(false);
  Drag(-40);
  queue.Up({100, -5});
  player.Step(0.1);
  EXPECT_FLOAT_EQ(Y(), -40);
  player.Step(1);
  EXPECT_FLOAT_EQ(Y(), -40);
}

}  // namespace
}  // namespace uitest
