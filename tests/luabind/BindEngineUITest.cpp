/*
 * Drives the engine's UI through Lua scripts and checks the outcome from both sides, through the
 * C++ components and through expressions evaluated in Lua. The fixture runs the binding lists and
 * then a setup script that leaves a global `ui` table, which the test chunks use to add rects to
 * one canvas. Pointer input goes into a queue and takes effect when the player steps, so a test
 * queues events, steps, then looks at what the script's listeners recorded. Values that later
 * chunks need are kept in Lua globals, since a chunk's locals end with it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LuaHarness.h"
#include "engine/core/Console.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ScreenRenderer.h"
#include "engine/scene/Player.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventQueue.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "luabind/BindEngine.h"
#include "luabind/BindEngineUI.h"
#include "luabind/BindRender.h"

namespace luabindtest {
namespace {

using engine::Vector2;

// A 200 x 100 screen, a player on the manual clock and an event system fed
// by a queue; scripts build the canvas through `ui`, a Lua helper table.
class BindEngineUITest : public testing::Test {
 protected:
  // The binding lists have to run before the setup script, which already uses
  // `engine.SceneObject`, `engine.TransformKind` and `engine.Vector2`. The members are complete by
  // the time this body runs, so the address of `queue` can be handed out here.
  BindEngineUITest() {
    engine::Screen::SetSize(200, 100);
    luabind::BindEngine::List().Run(lua);
    luabind::BindRender::List().Run(lua);
    luabind::BindEngineUI::List().Run(lua);
    // The event system keeps reading from the fixture's own queue. It is given a plain pointer, so
    // the queue has to live as long as the scene does; the destructor sees to that by resetting
    // the scene first.
    engine::SceneObject::Create("EventSystem")
        ->AddComponent<engine::EventSystem>()
        ->SetPointerSource(&queue);
    // With both anchors and the pivot at (0, 0), `anchoredPosition` is the lower left corner and
    // `sizeDelta` the plain size. For example `ui.child(ui.root, 'Ok', 50, 20, 100, 60)` covers x
    // 50 to 150 and y 20 to 80. `ui.root` is the canvas's scene object and `ui.canvas` the
    // component on it.
    lua.DoString(R"(
      ui = {}
      local canvasObject = engine.SceneObject.Create('Canvas', engine.TransformKind.Rect)
      ui.canvas = canvasObject:AddComponent('Canvas')
      canvasObject:AddComponent('GraphicRaycaster')
      -- A child rect from (x, y) of size w x h, anchored at its parent's lower left.
      function ui.child(parent, name, x, y, w, h)
        local object = engine.SceneObject.Create(name, engine.TransformKind.Rect)
        object.transform:SetParent(parent.transform, false)
        local rect = object.transform
        rect.anchorMin = engine.Vector2(0, 0)
        rect.anchorMax = engine.Vector2(0, 0)
        rect.pivot = engine.Vector2(0, 0)
        rect.anchoredPosition = engine.Vector2(x, y)
        rect.sizeDelta = engine.Vector2(w, h)
        return object
      end
      ui.root = canvasObject
    )",
                 "=setup");
  }
  // The scene is reset in the body, before any member is destroyed, so components that hold Lua
  // functions or the queue's address go while both still exist. The screen size is shared by the
  // whole process and is put back for the tests that follow.
  ~BindEngineUITest() override {
    engine::SceneManager::Reset();
    engine::Screen::Reset();
  }

  // Queues a press and a release at the same point and lets one frame of 0.1 s handle both. Since
  // the step is included, a listener has already run when this returns.
  void Click(Vector2 at) {
    queue.Down(at);
    queue.Up(at);
    player.Step(0.1);
  }

  // Members are destroyed in reverse order: the Lua state closes first, then the queue goes, then
  // the player. Moving `lua` up would make it outlive the others.
  engine::Player player{engine::PlayerClock::Manual};
  engine::PointerEventQueue queue;
  luabind::LuaState lua;
};

TEST_F(BindEngineUITest, AScriptBuildsAnImageAndATextAndReadsTheirFieldsBack) {
  // The rect starts as 50 x 50 and the fill amount is set beyond its range on purpose, so the
  // checks below can tell a value the engine worked out from one merely stored. `SetNativeSize`
  // comes after the sprite is set because it takes the size from it.
  auto* image = Eval<engine::Image*>(lua, R"(
    local texture = engine.Texture2D(8, 4)
    local object = ui.child(ui.root, 'Bar', 10, 10, 50, 50)
    local image = object:AddComponent('Image')
    image.sprite = engine.Sprite.Create(texture, engine.Rect(0, 0, 8, 4))
    image.type = engine.Image.Type.Filled
    image.fillMethod = engine.Image.FillMethod.Horizontal
    image.fillOrigin = engine.Image.OriginHorizontal.Right
    image.fillAmount = 1.5
    image.color = engine.Color(1, 0, 0, 0.5)
    image.preserveAspect = true
    image.raycastTarget = false
    image:SetNativeSize()
    return image
  )");
  // Stops the test here on a failed conversion, as the following checks dereference the pointer.
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetType(), engine::Image::Type::Filled);
  EXPECT_EQ(image->GetFillMethod(), engine::Image::FillMethod::Horizontal);
  // The origin is a plain integer on the C++ side, where the script used the name
  // `OriginHorizontal.Right`; that name stands for 1.
  EXPECT_EQ(image->FillOrigin(), 1);
  EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);  // the engine keeps it in 0..1
  EXPECT_FLOAT_EQ(image->GetColor().a, 0.5f);
  EXPECT_TRUE(image->PreserveAspect());
  EXPECT_FALSE(image->RaycastTarget());
  ASSERT_TRUE(image->GetSprite());
  // The 50 x 50 given to `ui.child` has been replaced by the sprite's 8 x 4. The anchors coincide,
  // so `sizeDelta` is the whole size and not an offset from the parent's.
  EXPECT_EQ(image->GetRectTransform()->SizeDelta(), (Vector2{8, 4}));
  EXPECT_EQ(image->GetRectTransform()->AnchorMax(), image->GetRectTransform()->AnchorMin());

  // Sets values that differ from one another, such as 20, 8 and 30 for the three sizes, so that a
  // property bound to the wrong field shows up in the checks below.
  auto* text = Eval<engine::Text*>(lua, R"(
    local text = ui.child(ui.root, 'Label', 0, 0, 200, 100):AddComponent('Text')
    text.text = 'Hello'
    text.font = engine.Font.Default()
    text.fontSize = 20
    text.lineSpacing = 1.5
    text.alignment = engine.TextAnchor.MiddleCenter
    text.horizontalOverflow = engine.HorizontalWrapMode.Overflow
    text.verticalOverflow = engine.VerticalWrapMode.Overflow
    text.supportRichText = false
    text.resizeTextForBestFit = true
    text.resizeTextMinSize = 8
    text.resizeTextMaxSize = 30
    text.color = engine.Color(0, 1, 0, 1)
    return text
  )");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), "Hello");
  EXPECT_EQ(text->GetFont(), engine::Font::Default());
  EXPECT_EQ(text->FontSize(), 20);
  EXPECT_FLOAT_EQ(text->LineSpacing(), 1.5f);
  EXPECT_EQ(text->Alignment(), engine::TextAnchor::MiddleCenter);
  EXPECT_EQ(text->HorizontalOverflow(), engine::Text::HorizontalWrap::Overflow);
  EXPECT_EQ(text->VerticalOverflow(), engine::Text::VerticalWrap::Overflow);
  EXPECT_FALSE(text->SupportRichText());
  EXPECT_TRUE(text->ResizeTextForBestFit());
  EXPECT_EQ(text->ResizeTextMinSize(), 8);
  EXPECT_EQ(text->ResizeTextMaxSize(), 30);

  // Looks both components up again by name and keeps them as globals, because `image` and `text`
  // were locals of the chunks above. The expressions in the table below rely on these two names.
  lua.DoString(
      "image = ui.root.transform:Find('Bar'):GetComponent('Image')"
      " text = ui.root.transform:Find('Label'):GetComponent('Text')",
      "=test");
  // Each pair is a Lua expression and its text after `tostring`. Lua prints a float with a
  // fraction and an integer without one, so "1.0" for `fillAmount` and "1" for `fillOrigin` also
  // pin down which kind of number the binding returns.
  const std::vector<std::pair<std::string, std::string>> readBack = {
      {"image.type == engine.Image.Type.Filled", "true"},
      {"image.fillOrigin", "1"},
      {"image.fillAmount", "1.0"},
      {"image.sprite.rect.width", "8.0"},
      {"image.preferredWidth .. 'x' .. image.preferredHeight", "8.0x4.0"},
      {"image.raycastTarget", "false"},
      {"image.canvas == ui.canvas", "true"},
      {"text.text", "Hello"},
      {"text.fontSize", "20"},
      {"text.alignment == engine.TextAnchor.MiddleCenter", "true"},
      {"text.horizontalOverflow == engine.HorizontalWrapMode.Overflow", "true"},
      {"text.resizeTextForBestFit", "true"},
      {"text.supportRichText", "false"},
      {"text.font.hasFaces", "true"},
      {"text.color.g", "1.0"},
      {"text.rectTransform.rect.width", "200.0"},
  };
  for (const auto& [expression, expected] : readBack) {
    EXPECT_EQ(Eval<std::string>(lua, "return tostring(" + expression + ")"), expected)
        << expression;
  }
  // The width depends on the font, so the script's value is compared with the engine's own instead
  // of a fixed number.
  EXPECT_FLOAT_EQ(Eval<float>(lua, "return text.preferredWidth"), text->PreferredWidth());
  EXPECT_GT(text->PreferredWidth(), 20.0f);
  // No frame passes between the two reads, so the preferred width has to follow the new text at
  // once.
  EXPECT_TRUE(Eval<bool>(lua, R"(
    local before = text.preferredWidth
    text.text = 'Hello, wide world'
    return text.preferredWidth > before
  )"));
}

TEST_F(BindEngineUITest, AClickCallsTheScriptsListenersWithThePointerThatPressedTheButton) {
  // Has to exist before the first click, so that the errors raised by the failing listener are
  // collected.
  engine::ConsoleCapture console;
  // The failing listener is added first, so the second one is heard only if an error does not end
  // the round of calls. Pointer data is read inside the listener, while the click is being
  // handled. Image and button sit on one object, which is why a hit on the image's graphic names
  // the button's object.
  lua.DoString(R"(
    local object = ui.child(ui.root, 'Ok', 50, 20, 100, 60)
    image = object:AddComponent('Image')
    button = object:AddComponent('Button')
    heard = {}
    button.onClick:AddListener(function() error('first listener fails') end)
    button.onClick:AddListener(function()
      local data = engine.EventSystem.current:PointerData(0)
      heard[#heard + 1] = {
        press = data.pointerPress == button.sceneObject,
        enter = data.pointerEnter == button.sceneObject,
        hit = data.pointerCurrentRaycast.gameObject == button.sceneObject,
        graphic = data.pointerCurrentRaycast.graphic == image,
        count = data.clickCount,
        x = data.position.x, y = data.position.y,
        pressX = data.pressPosition.x,
      }
    end)
  )",
               "=test");
  player.Step(0.1);
  // Each `Click` steps 0.1 s, so the next press comes 0.1 s after this one and counts as the
  // second click of a pair. The move by one pixel does not start a new count.
  Click({100, 50});
  Click({101, 51});  // within the double-click time
  Click({20, 50});   // outside the button
  // Three clicks leave two entries, since x 20 lies left of the button's edge at x 50.
  ASSERT_EQ(Eval<int>(lua, "return #heard"), 2);
  // Flattens the entries into one string so a mismatch shows every field. `pressX` equals `x` in
  // both entries because `Click` presses and releases at the same point; `count` goes from 1 to 2.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    local parts = {}
    for _, h in ipairs(heard) do
      parts[#parts + 1] = string.format('%s %s %s %s %d (%.0f,%.0f) %.0f', h.press, h.enter, h.hit,
                                        h.graphic, h.count, h.x, h.y, h.pressX)
    end
    return table.concat(parts, ' | ')
  )"),
            "true true true true 1 (100,50) 100 | true true true true 2 (101,51) 101");
  // The failing listener is reported each time; the one after it still runs.
  const std::vector<std::string> errors = console.Texts(engine::LogSeverity::Error);
  // One error for each of the two clicks that reached the button; the click beside it adds none.
  // The size is asserted because the next check indexes the list.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_THAT(errors[0], testing::HasSubstr("first listener fails"));

  // A non-interactable button hears nothing; Invoke runs the listeners by hand.
  lua.DoString("button.interactable = false", "=test");
  // Same point as the first click, which was heard, so only `interactable` can make the
  // difference.
  Click({100, 50});
  EXPECT_EQ(Eval<int>(lua, "return #heard"), 2);
  EXPECT_FALSE(Eval<bool>(lua, "return button:IsInteractable()"));
  // `RemoveAllListeners` drops the failing listener and the recording one, so `Invoke` adds
  // exactly one entry, the third. It does so although `interactable` is still false: that flag
  // holds back clicks, not a direct call.
  lua.DoString(
      "button.onClick:RemoveAllListeners() button.onClick:AddListener(function() "
      "heard[#heard + 1] = 'invoked' end) button.onClick:Invoke()",
      "=test");
  EXPECT_EQ(Eval<std::string>(lua, "return heard[3]"), "invoked");
}

TEST_F(BindEngineUITest, ADragReportsItsPointerDataAndTheScrollPositionToTheScript) {
  // The content is 400 high in a view of 100 and starts at y -300, so its top edge meets the
  // view's top at 100 and 300 units are hidden below. With inertia off, nothing keeps the content
  // moving once the pointer rests, and the horizontal axis is locked to keep the drag to y.
  lua.DoString(R"(
    local view = ui.child(ui.root, 'View', 0, 0, 200, 100)
    view:AddComponent('Image')
    view:AddComponent('RectMask2D')
    scroll = view:AddComponent('ScrollRect')
    local content = ui.child(view, 'Content', 0, -300, 200, 400)
    scroll.content = content.transform
    scroll.horizontal = false
    scroll.movementType = engine.ScrollRect.MovementType.Clamped
    scroll.inertia = false
    seen = nil
    scroll.onValueChanged:AddListener(function(position)
      seen = { position = position, data = engine.EventSystem.current:PointerData(0) }
    end)
  )",
               "=test");
  player.Step(0.1);
  // Forgets whatever the listener heard during the first frame, so a non-nil `seen` further down
  // can only come from the drag.
  lua.DoString("seen = nil", "=test");
  // All three events are handled in one frame. There is no `Up`, so the pointer is still held and
  // the drag still under way when its data is read.
  queue.Down({100, 20});
  queue.Move({100, 40});
  queue.Move({100, 70});
  player.Step(0.1);
  // Asserted because the scripts below index `seen` and would fail with a less telling error if it
  // were nil.
  ASSERT_TRUE(Eval<bool>(lua, "return seen ~= nil"));
  auto* scroll = Eval<engine::ScrollRect*>(lua, "return scroll");
  ASSERT_NE(scroll, nullptr);
  // The position passed to the listener, the scripted property and the C++ getter must agree; no
  // fixed number is expected.
  EXPECT_FLOAT_EQ(Eval<float>(lua, "return seen.position.y"), scroll->VerticalNormalizedPosition());
  EXPECT_FLOAT_EQ(Eval<float>(lua, "return scroll.verticalNormalizedPosition"),
                  scroll->VerticalNormalizedPosition());
  // The delta covers the last move alone, 70 - 40 = 30, while the distance from the press is 70 -
  // 20 = 50. `eligibleForClick` is false because the press has turned into a drag, so letting go
  // would not count as a click.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    local d = seen.data
    return string.format('%d %s %s %s (%.0f,%.0f) (%.0f,%.0f) (%.0f,%.0f) %s', d.pointerId,
                         d.dragging, d.eligibleForClick, d.pointerDrag == scroll.sceneObject,
                         d.position.x, d.position.y, d.pressPosition.x, d.pressPosition.y,
                         d.delta.x, d.delta.y, d:IsPointerMoving())
  )"),
            "0 true false true (100,70) (100,20) (0,30) true");
  // Unseen pointers have no data.
  EXPECT_TRUE(Eval<bool>(lua, "return engine.EventSystem.current:PointerData(7) == nil"));
}

TEST_F(BindEngineUITest, RaycastsFromScriptsListTheHitsNearestFirst) {
  // Back covers x 0 to 100 and Front x 50 to 150, so they overlap from 50 to 100. Front is the
  // later sibling and is therefore drawn on top and hit first.
  lua.DoString(R"(
    back = ui.child(ui.root, 'Back', 0, 0, 100, 100):AddComponent('Image')
    front = ui.child(ui.root, 'Front', 50, 0, 100, 100):AddComponent('Image')
  )",
               "=test");
  // One point in the overlap, one on Back alone, and one on the screen but right of Front's edge
  // at 150, which has to give an empty list.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"engine.Vector2(75, 50)", "Front,Back"},
      {"engine.Vector2(25, 50)", "Back"},
      {"engine.Vector2(190, 50)", ""},
  };
  // The point is pasted into the chunk as source text, so each entry has to be a complete Lua
  // expression.
  for (const auto& [point, expected] : cases) {
    EXPECT_EQ(Eval<std::string>(lua,
                                "local names = {}\n"
                                "for _, hit in ipairs(engine.EventSystem.current:RaycastAll(" +
                                    point +
                                    ")) do\n"
                                    "  names[#names + 1] = hit.gameObject.name\n"
                                    "end\n"
                                    "return table.concat(names, ',')"),
              expected)
        << point;
  }
  // `RaycastAll` takes pointer data made by hand as well as a bare position. The canvas's own
  // raycaster, asked directly, finds the same two graphics, hence the final 2.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    local data = engine.PointerEventData(engine.EventSystem.current)
    data.position = engine.Vector2(75, 50)
    local hit = engine.EventSystem.current:RaycastAll(data)[1]
    local own = ui.canvas:GetComponent('GraphicRaycaster'):Raycast(engine.Vector2(75, 50))
    return string.format('%s %s %s %d', hit.isValid, hit.graphic == front, hit.screenPosition.x,
                         #own)
  )"),
            "true true 75.0 2");
  // A result kept after its graphic is gone names no graphic.
  lua.DoString("kept = engine.EventSystem.current:RaycastAll(engine.Vector2(75, 50))[1]", "=test");
  // `front` is the Image and not its scene object, so only the component goes and
  // `kept.gameObject` can still give its name. `Destroy` takes effect with the step that follows,
  // not at once.
  lua.DoString("engine.Object.Destroy(front)", "=test");
  player.Step(0.1);
  EXPECT_EQ(Eval<std::string>(lua, "return tostring(kept.graphic) .. ' ' .. kept.gameObject.name"),
            "nil Front");
}

TEST_F(BindEngineUITest, ADestroyedImageGivesTheEnginesErrorToTheScript) {
  // `DestroyImmediate` needs no frame. `click` is fetched while the button is alive, so that the
  // cases below can use an event whose owner is gone.
  lua.DoString(R"(
    local object = ui.child(ui.root, 'Gone', 0, 0, 10, 10)
    image = object:AddComponent('Image')
    button = object:AddComponent('Button')
    click = button.onClick
    engine.Object.DestroyImmediate(image)
    engine.Object.DestroyImmediate(button)
  )",
               "=test");
  const std::string imageGone =
      "The object of type 'Image' has been destroyed but you are still trying to access it.";
  const std::string buttonGone =
      "The object of type 'Button' has been destroyed but you are still trying to access it.";
  // Covers a property read, property writes, a method call and the event object. The event has no
  // message of its own: it reports the button it belongs to.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"return image.color", imageGone},
      {"image.sprite = nil", imageGone},
      {"image:SetNativeSize()", imageGone},
      {"image.fillAmount = 0.5", imageGone},
      {"click:AddListener(function() end)", buttonGone},
      {"click:Invoke()", buttonGone},
  };
  for (const auto& [code, expected] : cases) {
    EXPECT_THAT(ErrorOf(lua, code), testing::HasSubstr(expected)) << code;
  }
  // The Lua variable still holds its object and is not nil. `IsNull` and `IsDestroyed` are the
  // questions a script may ask of it without raising the error above.
  EXPECT_TRUE(Eval<bool>(lua, "return IsNull(image) and image:IsDestroyed()"));
}

TEST_F(BindEngineUITest, ListenersAreReleasedWithTheirButton) {
  lua.DoString("button = ui.child(ui.root, 'B', 0, 0, 10, 10):AddComponent('Button')", "=test");
  // Counted once the button exists, so that the difference shows the listeners alone.
  const int before = RegistryValues(lua.Raw());
  lua.DoString("for i = 1, 3 do button.onClick:AddListener(function() end) end", "=test");
  // Each listener holds one registry value, even though the three functions do the same thing.
  EXPECT_EQ(RegistryValues(lua.Raw()), before + 3);
  // The script does not ask for a garbage collection: the values have to be given back because the
  // button goes, which takes its listeners with it.
  lua.DoString("engine.Object.DestroyImmediate(button.sceneObject)", "=test");
  player.Step(0.1);
  EXPECT_EQ(RegistryValues(lua.Raw()), before);
}

TEST_F(BindEngineUITest, BadValuesFromScriptsAreRefusedWithClearErrors) {
  lua.DoString("button = ui.child(ui.root, 'B', 0, 0, 10, 10):AddComponent('Button')", "=test");
  // Nil gets through the argument check, which accepts "function or nil", and is refused by
  // `AddListener` itself. The number in the next check is stopped earlier, by the argument check,
  // hence the two different messages.
  EXPECT_EQ(ErrorOf(lua, "button.onClick:AddListener(nil)"), "AddListener needs a function");
  EXPECT_EQ(ErrorOf(lua, "button.onClick:AddListener(3)"),
            "bad argument #1 to 'engine.Button.ButtonClickedEvent:AddListener' (function or nil "
            "expected, got number)");
  // Enum values travel as integers, so a string is refused as a wrong type and not looked up as a
  // name.
  EXPECT_THAT(ErrorOf(lua, "button.transition = 'fade'"), testing::HasSubstr("integer expected"));
  // The refused listeners were not added.
  EXPECT_EQ(Eval<int>(lua, R"(
    local calls = 0
    button.onClick:AddListener(function() calls = calls + 1 end)
    button.onClick:Invoke()
    return calls
  )"),
            1);
}

TEST_F(BindEngineUITest, LayoutsSetFromScriptsPlaceTheirChildren) {
  // The cells prefer widths of 30 and 60. The first starts after the left padding at 10 and ends
  // at 40; the spacing of 20 puts the second at 60. The preferred width is 10 + 30 + 20 + 60 + 10
  // = 130, and as expansion is off the other 70 units of the row stay empty. The rebuild is
  // forced, so no frame is needed before reading the rects.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    local row = ui.child(ui.root, 'Row', 0, 0, 200, 50)
    local layout = row:AddComponent('HorizontalLayoutGroup')
    layout.padding = engine.RectOffset(10, 10, 5, 5)
    layout.spacing = 20
    layout.childForceExpandWidth = false
    layout.childControlWidth = true
    for i = 1, 2 do
      local cell = ui.child(row, 'Cell' .. i, 0, 0, 10, 10)
      cell:AddComponent('LayoutElement').preferredWidth = 30 * i
    end
    engine.LayoutRebuilder.ForceRebuildLayoutImmediate(row.transform)
    local a = row.transform:Find('Cell1')
    local b = row.transform:Find('Cell2')
    return string.format('%.0f %.0f %.0f %.0f %.0f %d', a.rect.width, b.rect.width,
                         a.offsetMin.x, b.offsetMin.x,
                         engine.LayoutUtility.GetPreferredSize(row.transform, 0),
                         layout.padding.horizontal)
  )"),
            "30 60 10 60 130 20");
}

TEST_F(BindEngineUITest, ScalersGroupsGridsAndFittersSetFromScriptsTakeEffect) {
  // The screen of 200 x 100 is half the reference resolution on both axes, so the scale is 0.5.
  // `ForceUpdateCanvases` comes last because it applies the scale and the layouts at once, without
  // a player step.
  lua.DoString(R"(
    scaler = ui.root:AddComponent('CanvasScaler')
    scaler.uiScaleMode = engine.CanvasScaler.ScaleMode.ScaleWithScreenSize
    scaler.referenceResolution = engine.Vector2(400, 200)
    scaler.screenMatchMode = engine.CanvasScaler.ScreenMatchMode.Expand
    local panel = ui.child(ui.root, 'Panel', 0, 0, 400, 200)
    group = panel:AddComponent('CanvasGroup')
    group.interactable = false
    button = ui.child(panel, 'B', 0, 0, 10, 10):AddComponent('Button')
    local grid = ui.child(ui.root, 'Grid', 0, 0, 100, 100)
    layout = grid:AddComponent('GridLayoutGroup')
    layout.cellSize = engine.Vector2(20, 10)
    layout.constraint = engine.GridLayoutGroup.Constraint.FixedColumnCount
    layout.constraintCount = 2
    for i = 1, 3 do ui.child(grid, 'Cell' .. i, 0, 0, 1, 1) end
    local fitted = ui.child(ui.root, 'Fitted', 0, 0, 50, 1)
    label = fitted:AddComponent('Text')
    label.text = 'one\ntwo\nthree'
    local fitter = fitted:AddComponent('ContentSizeFitter')
    fitter.verticalFit = engine.ContentSizeFitter.FitMode.PreferredSize
    engine.Canvas.ForceUpdateCanvases()
  )",
               "=test");
  // The group turns off `IsInteractable()` while the button's own flag stays true. Three cells in
  // two columns make two rows of 10, so the grid prefers a height of 20, and the third cell takes
  // the width 20 from `cellSize` in place of its own 1.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ui.canvas.scaleFactor", "0.5"},
      {"ui.canvas.isRootCanvas", "true"},
      {"button:IsInteractable()", "false"},
      {"button.interactable", "true"},
      {"layout.preferredHeight", "20.0"},
      {"ui.root.transform:Find('Grid/Cell3').rect.width", "20.0"},
      {"label.rectTransform.rect.height == label.preferredHeight", "true"},
      {"label.lineCount", "3"},
  };
  for (const auto& [expression, expected] : cases) {
    EXPECT_EQ(Eval<std::string>(lua, "return tostring(" + expression + ")"), expected)
        << expression;
  }
  // A loose bound of 10 units a line for three lines, as the exact height depends on the font. It
  // also shows that the height equality above is not met by the initial height of 1.
  EXPECT_GT(Eval<float>(lua, "return label.preferredHeight"), 30.0f);
}

TEST_F(BindEngineUITest, ATextSetFromAScriptIsDrawnInTheFrame) {
  // Created before the first step, so that the frames made by `countYellow` are drawn to its
  // target.
  engine::ScreenRenderer screen(player);
  lua.DoString(R"(
    label = ui.child(ui.root, 'Label', 0, 0, 100, 100):AddComponent('Text')
    label.text = 'WWW'
    label.fontSize = 40
    label.color = engine.Color(1, 1, 0, 1)
    label.alignment = engine.TextAnchor.MiddleLeft
  )",
               "=test");
  // Steps one frame and counts the yellow pixels in columns `x0` up to but not including `x1`,
  // over the full height of 100. Every call draws anew, so a change made by a script just before
  // it is already in the count.
  auto countYellow = [&](int x0, int x1) {
    player.Step(0.1);
    const engine::RenderTarget& image = screen.Screen();
    int yellow = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = x0; x < x1; ++x) {
        const auto p = image.GetPixel(x, y);
        // The comparison adds 0 or 1. The limits leave some room around pure yellow but leave out
        // the darker pixels at the edges of the glyphs.
        yellow += p.r > 200 && p.g > 200 && p.b < 60;
      }
    }
    return yellow;
  };
  EXPECT_GT(countYellow(0, 100), 200);  // the glyphs' strokes
  EXPECT_EQ(countYellow(100, 200), 0);  // nothing outside the text's rect
  // Emptying the text has to clear the earlier glyphs as well, so the whole width is searched for
  // leftovers.
  lua.DoString("label.text = ''", "=test");
  EXPECT_EQ(countYellow(0, 200), 0);
}

}  // namespace
}  // namespace luabindtest
