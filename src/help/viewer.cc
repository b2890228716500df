#include "help/viewer.h"

#include "common/hooks.h"
#include "common/keycodes.h"
#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/state.h"
#include "files/fileutil.h"
#include "help/helpfile.h"
#include "help/state.h"
#include "menus/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "screen/choice.h"
#include "screen/keyboard.h"
#include "screen/state.h"
#include "screen/windows.h"
#include "settings/setup.h"

namespace help {

namespace {

bool IsArrowKey(const std::string& key) {
  if (key.size() != 2 || key[0] != '\0') return false;
  int scan = static_cast<unsigned char>(key[1]);
  return scan == common::ScanUp || scan == common::ScanDown || scan == common::ScanLeft ||
         scan == common::ScanRight;
}

// A key typed while a topic is drawn is kept for the topic list; an arrow key
// stops the drawing, so that holding one skips through topics.
bool ArrowWaiting() {
  if (!screen::PendingKeys.empty()) return false;
  std::string key;
  if (!platform::PollKey(key)) return false;
  if (platform::LastKeyPasted()) return false;  // a paste chooses no topic
  screen::SetPendingKeys(key);
  return IsArrowKey(key);
}

void BlankRows(int from, int to, int attr) {
  for (int row = from; row <= to; ++row)
    screen::WriteInWindow(row, 1, common::Spaces(HelpColumns), attr);
}

// Step 8: the topic's lines in order, every row it leaves blank; the text window is
// the current window.
void ShowTopic(int topic) {
  using settings::Colours;
  int normal = Colours[settings::HelpWindow], highlight = Colours[settings::HelpTitle];
  screen::RedrawWindowBox(screen::TopSide, normal, screen::SingleBorder, screen::LeaveInside);
  int nextBlank = 1;
  for (int n = HelpTopicStart[topic]; n < HelpTopicStart[topic + 1]; ++n) {
    int column = 0, row = 0;
    bool bright = false;
    std::string text;
    // A record that does not fit the window is not drawn: nothing lands outside it.
    if (SplitHelpLine(HelpLines[n], column, row, bright, text) && row >= 1 &&
        row <= HelpRows && column >= 1 && column <= HelpColumns) {
      if (row >= nextBlank) {
        BlankRows(nextBlank, row, normal);
        nextBlank = row + 1;
      }
      screen::WriteInWindow(row, column, common::Left(text, HelpColumns - column + 1),
                            bright ? highlight : normal);
    }
    if (ArrowWaiting()) return;
  }
  BlankRows(nextBlank, HelpRows, normal);
}

// A file that cannot be read (no permission, a directory of that name) is as good
// as missing: the message says where the help should be.
bool LoadHelpFile(std::string& data) {
  std::string path = settings::SystemDir + HelpFileName;
  if (files::FileStatus(path) == files::FileExists && platform::ReadWholeFile(path, data) == 0)
    return true;
  dialogs::ShowMessage(900, "Could not find help file (" + HelpFileName + ") in " +
                                settings::SystemDir);
  return false;
}

}  // namespace

void HelpViewer() {
  using settings::Colours;
  if (HelpShowing) return;
  HelpShowing = true;
  screen::CursorState cursor = screen::Cursor;
  screen::PlaceCursor(-1, -1, 0, -1, -1);

  std::string data;
  if (HelpLoaded || LoadHelpFile(data)) {
    int normal = Colours[settings::HelpWindow], highlight = Colours[settings::HelpTitle];
    screen::OpenWindow({.row = 1, .col = 1, .height = 24, .width = 24}, normal);
    int topicWindow = screen::CurrentWindow;
    screen::OpenWindow({.row = 1, .col = 25, .height = 24, .width = 56}, normal);
    int textWindow = screen::CurrentWindow;

    if (!HelpLoaded) {
      screen::WriteCentred(11, "Loading help ....", highlight + 128);
      ParseHelpFile(data, Global.Tables);
    }

    int topic = dialogs::HelpTopic();
    if (topic < 1 || topic > HelpTopicCount) topic = 1;
    if (topic == MenuHelpTopic && menus::Path.KeysShown()) topic = KeysListHelpTopic;
    // F1 inside the help is an ordinary key.
    dialogs::HelpScope noHelp(dialogs::NoHelpTopic);

    screen::SelectWindow(topicWindow);
    screen::ChoiceLevelPush(Colours[settings::HelpId], Colours[settings::HelpDescription],
                            Colours[settings::HelpBar]);
    screen::ChoiceListInit(topic, HelpTopics, HelpTopicCount, HelpTitleWidth, screen::IdFirstLetter,
                           1);
    HelpLoaded = true;

    bool show = true;
    for (;;) {
      if (show) {
        screen::SelectWindow(textWindow);
        ShowTopic(topic);
        screen::SelectWindow(topicWindow);
      }
      int choice = 0, cur = topic, key = 0;
      screen::ChoiceListRun(choice, cur, key, HelpTopics, -1);
      if (key == common::KeyEsc) break;
      if (key == common::KeyF1) {
        screen::ChoiceListSetCurrent(1, HelpTopics);
        cur = 1;
      } else if (key != common::KeyNone && choice == 0) {
        screen::Beep();
      }
      show = cur != topic;
      topic = cur;
    }

    screen::CloseWindow();  // the text window, then the topic list's
    screen::CloseWindow();
    screen::ChoiceLevelPop();
  }

  screen::PlaceCursor(cursor.row, cursor.col, cursor.visible, cursor.startLine, cursor.endLine);
  HelpShowing = false;
}

// The status line passes the help topic, which the viewer reads itself.
void InstallHooks() {
  common::HelpViewer = [](int) { HelpViewer(); };
}

}  // namespace help
