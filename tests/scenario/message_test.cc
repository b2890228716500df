/*
 * Runs the message window and the yes/no question on the headless screen and checks their layout,
 * answers, sounds and clean-up. Both dialogues wait for a key, so each test queues its keys first.
 * While a dialogue waits, the status hook copies the bottom four rows, one colour and the help
 * topic into globals, which the test compares after the dialogue has closed. The fixture fills the
 * screen with a known pattern, so whatever a dialogue fails to put back shows up.
 */
#include "dialogs/message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/hooks.h"
#include "common/keycodes.h"
#include "common/text.h"
#include "dialogs/status.h"
#include "dialogs/state.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "screen/keyboard.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"
#include "startup/setup.h"
#include "support/state.h"

namespace {

namespace hl = platform::headless;

int ViewerTopic = 0;
void FakeViewer(int topic) { ViewerTopic = topic; }

// What the message window shows while it waits, captured from inside the wait.
std::string Shown[4];
int ShownAttr = 0;
int TopicWhileWaiting = 0;
// Shown[0] to Shown[3] are rows 22 to 25: the top frame, the text, the bottom frame and the row
// below. Each call overwrites the last, so a test sees the latest wait. The key argument is left
// alone, so the typed keys still reach the dialogue.
void Capture(std::string&) {
  for (int r = 22; r <= 25; ++r) {
    Shown[r - 22].clear();
    for (int c = 1; c <= 80; ++c) Shown[r - 22] += static_cast<char>(platform::CellAt(r, c).ch);
  }
  ShownAttr = hl::AttrAt(23, 3);
  TopicWhileWaiting = dialogs::HelpTopic();
}

class Messages : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetScreen();
    settings::ScreenSave = 0;
    screen::PendingKeys.clear();
    common::StatusHook = Capture;
    dialogs::Global.HelpContext = 3;
    common::HelpViewer = nullptr;
    dialogs::Cancelled = false;
    ViewerTopic = 0;
    // The 25 rows get 25 different letters, so a row restored in the wrong place is noticed as
    // well as one not restored.
    for (int r = 1; r <= 25; ++r)
      screen::WriteAt(r, 1, std::string(80, static_cast<char>('a' + r % 26)), 0x17);
    before_ = hl::ScreenText();
  }
  // The hooks are globals that outlive the test, so they are cleared for whatever runs next.
  void TearDown() override {
    common::StatusHook = nullptr;
    common::HelpViewer = nullptr;
  }
  std::string before_;
};

TEST_F(Messages, MessageLayout) {
  hl::PushKeys("x");
  dialogs::ShowMessage(903, "Setup could not be saved.");
  std::string frameTop = "\xDA" + std::string(78, '\xC4') + "\xBF";
  EXPECT_EQ(Shown[0], frameTop);
  EXPECT_EQ(Shown[1], "\xB3 Setup could not be saved." + std::string(52, ' ') + "\xB3");
  const std::string left = " Hit any key to continue ", right = " Message number 903 ";
  // The line between the two labels takes up what is left of the 80 columns: 80 - 2 - 25 - 20 - 2
  // = 31 for number 903.
  std::string bottom = "\xC0\xC4" + left +
                       std::string(80 - 2 - left.size() - right.size() - 2, '\xC4') + right +
                       "\xC4\xD9";
  EXPECT_EQ(Shown[2], bottom);
  EXPECT_EQ(ShownAttr, settings::Colours[settings::WarningWindow]);
  EXPECT_EQ(hl::BeepCount(), 1);
  EXPECT_EQ(hl::ScreenText(), before_);  // put back as it was
  EXPECT_EQ(hl::AttrAt(23, 3), 0x17);
  EXPECT_EQ(screen::WindowCount, 0);
}

TEST_F(Messages, LongTextIsCutAt76) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += static_cast<char>('0' + i % 10);
  hl::PushKeys("x");
  dialogs::ShowMessage(200, text);
  // The 80 columns less two for the frame and a blank on each side leave 76, at indexes 2 to 77.
  EXPECT_EQ(Shown[1].substr(2, 76), text.substr(0, 76));
  EXPECT_EQ(Shown[1][78], ' ');
  EXPECT_EQ(Shown[1][79], '\xB3');  // the frame is never overwritten
  EXPECT_EQ(Shown[1][1], ' ');
}

TEST_F(Messages, NumberZeroHasTheSameBlanks) {
  hl::PushKeys("x");
  dialogs::ShowMessage(0, "zero");
  EXPECT_NE(Shown[2].find(" Message number 0 \xC4\xD9"), std::string::npos);
}

TEST_F(Messages, EscCancelsAndOtherKeysDoNot) {
  struct {
    int key;
    bool cancelled;
  } cases[] = {{common::KeyEsc, true}, {'x', false}, {common::KeyEnter, false},
               {common::KeyF10, false}};
  for (auto& c : cases) {
    // Starting from the opposite value proves that ShowMessage sets the flag both ways, not just
    // on Esc.
    dialogs::Cancelled = !c.cancelled;
    hl::PushKey(c.key);
    dialogs::ShowMessage(405, "Menu X is invalid");
    EXPECT_EQ(dialogs::Cancelled, c.cancelled) << "key " << c.key;
  }
}

TEST_F(Messages, HelpTopicSevenWhileTheMessageWaits) {
  hl::PushKeys("x");
  dialogs::ShowMessage(901, "keys");
  EXPECT_EQ(TopicWhileWaiting, 7);
  EXPECT_EQ(dialogs::HelpTopic(), 3);
}

