/*
 * Drives the dialog layer from Lua and checks the outcome from both sides. The fixture runs the
 * binding lists on one Lua state, and a test then calls MakeUi, runs a script that opens dialogs
 * with Lua functions as callbacks, and steps frames until the animations end. The scripts leave
 * their findings in Lua globals, which Eval reads back after the steps. The UI is not made by the
 * fixture, so a test can look at the state before it exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiSceneTest.h"
#include "luabind/BindEngine.h"
#include "luabind/BindEngineUI.h"
#include "luabind/BindRender.h"
#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "vesk/scripting/BindScripting.h"
#include "vesk/ui/BindUi.h"
#include "vesk/ui/Dialog.h"
#include "vesk/ui/TooltipManager.h"
#include "vesk/ui/UIDialogView.h"
#include "vesk/ui/UIManager.h"

namespace vesk {
namespace {

using luabindtest::Eval;

class BindDialogTest : public vesktest::UiSceneTest {
 protected:
  BindDialogTest() {
    luabind::BindEngine::List().Run(lua);
    luabind::BindEngineUI::List().Run(lua);
    BindScripting::List().Run(lua);
    luabind::BindRender::List().Run(lua);
    BindUi::List().Run(lua);
  }
  // Eval needs a result to convert, so a closing "return true" is added. The line break before it
  // keeps it apart from the last statement of the script.
  void Run(const std::string& code) { Eval<bool>(lua, code + "\nreturn true"); }

  luabind::LuaState lua;
};

TEST_F(BindDialogTest, TheUiClassesHaveTheirScriptNames) {
  EXPECT_EQ(Eval<std::string>(lua,
                              "return string.format('%d %d %d', vesk.DialogState.OK, "
                              "vesk.DialogState.CANCEL, vesk.DialogState.CLOSE)"),
            "0 1 2");
  for (const char* name : {"vesk.UIManager", "vesk.Dialog", "vesk.TooltipManager",
                           "vesk.Dialog.DialogCloseDelegate", "vesk.Dialog.DialogShowedDelegate"}) {
    EXPECT_TRUE(Eval<bool>(lua, std::string("return ") + name + " ~= nil")) << name;
  }
  // No UI has been made in this test, so the instance reads as nil and raises no error.
  EXPECT_TRUE(Eval<bool>(lua, "return vesk.UIManager.Instance == nil"));
}

// onInit set by the scripts runs at the end of the UI's set-up, where the
// roots can already be read.
TEST_F(BindDialogTest, TheScriptsInitAndReadTheLayerRoots) {
  Run("Seen = nil\n"
      "vesk.UIManager.onInit = function()\n"
      "  local ui = vesk.UIManager.Instance\n"
      "  Seen = ui.DialogRoot.sceneObject.name .. ' ' .. ui.size.x .. 'x' .. ui.size.y\n"
      "end");
  EXPECT_TRUE(Eval<bool>(lua, "return type(vesk.UIManager.onInit) == 'function'"));
  MakeUi();
  // The size fields are floats, and Lua writes a whole float with its ".0".
  EXPECT_EQ(Eval<std::string>(lua, "return Seen"), "Dialog 1280.0x720.0");
  // onInit belongs to the class, not to one UI, so clearing it keeps a function of this test's Lua
  // state from staying behind for later UIs.
  Run("vesk.UIManager.onInit = nil");
  EXPECT_FALSE(UIManager::onInit());
}

TEST_F(BindDialogTest, AScriptCloseCallbackHearsThePressedButton) {
  UIManager& ui = MakeUi();
  // The two flags at the end choose the close button and the cancel button, so this box has a
  // cancel button to press. The callback also notes isShow, to tell whether the layer is already
  // free when it runs.
  Run("Heard = {}\n"
      "vesk.Dialog.ShowMessage('Buy it?', function(source, state)\n"
      "  Heard[#Heard + 1] = string.format('%s %d %s', source.sceneObject.name, state,\n"
      "                                   tostring(vesk.Dialog.isShow))\n"
      "end, false, true)");
  EXPECT_TRUE(Eval<bool>(lua, "return vesk.Dialog.isShow"));
  // 0.375 s, past the 0.3 s opening, so the button is at its full size and place when it is
  // clicked.
  Steps(6, 0.0625);
  Click({760, 255});  // "btn/ButtonCancel"
  Steps(5, 0.0625);
  // State 1 is CANCEL, and isShow already reads false inside the callback.
  EXPECT_EQ(Eval<std::string>(lua, "return table.concat(Heard, ';')"), "messagebox(Clone) 1 false");
  EXPECT_EQ(ui.modalNum(), 0);
}

// A failing callback is reported and does not stop the others or the dialog
// layer; a delegate object holds several functions in order.
TEST_F(BindDialogTest, DelegateObjectsCallInOrderAndAFailingFunctionIsReported) {
  UIManager& ui = MakeUi();
  // Hide follows Show with no frame between, so the dialog is closed before its opening has
  // advanced. The function given to Hide joins behind the two of the delegate, which is why
  // "third" comes last.
  Run("Order = {}\n"
      "local d = vesk.Dialog.DialogCloseDelegate(function() error('boom') end)\n"
      "d:Add(function(source, state) Order[#Order + 1] = 'second ' .. state end)\n"
      "Count = d.Count\n"
      "local go = engine.SceneObject('scripted')\n"
      "vesk.Dialog.Show(go, true, d)\n"
      "vesk.Dialog.Hide(vesk.DialogState.CLOSE, function(source, state)\n"
      "  Order[#Order + 1] = 'third ' .. state\n"
      "end)");
  EXPECT_EQ(Eval<int>(lua, "return Count"), 2);
  Steps(5, 0.0625);
  EXPECT_EQ(Eval<std::string>(lua, "return table.concat(Order, ';')"), "second 2;third 2");
  const auto errors = console.Texts(engine::LogSeverity::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos) << errors[0];
  EXPECT_FALSE(UI::Dialog::isShow());
  EXPECT_EQ(ui.modalNum(), 0);
}

TEST_F(BindDialogTest, ShowedCallbacksWaitingAlertsAndTooltipsFromScripts) {
  MakeUi();
  Run("Opened = 0\n"
      "vesk.Dialog.Show(engine.SceneObject('s'), false, nil, function(source)\n"
      "  Opened = Opened + 1\n"
      "end)\n"
      "vesk.Dialog.ShowWaiting('Loading')\n"
      "vesk.Dialog.Alert('Saved')\n"
      "vesk.TooltipManager.Show('Tip')");
  // 0.3125 s ends the 0.3 s opening, so the showed callback has run, while the 1.1 s alert is
  // still up.
  Steps(5, 0.0625);
  EXPECT_EQ(Eval<int>(lua, "return Opened"), 1);
  ASSERT_NE(UI::Dialog::Waiting(), nullptr);
  EXPECT_NE(UI::Dialog::CurrentAlert(), nullptr);
  EXPECT_NE(TooltipManager::Instance()->CurrentTooltip(), nullptr);
  Run("vesk.Dialog.CloseWaiting()\nvesk.TooltipManager.Hide()\nvesk.Dialog.Hide()");
  EXPECT_EQ(UI::Dialog::Waiting(), nullptr);
}

}  // namespace
}  // namespace vesk
