/*
 * Runs the Lua-facing event listeners through the real path: pointer events go into a queue, the
 * event system picks the element hit, the listener calls its Lua handler and then the hook of its
 * feedback script. Handlers and hooks append words to a log in Lua, and the tests compare that
 * log, so they check order and arguments as well as the fact of a call. Start() has to come first,
 * because it brings up the Lua state and the canvas that the other helpers use. Queued input has
 * no effect until a frame is stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventQueue.h"
#include "luabind/BindEngine.h"
#include "luabind/BindEngineUI.h"
#include "luabind/LuaError.h"
#include "luabind/LuaFunction.h"
#include "vesk/scripting/BindScripting.h"
#include "vesk/scripting/LuaManagerOptions.h"
#include "vesk/scripting/ScriptingTestSupport.h"
#include "vesk/ui/BindUi.h"
#include "vesk/ui/DragEventListener.h"
#include "vesk/ui/DropEventListener.h"
#include "vesk/ui/EventListener.h"

namespace vesk {
namespace {

using engine::SceneObject;
using engine::Vector2;

// Logged() empties the log as it returns it, so a second check sees just what came after the
// first. Describe() counts with select('#'), which includes nil arguments, and shows a table by
// its tag: Describe('click', {tag = 'owner'}, data) gives "click:2:owner:userdata". That tells a
// Lua target apart from an engine object.
constexpr const char* kMain = R"(
log = {}
function Log(text) log[#log + 1] = text end
function Logged()
  local text = table.concat(log, ' ')
  log = {}
  return text
end
-- "name:argument count:type of each argument"
function Describe(name, ...)
  local parts = {name, tostring(select('#', ...))}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    parts[#parts + 1] = type(v) == 'table' and (v.tag or 'table') or type(v)
  end
  return table.concat(parts, ':')
end
)";

// Logs its hooks as "fx" + the event.
constexpr const char* kClickFeedback = R"(
local C = {}
function C:OnClick(data) Log('fxClick') end
function C:OnPointerDown(data) Log('fxDown') end
function C:OnPointerUp(data) Log('fxUp') end
function C:OnPointerEnter(data) Log('fxEnter') end
function C:OnPointerExit(data) Log('fxExit') end
return C
)";

// Has OnClick alone, so a tap also covers a class that leaves out the pointer hooks.
constexpr const char* kOwnScript = R"(
local C = {}
function C:OnClick(data) Log('ownClick') end
return C
)";

// Logs what reaches it as "<object> <event>".
class Recorder final : public engine::Behaviour,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler {
 public:
  // Borrowed from the test, which must set it before the first event arrives: Note() writes
  // through it without a check.
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(engine::PointerEventData&) override { Note("down"); }
  void OnPointerUp(engine::PointerEventData&) override { Note("up"); }
  void OnPointerClick(engine::PointerEventData&) override { Note("click"); }

 private:
  void Note(const std::string& what) { log->push_back(GetSceneObject()->Name() + " " + what); }
};

// The scripts and options are put in place by the constructor, while the Lua host is not started
// until a test calls Start(). A test can therefore still prepare things before the host reads
// them.
class EventListenerTest : public vesktest::ScriptingTest {
 protected:
  EventListenerTest() {
    Script("main.lua", kMain);
    Script("game/effect/UIClickController.lua", kClickFeedback);
    Script("game/Own.lua", kOwnScript);
    LuaManagerOptions options;
    // The EventListener, DragEventListener and DropEventListener names that the Lua snippets use
    // depend on these binding lists, so they must be set before StartLua().
    options.registrations = luabind::BindEngine::List()
                                .Append(luabind::BindEngineUI::List())
                                .Append(BindScripting::List())
                                .Append(BindUi::List());
    VeskLuaManager::SetOptions(options);
    // The screen size is static state. It is fixed here so that element corners and tap positions
    // share one known 200 x 100 area, and the destructor resets it for the tests that follow.
    engine::Screen::SetSize(200, 100);
  }
  ~EventListenerTest() override { engine::Screen::Reset(); }

  // The Lua host ready, an overlay canvas and an event system fed by `queue`.
  void Start() {
    VeskLuaManager& lua = StartLua();
    // The host needs some frames to become ready. The limit of 20 turns a host that never gets
    // there into a failed assertion instead of an endless loop.
    for (int i = 0; i < 20 && !lua.isReady(); ++i) Frames(1);
    ASSERT_TRUE(lua.isReady());
    canvas = SceneObject::Create("Canvas", engine::TransformKind::Rect);
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    // The event system keeps reading from `queue`, so a test steers it by filling the queue and
    // stepping a frame.
    SceneObject::Create("EventSystem")
        ->AddComponent<engine::EventSystem>()
        ->SetPointerSource(&queue);
  }

  // An image from `min` to `max` below `parent` (the canvas by default).
  SceneObject* Element(const std::string& name, Vector2 min, Vector2 max,
                       SceneObject* parent = nullptr) {
    SceneObject* object = SceneObject::Create(name, engine::TransformKind::Rect);
    // Passing false keeps the local values instead of the world placement; the rect is set up from
    // scratch below.
    object->GetTransform()->SetParent((parent ? parent : canvas)->GetTransform(), false);
    engine::RectTransform* rect = object->GetRectTransform();
    // With both anchors and the pivot in the lower left corner, the anchored position is the
    // corner `min` itself and the size delta is the plain size: {20, 20} to {80, 60} gives 60 x
    // 40. Siblings created later lie on top, which the overlay tests depend on.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition(min);
    rect->SetSizeDelta(max - min);
    // The image gives the raycaster something to hit.
    object->AddComponent<engine::Image>();
    return object;
  }

  // Runs `code` as a function of the scene objects given.
  template <typename... O>
  void Run(const std::string& params, const std::string& code, O*... objects) {
    // `params` names the arguments of the Lua function, and `objects` must follow in the same
    // order and number. Locals in `code` end with the call; what a later check needs has to be a
    // global.
    Eval<luabind::LuaFunction>("return function(" + params + ")\n" + code + "\nend")
        .template Call<void>(objects...);
  }

  std::string Logged() { return Eval<std::string>("return Logged()"); }

  // Press and release are queued together and handled in a single frame, so enter, down, up, click
  // and exit all show up in one reading of the log.
  void Tap(Vector2 at) {
    queue.Down(at);
    queue.Up(at);
    Frames(1);
  }

  engine::PointerEventQueue queue;
  SceneObject* canvas = nullptr;
};

// The expected log fixes the order: for down and click the handler runs first and the feedback
// hook second. Up and exit have no handler here, so their hooks appear alone.
TEST_F(EventListenerTest, AClickCallsTheHandlerWithObjectAndDataThenTheFeedbackHook) {
  Start();
  SceneObject* button = Element("Button", {20, 20}, {80, 60});
  Run("go",
      "local l = vesk.EventListener.Get(go)\n"
      "l.onClick = function(o, data)\n"
      "  Log(Describe('click', o, data) .. ':' .. o.name .. ':' .. data.position.x)\n"
      "end\n"
      "l.onDown = function(o, data) Log('down') end",
      button);
  auto* listener = button->GetComponent<EventListener>();
  EXPECT_EQ(listener->LuaClassName(), EventListener::kClickEffectClass);

  Tap({50, 40});
  EXPECT_EQ(Logged(),
            "fxEnter down fxDown fxUp click:2:userdata:userdata:Button:50.0 fxClick fxExit");
  EXPECT_TRUE(Errors().empty());
}

// The second Get finds the existing listener and switches its effect off, while the onClick set
// through the first Get stays in place.
TEST_F(EventListenerTest, GetWithoutEffectStopsTheHooksOfAnExistingListener) {
  Start();
  SceneObject* button = Element("Button", {20, 20}, {80, 60});
  Run("go",
      "vesk.EventListener.Get(go).onClick = function(o) Log('click') end\n"
      "vesk.EventListener.Get(go, {tag = 'owner'}, false)",
      button);
  Tap({50, 40});
  EXPECT_EQ(Logged(), "click");
  // The three are the rect transform, the image and the one listener.
  EXPECT_EQ(button->GetComponents().size(), 3u) << "no second listener";
}

// The object is active, so the new listener has loaded its feedback class by the time Get returns,
// even with the effect turned off. The flag then decides whether the hooks run. With a target set,
// the handler gets three arguments: target, object and event data.
TEST_F(EventListenerTest, ANewListenerWithoutEffectHasLoadedTheFeedbackScriptButNeverCallsIt) {
  Start();
  SceneObject* button = Element("Button", {20, 20}, {80, 60});
  Run("go",
      "local l = vesk.EventListener.Get(go, {tag = 'owner'}, false)\n"
      "l.onClick = function(...) Log(Describe('click', ...)) end",
      button);
  auto* listener = button->GetComponent<EventListener>();
  EXPECT_EQ(listener->LuaClassName(), EventListener::kClickEffectClass);
  EXPECT_FALSE(listener->GetLuaTable().IsNil());
  EXPECT_FALSE(listener->mClickEffect);

  Tap({50, 40});
  EXPECT_EQ(Logged(), "click:3:owner:userdata:userdata");
}

// Counterpart of the active case: on an inactive object the class is not loaded until activation,
// and by then Get has cleared the effect. Nothing is loaded afterwards either.
TEST_F(EventListenerTest, AnInactiveObjectLoadsNoFeedbackWhenGetTurnedItOff) {
  Start();
  SceneObject* button = Element("Button", {20, 20}, {80, 60});
  button->SetActive(false);
  Run("go", "vesk.EventListener.Get(go, nil, false)", button);
  button->SetActive(true);
  EXPECT_EQ(button->GetComponent<EventListener>()->LuaClassName(), "");
  EXPECT_TRUE(button->GetComponent<EventListener>()->GetLuaTable().IsNil());
}

TEST_F(EventListenerTest, AnOwnScriptClassIsKeptAndGetsTheHooks) {
  Start();
  SceneObject* button = Element("Button", {20, 20}, {80, 60});
  // The object is inactive while the component is added, so the class name can be set before
  // activation, when the listener would otherwise take the default feedback class.
  button->SetActive(false);
  button->AddComponent<EventListener>()->SetLuaClassName("game.Own");
  button->SetActive(true);
  EXPECT_EQ(button->GetComponent<EventListener>()->LuaClassName(), "game.Own");

  Tap({50, 40});
  EXPECT_EQ(Logged(), "ownClick");
}

// Without a target onSubmit receives one argument and onSelect two, the object and the data.
// Setting a target puts it in front, so submit then has two. Handlers written for one event can't
// be reused for the other unchanged.
TEST_F(EventListenerTest, SubmitHandsOnlyTheEventDataUnlikeTheOtherHandlers) {
  Start();
  SceneObject* field = Element("Field", {20, 20}, {80, 60});
  Run("go",
      "local l = vesk.EventListener.Get(go)\n"
      "l.onSubmit = function(...) Log(Describe('submit', ...)) end\n"
      "l.onSelect = function(...) Log(Describe('select', ...)) end\n"
      "l:OnSelect(engine.PointerEventData())",
      field);
  // Submit goes to the selected object, so the field has to be selected first. The log holds a
  // single "select", the one from the direct OnSelect call above.
  engine::EventSystem::Current()->SetSelectedGameObject(field);
  queue.Submit();
  Frames(1);
  EXPECT_EQ(Logged(), "select:2:userdata:userdata submit:1:userdata");

  // Get on an existing listener replaces the target and keeps the handlers, so onSubmit need not
  // be set again.
  Run("go", "vesk.EventListener.Get(go, {tag = 'owner'})", field);
  queue.Submit();
  Frames(1);
  EXPECT_EQ(Logged(), "submit:2:owner:userdata");
}

// A listener has one target, and a later Get overwrites it, whether it was reached through the
// object or its transform. Passing nil clears it, and the object moves up to be the first
// argument.
TEST_F(EventListenerTest, OnlyTheLastTargetReceivesCalls) {
  Start();
  SceneObject* button = Element("Button", {20, 20}, {80, 60});
  Run("go",
      "local first, second = {tag = 'first'}, {tag = 'second'}\n"
      "vesk.EventListener.Get(go, first, false).onClick = function(t)\n"
      "  Log(type(t) == 'table' and t.tag or type(t))\n"
      "end\n"
      "vesk.EventListener.Get(go.transform, second, false)",
      button);
  Tap({50, 40});
  EXPECT_EQ(Logged(), "second");
  Run("go", "vesk.EventListener.Get(go, nil, false)", button);
  Tap({50, 40});
  EXPECT_EQ(Logged(), "userdata") << "without a target the object comes first";
}

struct PassCase {
  const char* name;
  const char* handler;   // the listener's handler field
  const char* pass;      // the operation it calls
  bool below;            // an element lies under the overlay
  bool child;            // the overlay has a child without handlers under the pointer
  const char* expected;  // what the other elements heard
};

class PassThroughTest : public EventListenerTest, public testing::WithParamInterface<PassCase> {};

// Bottom covers the whole screen beneath the other elements and also records. Its silence in the
// cases with an element in between shows that a passed event stops at the nearest one.
TEST_P(PassThroughTest, TheEventGoesToTheNearestOtherElementOnly) {
  const PassCase& c = GetParam();
  Start();
  std::vector<std::string> heard;
  SceneObject* bottom = Element("Bottom", {0, 0}, {200, 100});
  bottom->AddComponent<Recorder>()->log = &heard;
  if (c.below) Element("Below", {10, 10}, {90, 90})->AddComponent<Recorder>()->log = &heard;
  SceneObject* overlay = Element("Overlay", {0, 0}, {100, 100});
  if (c.child) Element("Child", {40, 30}, {60, 50}, overlay);
  // Bottom would otherwise catch the event in the case that needs nothing under the overlay.
  if (!c.below) bottom->SetActive(false);
  // Sets just the handler field of this case, so although a tap brings down, up and click, one of
  // them is passed on. For the first case the body calls l:PassPointerClickEvent(data), then logs
  // the name of the event's current hit.
  Run("go",
      std::string("local l = vesk.EventListener.Get(go, nil, false)\n") + "l." + c.handler +
          " = function(o, data)\n"
          "  l:" +
          c.pass +
          "(data)\n"
          "  local hit = data.pointerCurrentRaycast.gameObject\n"
          "  Log(hit and hit.name or 'none')\n"
          "end",
      overlay);
  Tap({50, 40});
  std::string joined;
  for (const std::string& line : heard) joined += (joined.empty() ? "" : ", ") + line;
  EXPECT_EQ(joined, c.expected);
  // Passing skips the overlay itself but not its child. The child lies in front of Below, becomes
  // the hit and has no handlers, so nobody hears the event. With nothing else under the pointer
  // the hit stays the overlay.
  const std::string hit = c.child ? "Child" : c.below ? "Below" : "Overlay";
  EXPECT_EQ(Logged(), hit) << "the passed-on element is the event's current hit";
  EXPECT_TRUE(Errors().empty());
}

// The last argument turns the case name into part of the test name, so names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, PassThroughTest,
    testing::Values(
        PassCase{"ClickOntoAnElementBelow", "onClick", "PassPointerClickEvent", true, false,
                 "Below click"},
        PassCase{"DownOntoAnElementBelow", "onDown", "PassPointerDownEvent", true, false,
                 "Below down"},
        PassCase{"UpOntoAnElementBelow", "onUp", "PassPointerUpEvent", true, false, "Below up"},
        PassCase{"NothingBelow", "onClick", "PassPointerClickEvent", false, false, ""},
        PassCase{"OwnChildIsNotSkipped", "onDown", "PassPointerDownEvent", true, true, ""}),
    [](const testing::TestParamInfo<PassCase>& info) { return info.param.name; });

// An engine button reacts to the passed click just as to a direct one, without a Lua listener of
// its own.
TEST_F(EventListenerTest, PassingAClickOntoAButtonBelowClicksIt) {
  Start();
  SceneObject* below = Element("Below", {10, 10}, {90, 90});
  auto* button = below->AddComponent<engine::Button>();
  int clicks = 0;
  button->OnClick().AddListener([&clicks] { ++clicks; });
  SceneObject* overlay = Element("Overlay", {0, 0}, {100, 100});
  Run("go",
      "local l = vesk.EventListener.Get(go, nil, false)\n"
      "l.onClick = function(o, data) l:PassPointerClickEvent(data) end",
      overlay);
  Tap({50, 40});
  EXPECT_EQ(clicks, 1);
}

// The down handler destroys its own object in the middle of the delivery. Not even the fxDown hook
// follows, and the release in the next frame finds no listener. `held` refers to the handler
// weakly, so the entry turns nil after a collection if the listener has dropped its reference;
// `listener` is a global, so the Lua side can still ask about the destroyed component.
TEST_F(EventListenerTest, EventsAfterTheListenerObjectIsDestroyedReachNothing) {
  Start();
  SceneObject* button = Element("Button", {20, 20}, {80, 60});
  Run("go",
      "local l = vesk.EventListener.Get(go)\n"
      "local handler = function(o, data) Log('down'); engine.Object.DestroyImmediate(o) end\n"
      "l.onDown = handler\n"
      "l.onClick = function() Log('click') end\n"
      "held = setmetatable({handler}, {__mode = 'v'})\n"
      "listener = l",
      button);
  queue.Down({50, 40});
  Frames(1);
  EXPECT_EQ(Logged(), "fxEnter down");
  queue.Up({50, 40});
  Frames(1);
  EXPECT_EQ(Logged(), "") << "no release, click or exit on a destroyed listener";
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(Eval<bool>("collectgarbage() return held[1] == nil"))
      << "the destroyed listener let go of its handlers";
  EXPECT_TRUE(Eval<bool>("return listener:IsDestroyed()"));
  EXPECT_FALSE(Eval<std::string>("local ok, e = pcall(function() return listener.onClick end)\n"
                                 "return ok and 'read' or tostring(e)")
                   .empty());
}

TEST_F(EventListenerTest, AFailingHandlerLeavesTheDeliveryAndTheListenerKeepsItsState) {
  Start();
  SceneObject* button = Element("Button", {20, 20}, {80, 60});
  Run("go",
      "local l = vesk.EventListener.Get(go, {tag = 'owner'})\n"
      "failing = function() error('handler broke') end\n"
      "l.onClick = failing\n"
      "listener = l",
      button);
  auto* listener = button->GetComponent<EventListener>();
  engine::PointerEventData data;
  // The inner try looks at the message and rethrows, because EXPECT_THROW checks the type alone.
  // Called directly from C++, the listener lets the Lua error out to its caller.
  EXPECT_THROW(
      {
        try {
          listener->OnPointerClick(data);
        } catch (const luabind::LuaError& e) {
          EXPECT_NE(std::string(e.what()).find("handler broke"), std::string::npos) << e.what();
          throw;
        }
      },
      luabind::LuaError);
  EXPECT_EQ(Logged(), "") << "the feedback hook does not run after a failed handler";

  // The same failure through the event system ends up in Errors() instead of being thrown at the
  // test.
  Tap({50, 40});
  ASSERT_EQ(Errors().size(), 1u) << "the engine reports the failure of the delivery";
  EXPECT_NE(Errors()[0].find("handler broke"), std::string::npos) << Errors()[0];
  EXPECT_TRUE(
      Eval<bool>("return listener.onClick == failing and listener.mTarget.tag == 'owner' "
                 "and listener.mClickEffect"));
  EXPECT_EQ(Logged(), "fxEnter fxDown fxUp") << "the failure cut the delivery short";
  Eval<bool>("listener.onClick = function() Log('fine') end return true");
  Tap({50, 40});
  // There is no fxEnter this time: the failed delivery was cut off before the exit, so the pointer
  // still counts as being over the button.
  EXPECT_EQ(Logged(), "fxDown fxUp fine fxClick fxExit");
}

// pcall hands the error back as a value, so the test can look for the start of the message for all
// three listener types.
TEST_F(EventListenerTest, GetWithoutAnObjectIsAClearError) {
  Start();
  for (const char* call : {"vesk.EventListener.Get(nil)", "vesk.DragEventListener.Get(nil)",
                           "vesk.DropEventListener.Get(nil, {})"}) {
    const std::string error = Eval<std::string>(std::string("local ok, e = pcall(function() ") +
                                                call + " end) return tostring(e)");
    EXPECT_NE(error.find("Get needs a"), std::string::npos) << call << ": " << error;
  }
}

// The drag listener has no target and passes the event data alone; the drop listener has one and
// puts it first. The order matters to game code: enter on the target comes before begin, drop
// before end, and exit last. One press, move and release produces two drag calls.
TEST_F(EventListenerTest, DragAndDropHandlersGetTheEventDataOnly) {
  Start();
  SceneObject* source = Element("Source", {0, 0}, {60, 100});
  SceneObject* target = Element("Target", {120, 0}, {200, 100});
  Run("source, target",
      "local drag = vesk.DragEventListener.Get(source.transform)\n"
      "drag.onBeginDrag = function(...) Log(Describe('begin', ...)) end\n"
      "drag.onDrag = function(...) Log(Describe('drag', ...)) end\n"
      "drag.onEndDrag = function(...) Log(Describe('end', ...)) end\n"
      "local drop = vesk.DropEventListener.Get(target, {tag = 'bin'})\n"
      "drop.onPointerEnter = function(...) Log(Describe('enter', ...)) end\n"
      "drop.onDrop = function(...) Log(Describe('drop', ...)) end\n"
      "drop.onPointerExit = function(...) Log(Describe('exit', ...)) end",
      source, target);
  queue.Down({30, 50});
  queue.Move({150, 50});
  queue.Up({150, 50});
  Frames(1);
  EXPECT_EQ(Logged(),
            "enter:2:bin:userdata begin:1:userdata drag:1:userdata drag:1:userdata "
            "drop:2:bin:userdata end:1:userdata exit:2:bin:userdata");
  // Calling Get again without a target leaves mTarget nil and keeps the drag handlers.
  EXPECT_TRUE(
      Eval<bool>("local d = vesk.DragEventListener.Get(engine.SceneObject.Find('Canvas/Source'))\n"
                 "return d.mTarget == nil and d.onDrag ~= nil"));
}

}  // namespace
}  // namespace vesk