TEST_F(Messages, F1OpensHelpAndTheMessageKeepsWaiting) {
  // Capture gives way to the real status line, so Shown is not refreshed in this test. Had F1
  // answered the message, the Esc would still be queued and Cancelled would be false.
  common::StatusHook = nullptr;
  dialogs::InstallStatusLine();
  common::HelpViewer = FakeViewer;
  hl::PushKey(common::KeyF1);
  hl::PushKey(common::KeyEsc);
  dialogs::ShowMessage(900, "no help file");
  EXPECT_EQ(ViewerTopic, 7);
  EXPECT_TRUE(dialogs::Cancelled);  // the Esc after help answered the message
  EXPECT_TRUE(hl::ScriptDone());
}

TEST_F(Messages, ConfirmLayoutAndRestore) {
  hl::PushKeys("y");
  EXPECT_EQ(dialogs::AskConfirm("Save menu"), "Y");
  EXPECT_EQ(Shown[1], "\xB3  Save menu (Y/N/Esc)?" + std::string(56, ' ') + "\xB3");
  EXPECT_EQ(ShownAttr, settings::Colours[settings::PromptWindow]);
  EXPECT_EQ(hl::ScreenText(), before_);
  EXPECT_EQ(hl::BeepCount(), 0);
}

TEST_F(Messages, LongQuestionIsCutBeforeTheFrameAndKeepsItsAnswers) {
  const std::string question = "Overwrite file C:\\" + std::string(100, 'X');
  hl::PushKeys("n");
  EXPECT_EQ(dialogs::AskConfirm(question), "N");
  // The answers take 12 characters with their blanks, so 64 remain for the question: 1 + 2 + 64 +
  // 12 + 1 = 80. This path is a single long name with no directories to leave out, so its end is
  // cut.
  EXPECT_EQ(Shown[1], "\xB3  " + question.substr(0, 64) + " (Y/N/Esc)? \xB3");
  EXPECT_EQ(hl::ScreenText(), before_);
}

// A path too long for the frame loses its middle, never the file's own name nor
// what follows it.
TEST_F(Messages, LongPathsKeepTheirFileNameAndTheReason) {
  const std::string dir = "z:\\tmp\\work\\abcdefghijklmnopqrstuvwxyz0123456789\\" +
                          std::string(40, 'd') + "\\";
  hl::PushKeys("n");
  EXPECT_EQ(dialogs::AskConfirm("Overwrite file " + dir + "lfn.bat"), "N");
  const std::string asked = "Overwrite file z:\\tmp\\...\\lfn.bat (Y/N/Esc)?";
  // TextField pads the shortened question to 76 columns; with two blanks and the frame that fills
  // the row.
  EXPECT_EQ(Shown[1], "\xB3  " + common::TextField(asked, 76) + "\xB3");
  hl::PushKeys("x");
  dialogs::ShowMessage(420, "Cannot write " + dir + "MAIN.MNU: No space left on device");
  EXPECT_NE(Shown[1].find("\\...\\MAIN.MNU: No space left on device"), std::string::npos)
      << Shown[1];
  EXPECT_EQ(Shown[1].find("Cannot write z:\\tmp\\"), 2u) << Shown[1];
}

// Letters come back in upper case and Esc as its own character. Other keys are passed over: "abc
// y" skips four keys before the answer, and Enter and Backspace do not answer either. The
// ScriptDone check shows that they were read.
TEST_F(Messages, ConfirmAnswers) {
  struct {
    std::string keys;
    std::string answer;
  } cases[] = {{"Y", "Y"}, {"y", "Y"}, {"n", "N"}, {"N", "N"}, {"\x1b", "\x1b"},
               {"abc y", "Y"}, {"\r\x08n", "N"}};
  for (auto& c : cases) {
    hl::PushKeys(c.keys);
    EXPECT_EQ(dialogs::AskConfirm("Overwrite file X"), c.answer) << c.keys;
    EXPECT_TRUE(hl::ScriptDone());
  }
}

// F1 counts as just another ignored key here, since the fixture sets no help viewer and Capture
// handles no keys.
TEST_F(Messages, ConfirmIgnoresExtendedKeysSilently) {
  hl::PushKey(common::KeyUp);
  hl::PushKey(common::KeyF1);
  hl::PushKey(285);  // Alt-A
  hl::PushKeys("n");
  EXPECT_EQ(dialogs::AskConfirm("Exit Quadrant"), "N");
  EXPECT_EQ(hl::BeepCount(), 0);
  EXPECT_EQ(hl::ChirpCount(), 0);
}

TEST_F(Messages, DialoguesOverAnOpenWindowGiveItBack) {
  screen::OpenWindow({.row = 5, .col = 5, .height = 10, .width = 30}, 0x1F,
                     {.border = screen::DoubleBorder});
  // One queue serves both dialogues: 'x' dismisses the message and 'y' answers the question.
  hl::PushKeys("xy");
  dialogs::ShowMessage(400, "no selections");
  EXPECT_EQ(screen::CurrentWindow, 1);
  EXPECT_EQ(dialogs::AskConfirm("Save"), "Y");
  EXPECT_EQ(screen::CurrentWindow, 1);
  EXPECT_EQ(screen::WindowCount, 1);
  screen::CloseWindow();
  // The open window must still hold its own saved background after two dialogues have come and
  // gone over it.
  EXPECT_EQ(hl::ScreenText(), before_);
}

}  // namespace
