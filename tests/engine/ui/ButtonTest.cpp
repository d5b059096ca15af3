/*
 * Drives a button with queued pointer events and checks its clicks, selection states, tint fades
 * and sprite swaps. Events wait in the queue until the player steps, so the tests queue input,
 * step the clock and then read the result. The fixture places the button inside a holder, which
 * lets a group on the parent disable it, and gives each tested state its own colour with a fade of
 * 0.2 seconds.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UiTestSupport.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ScreenRenderer.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventQueue.h"

namespace uitest {
namespace {

using engine::Button;
using engine::Color;
using State = engine::Selectable::SelectionState;

class ButtonTest : public UiTest {
 protected:
  ButtonTest() {
    SceneObject* systemObject = SceneObject::Create("EventSystem");
    systemObject->AddComponent<engine::EventSystem>()->SetPointerSource(&queue);
    holder = Child(canvasObject, "Holder", {0, 0}, {200, 100});
    // Covers x from 50 to 150 and y from 20 to 80, so (100, 50) hits the button while (20, 50) and
    // (100, 95) miss it.
    SceneObject* object = Child(holder, "Button", {50, 20}, {150, 80});
    image = object->AddComponent<engine::Image>();
    button = object->AddComponent<Button>();
    button->OnClick().AddListener([this] { ++clicks; });
    engine::ColorBlock colors;
    colors.normalColor = {1, 1, 1, 1};
    colors.highlightedColor = {1, 1, 0, 1};
    colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    colors.disabledColor = {0, 0, 0, 0.5f};
    colors.fadeDuration = 0.2f;
    button->SetColors(colors);
    player.Step(0.1);
  }

  // Queues both events for the same frame; the click counts only after the next player.Step.
  void Click(Vector2 at) {
    queue.Down(at);
    queue.Up(at);
  }

  engine::PointerEventQueue queue;
  SceneObject* holder;
  engine::Image* image;
  Button* button;
  int clicks = 0;
};

void ExpectTint(const engine::Graphic& graphic, Color expected) {
  const Color tint = graphic.TintColor();
  EXPECT_NEAR(tint.r, expected.r, 1e-4);
  EXPECT_NEAR(tint.g, expected.g, 1e-4);
  EXPECT_NEAR(tint.b, expected.b, 1e-4);
  EXPECT_NEAR(tint.a, expected.a, 1e-4);
}

TEST_F(ButtonTest, ClicksInsideCallTheListenersAndClicksOutsideDoNot) {
  Click({100, 50});
  player.Step(0.1);
  EXPECT_EQ(clicks, 1);
  Click({20, 50});
  player.Step(0.1);
  EXPECT_EQ(clicks, 1);
  queue.Down({100, 50});
  queue.Move({100, 95});  // slides off before letting go
  queue.Up({100, 95});
  player.Step(0.1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TheTintFadesOverUnscaledTimeAtExactSteps) {
  engine::Time::SetTimeScale(0);  // a paused game still shows its buttons
  queue.Move({100, 50});
  player.Step(0.05);  // the hover starts here, from white
  EXPECT_EQ(button->CurrentSelectionState(), State::Highlighted);
  ExpectTint(*image, {1, 1, 1, 1});
  player.Step(0.05);  // a quarter of 0.2 s
  ExpectTint(*image, {1, 1, 0.75f, 1});
  // Now 0.15 s into the fade, or 0.75 of it, so blue has fallen from 1 to 0.25.
  player.Step(0.1);
  ExpectTint(*image, {1, 1, 0.25f, 1});
  player.Step(0.1);  // past the end: stays at the target
  ExpectTint(*image, {1, 1, 0, 1});
  queue.Down({100, 50});
  player.Step(0.1);  // pressed: fades from yellow to grey
  EXPECT_EQ(button->CurrentSelectionState(), State::Pressed);
  player.Step(0.1);
  // Halfway through the fade, 0.1 of 0.2 s: red and green go from 1 towards 0.5 and reach 0.75,
  // blue goes from 0 towards 0.5 and reaches 0.25.
  ExpectTint(*image, {0.75f, 0.75f, 0.25f, 1});
  // The time scale is set through a static call, not on the fixture, so the test puts it back.
  engine::Time::SetTimeScale(1);
}

TEST_F(ButtonTest, ANonInteractableGroupDisablesTheButtonAndItsClicks) {
  auto* group = holder->AddComponent<engine::CanvasGroup>();
  group->SetInteractable(false);
  player.Step(0.1);
  EXPECT_EQ(button->CurrentSelectionState(), State::Disabled);
  Click({100, 50});
  player.Step(0.1);
  EXPECT_EQ(clicks, 0);
  // With the step before, 0.3 s have passed since the button was disabled, more than the fade of
  // 0.2 s, so the tint is at its target.
  player.Step(0.2);
  ExpectTint(*image, {0, 0, 0, 0.5f});
  group->SetInteractable(true);
  player.Step(0.1);
  EXPECT_EQ(button->CurrentSelectionState(), State::Normal);
  Click({100, 50});
  player.Step(0.1);
  EXPECT_EQ(clicks, 1);
  // The button's own flag blocks clicks too, even though the group allows them again.
  button->SetInteractable(false);
  Click({100, 50});
  player.Step(0.1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ThePressedTintShowsOnTheScreen) {
  engine::ScreenRenderer screen{player};
  image->SetColor({1, 0, 0, 1});
  engine::ColorBlock colors = button->Colors();
  // Without a fade the pressed tint applies in full at once.
  colors.fadeDuration = 0;
  button->SetColors(colors);
  player.Step(0.1);
  EXPECT_EQ(screen.Screen().GetPixel(100, 50).r, 255);
  queue.Down({100, 50});
  player.Step(0.1);
  player.Step(0.1);  // the pass draws the tint set in the frame before
  // The tint multiplies the image colour: red is 1 * 0.5 * 255 = 127.5, and green stays 0 although
  // its tint is 0.5 as well.
  EXPECT_NEAR(screen.Screen().GetPixel(100, 50).r, 128, 1);
  EXPECT_EQ(screen.Screen().GetPixel(100, 50).g, 0);
}

TEST_F(ButtonTest, SpriteSwapShowsTheStateSpriteAndGoesBack) {
  engine::Texture2D texture("atlas", 40, 40, engine::TextureFormat::RGBA32);
  auto own = engine::Sprite::Create("own", &texture, {0, 0, 20, 20});
  auto pressed = engine::Sprite::Create("pressed", &texture, {20, 20, 20, 20});
  image->SetSprite(own.get());
  button->SetTargetGraphic(image);
  button->SetTransition(engine::Selectable::Transition::SpriteSwap);
  engine::SpriteState sprites;
  sprites.pressedSprite = pressed.get();
  button->SetSpriteState(sprites);
  queue.Down({100, 50});
  player.Step(0.1);
  EXPECT_EQ(image->GetSprite().Get(), pressed.get());
  ExpectTint(*image, {1, 1, 1, 1});  // no tint in this mode
  // Still inside the button, so the press holds and the release below counts as a click.
  queue.Move({100, 60});
  player.Step(0.1);
  EXPECT_EQ(image->GetSprite().Get(), pressed.get());
  queue.Up({100, 60});
  player.Step(0.1);
  EXPECT_EQ(image->GetSprite().Get(), own.get());  // highlighted has none: its own
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace uitest
