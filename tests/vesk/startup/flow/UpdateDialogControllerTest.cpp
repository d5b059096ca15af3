/*
 * Shows the start-up dialog in several device languages, reads its message and button texts from
 * the scene, clicks one button and steps frames until the close callback has reported that
 * button's state. The button words are also asked for directly, with a language number that has
 * none.
 */
#include <gtest/gtest.h>

#include "StartupScreenSandbox.h"

namespace vesktest {
namespace {

using vesk::UpdateDialogController;
using vesk::UI::DialogState;

class UpdateDialogControllerTest : public StartupScreenSandbox {};

TEST_F(UpdateDialogControllerTest, TheButtonsCloseTheDialogWithTheirStateInTheDevicesWords) {
  struct Case {
    int language;
    std::string ok, cancel;
    const char* button;
    DialogState state;
  };
  const Case cases[] = {
      {39, "OK", "Hủy", "ButtonOK", DialogState::OK},
      {6, "確定", "取消", "ButtonCancel", DialogState::CANCEL},
      {10, "OK", "Cancel", "ButtonCancel", DialogState::CANCEL},
  };
  PackReleases();
  Player();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Set before the dialog is shown, because the button texts are expected to follow it: 39 must
    // give "OK" and "Hủy".
    vesk::AbLanguageManager::setLocalLanguage(c.language);
    // Declared inside the loop, so it is empty for each case and the answer to an earlier dialog
    // can't end the wait below.
    std::optional<DialogState> closed;
    ASSERT_TRUE(UpdateDialogController::ShowStartupDialog(
        "the message", vesk::UI::DialogCloseDelegate(
                           [&](vesk::UIDialogView*, DialogState state) { closed = state; })));
    StepFrames(2);
    engine::SceneObject* dialog = ShownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(DialogText(*dialog, "Text"), "the message");
    EXPECT_EQ(DialogText(*dialog, "ButtonOK/Text"), c.ok);
    EXPECT_EQ(DialogText(*dialog, "ButtonCancel/Text"), c.cancel);
    Click(*dialog, c.button);
    ASSERT_TRUE(StepUntil([&] { return closed.has_value(); }));
    EXPECT_EQ(*closed, c.state);
  }
}

// Such a language gets empty strings, with no fallback to the English words that language 10
// shows.
TEST(UpdateDialogWordsTest, OtherLanguagesGetEmptyButtons) {
  EXPECT_EQ(UpdateDialogController::OkWord(14), "");
  EXPECT_EQ(UpdateDialogController::CancelWord(14), "");
  EXPECT_EQ(UpdateDialogController::CancelWord(39), "Hủy");
}

}  // namespace
}  // namespace vesktest
