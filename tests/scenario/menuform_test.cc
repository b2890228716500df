// The menu properties form through the headless screen: results, normalising, the
// ID-type choice and where the form stands.
#include "maint/menuform.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "common/keycodes.h"
#include "dialogs/state.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "screen/state.h"
#include "screen/windows.h"
#include "settings/setup.h"
#include "support/harness.h"
#include "support/state.h"

namespace {

namespace hl = platform::headless;
using namespace common;

// Counts on the function keys having consecutive codes, so the third one is KeyF1 plus two.
constexpr int F3 = KeyF1 + 2;

struct Props {
  std::string password;
  int idType = 0;
  std::string title;
};

// Folding the three fields into one string lets a single EXPECT_EQ compare them and print both
// sides on failure; Existing gives "pw[OLD] id[1] title[Tools]". The brackets make stray blanks
// visible.
std::string Show(const Props& p) {
  return "pw[" + p.password + "] id[" + std::to_string(p.idType) + "] title[" + p.title + "]";
}

// Rows and columns count from 1, while the returned string counts from 0. The bytes are the cells'
// own character codes, so frame characters can be compared as 0xDA and the like. Reading stops at
// column 80, so the result may be shorter than len.
std::string At(int row, int col, int len) {
  std::string s;
  for (int c = col; c < col + len && c <= 80; ++c)
    s += static_cast<char>(platform::CellAt(row, c).ch);
  return s;
}

// Keys must be queued before Edit, which returns after the form has closed.
void Press(std::initializer_list<int> keys) {
  for (int k : keys) hl::PushKey(k);
}

const Props Existing{"OLD", 1, "Tools"};

// Each test opens the form over a window that already holds text, so leaving the form can be
// checked against a known screen, window count and help topic.
class MenuPropertiesForm : public testing::Test {
 protected:
  void SetUp() override {
    harness::ResetProgram();
    testsupport::ResetScreen();
    settings::EntryMode = 2;
    settings::ScreenSave = 0;
    dialogs::Global.HelpContext = 5;
    screen::OpenWindow(screen::MenuWindow, 7,
                       {.border = screen::DoubleBorder, .saveUnder = screen::NoSaveUnder});
    screen::WriteInWindow(10, 10, "the menu underneath", 7);
    underneath_ = hl::ScreenText();
  }
  // Runs the form on p in place and checks that it cleaned up: all queued keys read, just the
  // fixture's window open, no choice level left, help topic 5 again and the screen as before. The
  // result starts at 99, which no test expects, so a form that never sets it fails.
  int Edit(Props& p, int newMenu = 0, const std::string& name = "TOOLS") {
    int result = 99;
    maint::EditMenuProperties(name, p.password, p.idType, p.title, result, newMenu);
    EXPECT_TRUE(hl::ScriptDone());
    EXPECT_EQ(screen::WindowCount, 1);
    EXPECT_EQ(screen::ChoiceLevelCount, 0);
    EXPECT_EQ(dialogs::HelpTopic(), 5);
    EXPECT_EQ(hl::ScreenText(), underneath_);
    return result;
  }
  std::string underneath_;
};

// The result is 0 for accepted or saved changes, 1 for F3 on an unchanged existing menu and -1
// when abandoned. A new menu gives 0 even when nothing was typed. From the title, Up or Shift-Tab
// reaches the ID type; there 'n' picks Numeric (2) and Left steps from 1 to 0.
TEST_F(MenuPropertiesForm, Results) {
  struct Case {
    const char* what;
    Props start;
    int newMenu;
    std::initializer_list<int> keys;
    int result;
    Props after;
  } cases[] = {
      {"new menu, F3 at once", {}, -1, {F3}, 0, {}},
      {"new menu, Esc at once, saved", {}, -1, {KeyEsc, 'y'}, 0, {}},
      {"new menu, Esc at once, not saved", {}, -1, {KeyEsc, 'n'}, -1, {}},
      {"existing, F3 unchanged", Existing, 0, {F3}, 1, Existing},
      {"existing, Esc unchanged: no question", Existing, 0, {KeyTab, KeyTab, KeyEsc}, -1,
       Existing},
      {"existing, F10", Existing, 0, {KeyCtrlHome, 'X', KeyF10}, -1, Existing},
      {"only the ID type, F3", Existing, 0, {KeyUp, 'n', F3}, 0, {"OLD", 2, "Tools"}},
      {"only the ID type, Esc and save", Existing, 0, {KeyShiftTab, KeyLeft, KeyEsc, 'Y'}, 0,
       {"OLD", 0, "Tools"}},
      {"only the ID type, Esc and no", Existing, 0, {KeyShiftTab, KeyLeft, KeyEsc, 'N'}, -1,
       Existing},
      {"only the title, F3", Existing, 0, {KeyEnd, 'X', F3}, 0, {"OLD", 1, "ToolsX"}},
      {"only the password, F3", Existing, 0, {KeyTab, KeyEnd, 'X', F3}, 0, {"OLDX", 1, "Tools"}},
      {"the ID type passed through", {"", 2, ""}, 0, {KeyTab, KeyTab, KeyTab, F3}, 1,
       {"", 2, ""}},
      {"a damaged ID type kept", {"", 7, ""}, 0, {KeyUp, KeyDown, F3}, 1, {"", 7, ""}},
  };
  for (const Case& c : cases) {
    Props p = c.start;
    Press(c.keys);
    EXPECT_EQ(Edit(p, c.newMenu), c.result) << c.what;
    EXPECT_EQ(Show(p), Show(c.after)) << c.what;
  }
}

TEST_F(MenuPropertiesForm, TitleTrimmedAndPasswordUpperCased) {
  Props p = Existing;
  std::string masked;
  Press({KeyCtrlHome});
  hl::PushKeys("  New title  ");
  Press({KeyTab, KeyCtrlHome});
  hl::PushKeys("secret ");
  // The call takes its place in the key queue, so it reads the field after the last typed blank
  // and before F3 closes the form. "secret " is seven characters, hence seven dashes and two
  // blanks in the nine cells read.
  hl::PushCall([&] { masked = At(12, 15, 9); });
  Press({F3});
  EXPECT_EQ(Edit(p), 0);
  EXPECT_EQ(Show(p), Show({"SECRET", 1, "New title"}));
  EXPECT_EQ(masked, "-------  ");  // the blank typed counts until it is dropped
}

TEST_F(MenuPropertiesForm, LayoutAndColours) {
  Props p = Existing;
  std::string rows[26];
  int attrs[26][81];
  int topic = 0;
  // The screen has to be copied while the form is up, because Edit returns with the old one
  // restored. attrs is indexed by the 1-based column, but rows[r] is a string, so column c is
  // rows[r][c - 1].
  hl::PushCall([&] {
    for (int r = 1; r <= 25; ++r) {
      rows[r] = At(r, 1, 80);
      for (int c = 1; c <= 80; ++c) attrs[r][c] = platform::CellAt(r, c).attr;
    }
    topic = dialogs::HelpTopic();
  });
  Press({F3});
  EXPECT_EQ(Edit(p, 0, "Tools"), 1);
  EXPECT_EQ(topic, 15);
  const int form = 5, highlight = 11, bar = 112;
  EXPECT_EQ(static_cast<unsigned char>(rows[9][2]), 0xDA);
  EXPECT_EQ(static_cast<unsigned char>(rows[16][77]), 0xD9);
  const std::string title = " Tools menu ";
  size_t at = rows[9].find(title);
  // Centred in the 76 columns of the frame, which starts at index 2: the 12 characters of " Tools
  // menu " begin at 2 + 64 / 2 = 34.
  EXPECT_EQ(at, 2 + (76 - title.size()) / 2);
  EXPECT_EQ(attrs[9][at + 2], highlight);
  const std::string footer =
      " Use Tab, Enter and arrow keys to move cursor.  F3=Accept  F10=Abort ";
  EXPECT_EQ(rows[16].find(footer), 2 + (76 - footer.size()) / 2);
  EXPECT_EQ(attrs[16][10], form);
  struct Label {
    int row;
    std::string text;
    int attr;
  } labels[] = {{10, "Title:", highlight}, {12, "Password:", form}, {14, "ID type:", form}};
  for (const Label& l : labels) {
    EXPECT_EQ(rows[l.row].substr(4, l.text.size()), l.text) << l.text;
    EXPECT_EQ(attrs[l.row][5], l.attr) << l.text;
  }
  EXPECT_EQ(rows[10].substr(11, 6), "Tools ");
  EXPECT_EQ(rows[12].substr(14, 4), "--- ");
  // Three entries in one row, five blanks apart; the ID type's entry has the bar.
  EXPECT_EQ(rows[14].substr(13, 56),
            "Alpha-numeric     First character     Numeric           ");
  // The entries start at column 14 and the second at 14 + 13 + 5 = 32, so column 15 lies in
  // "Alpha-numeric" and column 33 in "First character", the entry for ID type 1.
  EXPECT_NE(attrs[14][15], bar);
  EXPECT_EQ(attrs[14][33], bar);
}

}  // namespace
