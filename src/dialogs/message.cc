#include "dialogs/message.h"

#include "common/keycodes.h"
#include "common/text.h"
#include "dialogs/status.h"
#include "dialogs/state.h"
#include "screen/keyboard.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"

namespace dialogs {

namespace {
constexpr int MessageHelpTopic = 7;
const std::string EscKey(1, static_cast<char>(common::KeyEsc));
}  // namespace

void ShowMessage(int number, const std::string& text) {
  int colour = settings::Colours[settings::WarningWindow];
  screen::OpenWindow(screen::BottomWindow, colour);
  screen::WriteInWindow(1, 2, common::FitText(text, 76), colour);
  screen::WriteTitle(screen::TitleBottomLeft, " Hit any key to continue ", colour);
  screen::WriteTitle(screen::TitleBottomRight, " Message number " + std::to_string(number) + " ",
                     colour);
  screen::Beep();
  std::string key;
  {
    HelpScope help(MessageHelpTopic);
    screen::WaitKey(key);
  }
  Cancelled = key == EscKey;
  screen::CloseWindow();
}

std::string AskConfirm(const std::string& question) {
  int colour = settings::Colours[settings::PromptWindow];
  screen::OpenWindow(screen::BottomWindow, colour);
  // Like a message's text, the question stops one column before the frame, and a
  // path in it is shortened before the file's name is lost; the answers it offers
  // are always shown.
  const std::string answers = " (Y/N/Esc)?";
  screen::WriteInWindow(1, 3, common::FitText(question, 75 - common::Len(answers)) + answers,
                        colour);
  std::string key;
  do {
    screen::WaitKey(key);
    key = common::UCase(key);
  } while (key != "Y" && key != "N" && key != EscKey);
  screen::CloseWindow();
  return key;
}

void SetCancelled(bool cancelled) { Cancelled = cancelled; }

}  // namespace dialogs
