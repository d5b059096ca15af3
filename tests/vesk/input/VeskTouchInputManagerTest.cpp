/*
 * Tests the shared list that touch listeners join and leave, and the query that asks whether some
 * other listener claims a point. The fixture's Listener makes a scene object whose events are
 * recorded as text, so a test queues finger input, runs a frame and compares the strings. Events
 * of several listeners are matched in any order, while the list itself is matched in registration
 * order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "TouchTestSupport.h"

namespace touchtest {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;
using vesk::ScreenArea;
using vesk::VeskTouchInput;
using vesk::VeskTouchInputManager;

// Unwraps the manager's references into plain pointers so that identity and order can be matched.
// The result is a snapshot, so it is taken anew after each change to the list.
std::vector<VeskTouchInput*> Registered() {
  std::vector<VeskTouchInput*> inputs;
  for (const auto& ref : VeskTouchInputManager::list()) inputs.push_back(ref.Get());
  return inputs;
}

using Listeners = TouchTest;

TEST_F(Listeners, EachListenerHearsThePressesInItsOwnArea) {
  Listener("L", ScreenArea::Left);
  Listener("R", ScreenArea::Right);
  Listener("F");
  Queue().TouchDown(0, {100, 100});
  EXPECT_THAT(Frame(), UnorderedElementsAre("Ldown 100 100", "Fdown 100 100"));
  Queue().TouchDown(1, {900, 100});
  EXPECT_THAT(Frame(), UnorderedElementsAre("Rdown 900 100"));  // F already tracks finger 0
  // The halves track one finger each and drag; the full screen pinches.
  Queue().TouchMove(0, {90, 100});
  Queue().TouchMove(1, {910, 100});
  // For F the fingers were 800 pixels apart (100 to 900) and are now 820 (90 to 910), so each of
  // the two moved fingers raises a pinch of 20.
  EXPECT_THAT(Frame(), UnorderedElementsAre("Lmove 90 100", "Ldelta -10 0", "Rmove 910 100",
                                            "Rdelta 10 0", "Fpinch 20", "Fpinch 20"));
  Queue().TouchUp(0, {90, 100});
  // R tracks finger 1, which is still down, so it hears nothing.
  EXPECT_THAT(Frame(), UnorderedElementsAre("Lup 90 100", "Fup 90 100"));
}

TEST_F(Listeners, TheManagerTellsWhetherAnotherListenerClaimsAPoint) {
  VeskTouchInput* left = Listener("L", ScreenArea::Left);
  VeskTouchInput* right = Listener("R", ScreenArea::Right);
  VeskTouchInput* top = Listener("T", ScreenArea::Top);
  EXPECT_THAT(Registered(), ElementsAre(left, right, top));
  EXPECT_TRUE(VeskTouchInputManager::CheckPosition(left, {900, 100}));
  EXPECT_FALSE(VeskTouchInputManager::CheckPosition(right, {900, 100}));  // only itself
  EXPECT_TRUE(VeskTouchInputManager::CheckPosition(right, {900, 1500}));  // the top
  // With a width of 1080, x 540 lies in neither half, and the asking listener's own area does not
  // count.
  EXPECT_FALSE(VeskTouchInputManager::CheckPosition(top, {540, 1500}));   // on the middle line
  // Without an asking listener the answer is false, even though the left area holds this point.
  EXPECT_FALSE(VeskTouchInputManager::CheckPosition(nullptr, {100, 100}));
  // An inactive listener claims nothing.
  left->GetSceneObject()->SetActive(false);
  EXPECT_FALSE(VeskTouchInputManager::CheckPosition(right, {100, 100}));
  left->GetSceneObject()->SetActive(true);
  EXPECT_TRUE(VeskTouchInputManager::CheckPosition(right, {100, 100}));
}

TEST_F(Listeners, ListenersRegisterOnceAndLeaveWhenDestroyed) {
  VeskTouchInput* first = Listener("A");
  VeskTouchInput* second = Listener("B");
  VeskTouchInput* third = Listener("C");
  // A second registration and a null one both leave the list and its order unchanged.
  VeskTouchInputManager::RegisterTouchInput(first);
  VeskTouchInputManager::RegisterTouchInput(nullptr);
  EXPECT_THAT(Registered(), ElementsAre(first, second, third));
  engine::Object::DestroyImmediate(second->GetSceneObject());
  EXPECT_THAT(Registered(), ElementsAre(first, third));
  VeskTouchInputManager::UnregisterTouchInput(first);
  EXPECT_THAT(Registered(), ElementsAre(third));
  // Coming back after leaving puts the listener at the end, not in its old place.
  VeskTouchInputManager::RegisterTouchInput(first);
  EXPECT_THAT(Registered(), ElementsAre(third, first));
  // Destroyed at the end of the frame, it leaves the list.
  engine::Object::Destroy(first->GetSceneObject());
  // Destroy is deferred, unlike DestroyImmediate above, so a frame has to run before the list is
  // checked.
  Frame();
  EXPECT_THAT(Registered(), ElementsAre(third));
  EXPECT_FALSE(VeskTouchInputManager::CheckPosition(third, {100, 100}));
}

TEST_F(Listeners, AListenerOnAnObjectCreatedInactiveRegistersWhenFirstActive) {
  engine::SceneObject* object = engine::SceneObject::Create("pad");
  object->SetActive(false);
  VeskTouchInput* input = VeskTouchInput::Get(object);
  // Get has already added the component here, but registration waits until the object is active.
  EXPECT_TRUE(Registered().empty());
  object->SetActive(true);
  EXPECT_THAT(Registered(), ElementsAre(input));
}

}  // namespace
}  // namespace touchtest
