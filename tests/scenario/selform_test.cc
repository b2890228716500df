// The selection editor form through the headless screen: what each key does to the
// values, the rules that keep the user in the form, and what the form shows where.
#include "maint/selform.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "common/keycodes.h"
#include "common/text.h"
#include "dialogs/state.h"
#include "maint/state.h"
#include "menus/state.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "screen/state.h"
#include "screen/windows.h"
#include "settings/setup.h"
#include "support/harness.h"
#include "support/state.h"
#include "support/tempdrive.h"

namespace {

namespace hl = platform::headless;
using namespace common;

constexpr int F3 = KeyF1 + 2;
const std::string L = "\xFE";  // line mark

using Sel = menus::Selection;

std::string Show(const Sel& s) {
  return "pw[" + s.password + "] desc[" + s.description + "] init[" + s.initialInput +
         "] prompt[" + s.inputPrompt + "] mode[" + std::to_string(s.mode) + "] cmds[" +
         s.commands + "] sub[" + s.subMenu + "]";
}

// CP437 text of the screen.
std::string At(int row, int col, int len) {
  std::string s;
  for (int c = col; c < col + len && c <= 80; ++c)
    s += static_cast<char>(platform::CellAt(row, c).ch);
  return s;
}

// The message window's text and its number, as "text|number".
std::string MessageShown() {
  std::string bottom = At(24, 1, 80);
  size_t at = bottom.find("Message number ");
  std::string number = at == std::string::npos ? "" : RTrim(bottom.substr(at + 15, 4), '\xC4');
  return RTrim(At(23, 3, 76)) + "|" + RTrim(number);
}

// Rows 1 to 24: a file prompt brings the status line up to date on row 25.
std::string Rows() {
  std::string rows;
  for (int r = 1; r <= 24; ++r) rows += At(r, 1, 80);
  return rows;
}

void Press(std::initializer_list<int> keys) {
  for (int k : keys) hl::PushKey(k);
}
void Type(const std::string& text) { hl::PushKeys(text); }
// From field 1 to field n.
void ToField(int n) {
  for (int i = 1; i < n; ++i) hl::PushKey(KeyTab);
}

const Sel Existing{"PW", "Directory", "*.*", "Files", 0, "DIR %1" + L + "PAUSE", "SUBA"};

class SelectionForm : public testing::Test {
 protected:
  void SetUp() override {
    harness::ResetProgram();
    testsupport::ResetScreen();
    // The menus the sub-menu names below refer to.
    for (const char* name : {"SUBA", "SUBB", "NEXT"})
      testsupport::WriteHost(drive_.Root() + "/" + name + ".MNU", std::string("\x01\x00" "0", 3));
    drive_.Map('C');
    platform::SelectDrive('C');
    settings::UserMenuDirs = "C:\\";
    settings::EntryMode = 2;
    settings::ScreenSave = 0;
    dialogs::Global.HelpContext = 4;
    screen::OpenWindow(screen::MenuWindow, 7,
                       {.border = screen::DoubleBorder, .saveUnder = screen::NoSaveUnder});
    screen::WriteInWindow(10, 10, "the menu underneath", 7);
    underneath_ = Rows();
  }
  // Runs the form on s; every scripted key must be used, and no more asked for.
  int Edit(Sel& s, int addFlag = 0) {
    int result = 99;
    maint::EditSelection(s, result, addFlag);
    EXPECT_TRUE(hl::ScriptDone());
    EXPECT_EQ(screen::WindowCount, 1);
    EXPECT_EQ(screen::ChoiceLevelCount, 0);
    EXPECT_EQ(dialogs::HelpTopic(), 4);
    EXPECT_EQ(Rows(), underneath_);
    return result;
  }
  testsupport::TempDrive drive_{"selform"};
  std::string underneath_;
};

TEST_F(SelectionForm, F3OnAnUnchangedSelectionKeepsEverything) {
  for (int mode : {0, 1, 3}) {  // 3: a mode byte from a file with more bits
    Sel s = Existing;
    s.mode = mode;
    Press({F3});
    EXPECT_EQ(Edit(s), 1);
    Sel expected = Existing;
    expected.mode = mode;
    EXPECT_EQ(Show(s), Show(expected));
    // Passing through every field changes nothing either.
    for (int i = 0; i < 7; ++i) Press({KeyTab});
    Press({F3});
    EXPECT_EQ(Edit(s), 1) << mode;
    EXPECT_EQ(Show(s), Show(expected));
  }
}

TEST_F(SelectionForm, EscBeforeTypingLeavesWithoutAQuestion) {
  for (int first : {KeyEsc, KeyF10}) {
    Sel s;
    Press({first});
    EXPECT_EQ(Edit(s, -1), -1);
    EXPECT_EQ(Show(s), Show(Sel{}));
    Sel e = Existing;
    ToField(4);
    Press({first});
    EXPECT_EQ(Edit(e), -1);
    EXPECT_EQ(Show(e), Show(Existing));
  }
}

TEST_F(SelectionForm, EscWithChangesAsksSaveSelection) {
  struct Case {
    std::string answer;
    int result;
    std::string description;
  } cases[] = {{"n", -1, "Directory"}, {"\x1b", -1, "Directory"}, {"y", 0, "New"}};
  for (const Case& c : cases) {
    Sel s = Existing;
    std::string question;
    Press({KeyCtrlHome});
    Type("New");
    Press({KeyEsc});
    hl::PushCall([&] { question = At(23, 4, 30); });
    Type(c.answer);
    EXPECT_EQ(Edit(s), c.result) << c.answer;
    EXPECT_EQ(question.substr(0, 14), "Save selection") << c.answer;
    EXPECT_EQ(s.description, c.description);
    EXPECT_EQ(s.commands, Existing.commands);
  }
}

TEST_F(SelectionForm, DescriptionIsRequired) {
  // Tab, F3 and Esc-then-save on an empty description give message 403 and stay
  // on it; F10 and an unchanged Esc still leave.
  for (int key : {KeyTab, F3, KeyEnter, KeyUp}) {
    Sel s = Existing;
    std::string message;
    Press({KeyCtrlHome, key});
    hl::PushCall([&] { message = MessageShown(); });
    Press({' '});  // dismisses the message
    Type("Again");
    Press({F3});
    EXPECT_EQ(Edit(s), 0) << key;
    EXPECT_EQ(message, "Description is a required field - please fill in.|403")
        << key;
    EXPECT_EQ(s.description, "Again");
  }
  Sel s = Existing;
  Press({KeyCtrlHome, KeyEsc, 'y', ' '});  // saved: still required
  Type("X");
  Press({F3});
  EXPECT_EQ(Edit(s), 0);
  EXPECT_EQ(s.description, "X");
  Sel blank;
  Press({KeyTab, ' ', KeyF10});
  EXPECT_EQ(Edit(blank, -1), -1);
}

TEST_F(SelectionForm, CommandsOrSubMenuRequired) {
  struct Case {
    const char* what;
    std::string commands, subMenu;
    bool accepted;
  } cases[] = {
      {"commands only", "DIR", "", true},
      {"sub-menu only", "", "SUBB", true},
      {"both", "DIR", "SUBB", true},
      {"neither", "", "", false},
  };
  for (const Case& c : cases) {
    Sel s;
    Type("Desc");
    if (!c.subMenu.empty()) {
      ToField(3);
      Type(c.subMenu);
      Press({KeyUp, KeyUp});  // back to field 1, through the sub-menu's check
    }
    if (!c.commands.empty()) {
      Press({KeyUp});  // round to field 7
      Type(c.commands);
    }
    Press({F3});
    std::string message;
    if (!c.accepted) {
      hl::PushCall([&] { message = MessageShown(); });
      Press({' ', KeyF10});
    }
    EXPECT_EQ(Edit(s, -1), c.accepted ? 0 : -1) << c.what;
    if (c.accepted) {
      EXPECT_EQ(s.commands, c.commands) << c.what;
      EXPECT_EQ(s.subMenu, c.subMenu) << c.what;
      EXPECT_EQ(s.description, "Desc");
    } else {
      EXPECT_EQ(message, "Batch commands and/or Sub-menu must be filled in.|404");
      EXPECT_EQ(Show(s), Show(Sel{}));
    }
  }
}

TEST_F(SelectionForm, FieldsAreNormalised) {
  struct Case {
    const char* what;
    int field;
    std::string typed;
    std::string Sel::*value;
    std::string stored;
  } cases[] = {
      {"description", 1, "  Two words  ", &Sel::description, "Two words"},
      {"password", 2, "abc d ", &Sel::password, "ABC D"},
      {"input prompt", 4, "   Which file?  ", &Sel::inputPrompt, "Which file?"},
      {"initial input of blanks", 5, "    ", &Sel::initialInput, ""},
      {"initial input with a leading blank", 5, " a", &Sel::initialInput, " a"},
      {"batch commands", 7, "   DIR /W  ", &Sel::commands, "DIR /W"},
      {"sub-menu in lower case", 3, "subb", &Sel::subMenu, "subb"},
  };
  for (const Case& c : cases) {
    Sel s;
    s.description = "D";
    s.commands = "X";
    s.initialInput = "I";
    ToField(c.field);
    if (c.field == 1 || c.field == 5 || c.field == 7) Press({KeyCtrlHome});
    Type(c.typed);
    Press({F3});
    EXPECT_EQ(Edit(s), 0) << c.what;
    EXPECT_EQ(s.*c.value, c.stored) << c.what;
  }
}

TEST_F(SelectionForm, InsertOrOverwriteCarriesOnFromTheDescription) {
  struct Case {
    int entryMode;
    bool toggle;  // Ins on the description
    std::string prompt;
  } cases[] = {{2, false, "XFiles"}, {2, true, "Xiles"}, {7, false, "Xiles"}, {7, true, "XFiles"}};
  for (const Case& c : cases) {
    settings::EntryMode = c.entryMode;
    Sel s = Existing;
    if (c.toggle) Press({KeyIns});
    ToField(4);
    Press({'X', F3});
    EXPECT_EQ(Edit(s), 0) << c.entryMode << c.toggle;
    EXPECT_EQ(s.inputPrompt, c.prompt) << c.entryMode << c.toggle;
  }
}

TEST_F(SelectionForm, TrailingEmptyCommandLinesAreDropped) {
  Sel s = Existing;
  s.commands = "DIR" + L + L + L;
  Press({F3});
  EXPECT_EQ(Edit(s), 0);
  EXPECT_EQ(s.commands, "DIR");
}

TEST_F(SelectionForm, PasswordIsNeverShownInClear) {
  Sel s = Existing;
  std::string opening, typing, after;
  hl::PushCall([&] { opening = At(7, 13, 9); });
  Press({KeyTab, KeyCtrlHome});
  Type("sEcret");
  hl::PushCall([&] { typing = hl::ScreenText(); });
  Press({KeyTab});
  hl::PushCall([&] { after = At(7, 13, 9); });
  Press({F3});
  EXPECT_EQ(Edit(s), 0);
  EXPECT_EQ(opening, "--       ");
  EXPECT_EQ(typing.find("cret"), std::string::npos);
  EXPECT_EQ(typing.find("CRET"), std::string::npos);
  EXPECT_NE(typing.find("------"), std::string::npos);
  EXPECT_EQ(after, "------   ");
  EXPECT_EQ(s.password, "SECRET");
}

TEST_F(SelectionForm, ExecutionModeChoice) {
  struct Case {
    const char* what;
    int mode;
    std::initializer_list<int> keys;  // on the mode field
    int stored;
    int beeps;
  } cases[] = {
      {"Right", 0, {KeyRight, KeyTab}, 1, 0},
      {"Left from the first", 0, {KeyLeft, KeyUp}, 1, 0},
      {"Right and back", 1, {KeyRight, KeyRight, KeyTab}, 1, 0},
      {"first letter", 0, {'s'}, 1, 0},
      {"first letter back", 1, {'E'}, 0, 0},
      {"Enter takes the highlighted", 0, {KeyRight, KeyEnter}, 1, 0},
      {"a letter no entry has", 0, {'x', KeyTab}, 0, 1},
      {"other bits stay", 2, {'S'}, 3, 0},
      {"passed through", 2, {KeyDown}, 2, 0},
  };
  for (const Case& c : cases) {
    Sel s = Existing;
    s.mode = c.mode;
    ToField(6);
    for (int k : c.keys) Press({k});
    Press({F3});
    int beeps = hl::BeepCount();
    int result = Edit(s);
    EXPECT_EQ(s.mode, c.stored) << c.what;
    EXPECT_EQ(result, c.stored == c.mode ? 1 : 0) << c.what;
    EXPECT_EQ(hl::BeepCount() - beeps, c.beeps) << c.what;
  }
}

TEST_F(SelectionForm, SubMenuWithParameterAndCaseChanges) {
  // A parameter name is taken as it stands; a name changed only in letter case is
  // the same menu and is written back as it now stands.
  struct Case {
    std::string before, typed, stored;
  } cases[] = {{"", "%1", "%1"}, {"%1", "NEXT", "NEXT"}, {"SUBA", "suba", "suba"},
               {"&2", "%A%", "%A%"}};
  for (const Case& c : cases) {
    Sel s = Existing;
    s.subMenu = c.before;
    std::string shown;
    ToField(3);
    Press({KeyCtrlHome});
    Type(c.typed);
    Press({KeyTab});
    hl::PushCall([&] { shown = At(8, 13, 17); });
    Press({F3});
    EXPECT_EQ(Edit(s), 0) << c.typed;
    EXPECT_EQ(s.subMenu, c.stored);
    EXPECT_EQ(shown, c.stored + std::string(17 - c.stored.size(), ' '));
  }
}

TEST_F(SelectionForm, OnlyTheLabelOfTheFieldBeingEditedIsHighlighted) {
  Sel s = Existing;
  std::string seen[8];
  for (int f = 1; f <= 7; ++f) {
    hl::PushCall([&seen, f] {
      for (int row = 6; row <= 12; ++row)
        seen[f] += platform::CellAt(row, 3).attr == 13 ? 'H' : '.';
    });
    Press({KeyTab});
  }
  Press({F3});
  EXPECT_EQ(Edit(s), 1);
  for (int f = 1; f <= 7; ++f) {
    std::string expected(7, '.');
    expected[f - 1] = 'H';
    EXPECT_EQ(seen[f], expected) << f;
  }
}

TEST_F(SelectionForm, ReplacedSubMenuOffersToDeleteTheOldOne) {
  // The deletion happens at once: abandoning the form afterwards does not bring
  // the old menu back. Abandoning the question edits the sub-menu again.
  struct Case {
    int answer;
    bool kept;
  } cases[] = {{'d', false}, {'l', true}, {KeyEsc, true}};
  for (const Case& c : cases) {
    const std::string old = drive_.Root() + "/SUBA.MNU";
    testsupport::WriteHost(old, std::string("\x01\x00" "0", 3));
    Sel s = Existing;
    std::string question;
    int rowAfter = 0;
    ToField(3);
    Press({KeyCtrlHome});
    Type("SUBB");
    Press({KeyTab});
    hl::PushCall([&] { question = At(11, 3, 40); });
    Press({c.answer});
    hl::PushCall([&] { rowAfter = hl::CursorRow(); });
    Press({KeyF10});
    EXPECT_EQ(Edit(s), -1) << c.answer;
    EXPECT_EQ(Show(s), Show(Existing));
    EXPECT_NE(question.find("Delete old Sub-Menu SUBA"), std::string::npos) << question;
    EXPECT_EQ(!testsupport::ReadHost(old).empty(), c.kept) << c.answer;
    EXPECT_EQ(rowAfter, c.answer == KeyEsc ? 8 : 9) << c.answer;
  }
}

TEST_F(SelectionForm, CommandLinesTypedInTheEditor) {
  // Only the start of the first line and the end of the last are trimmed; empty
  // lines at the end go.
  struct Case {
    const char* what;
    std::string keys;  // typed on the commands field, "\r" is Enter
    std::string stored;
  } cases[] = {
      {"two lines", "A\rB", "A" + L + "B"},
      {"blanks around the whole text", "   A\r  B  ", "A" + L + "  B"},
      {"empty lines at the end", "A\r\r\r", "A"},
      {"an empty line inside", "A\r\rB", "A" + L + L + "B"},
  };
  for (const Case& c : cases) {
    Sel s = Existing;
    s.commands = "";
    Press({KeyUp});  // round to field 7
    Type(c.keys);
    std::string indicator;
    hl::PushCall([&] { indicator = At(12, 60, 19); });
    Press({F3});
    EXPECT_EQ(Edit(s), 0) << c.what;
    EXPECT_EQ(s.commands, c.stored) << c.what;
    int lines = 1;
    for (char k : c.keys) lines += k == '\r';
    EXPECT_EQ(indicator.substr(0, 8), "Line" + (" " + std::to_string(lines) + "   ").substr(0, 4))
        << c.what;
  }
}

TEST_F(SelectionForm, SubMenuThatCannotBeChosenIsEditedAgain) {
  // At the deepest level no sub-menu can be added (201); a new menu's properties
  // form left with F10 creates nothing. Either way the name is edited again.
  struct Case {
    const char* what;
    int level;
    std::initializer_list<int> answer;
    std::string message;
  } cases[] = {{"deepest level", 10, {' '}, "Maximum number of menus reached|201"},
               {"new menu abandoned", 1, {KeyF10}, ""}};
  for (const Case& c : cases) {
    while (menus::Path.Depth() < c.level) menus::Path.Push("SUB", 1, "");
    while (menus::Path.Depth() > c.level) menus::Path.Pop();
    Sel s = Existing;
    std::string message;
    int rowAfter = 0;
    ToField(3);
    Press({KeyCtrlHome});
    Type("NEWMENU");
    Press({KeyTab});
    hl::PushCall([&] { message = MessageShown(); });
    Press(c.answer);
    hl::PushCall([&] { rowAfter = hl::CursorRow(); });
    Press({KeyF10});
    EXPECT_EQ(Edit(s), -1) << c.what;
    if (!c.message.empty()) {
      EXPECT_EQ(message, c.message) << c.what;
    }
    EXPECT_EQ(rowAfter, 8) << c.what;
    EXPECT_TRUE(testsupport::ReadHost(drive_.Root() + "/newmenu.mnu").empty()) << c.what;
  }
  menus::Path.Clear();
}

TEST_F(SelectionForm, NewSubMenuIsCreatedThroughItsPropertiesForm) {
  Sel s = Existing;
  std::string title;
  ToField(3);
  Press({KeyCtrlHome});
  Type("NEWMENU");
  Press({KeyTab});
  hl::PushCall([&] { title = At(9, 30, 25); });
  hl::PushKeys("New one");
  Press({KeyUp, 'n', F3});  // ID type numeric, accepted
  Press({'l'});              // the old sub-menu is left
  // Back in the selection form on the input prompt; the mode list still works.
  Press({KeyTab, KeyTab, KeyRight, F3});
  EXPECT_EQ(Edit(s), 0);
  EXPECT_NE(title.find(" NEWMENU menu "), std::string::npos) << title;
  EXPECT_EQ(s.subMenu, "NEWMENU");
  EXPECT_EQ(s.mode, 1);
  EXPECT_EQ(testsupport::ReadHost(drive_.Root() + "/newmenu.mnu"),
            std::string("\x08\x00" "2New one", 10));
}

TEST_F(SelectionForm, SubMenuPatternPicksAMenuFromAList) {
  // SUB* matches SUBA and SUBB: the list shows them without ".MNU"; the one picked
  // replaces the pattern. A pattern matching nothing is refused and edited again.
  Sel s = Existing;
  std::string title, refused;
  ToField(3);
  Press({KeyCtrlHome});
  Type("Q*");
  Press({KeyTab});
  hl::PushCall([&] { refused = MessageShown(); });
  Press({' ', KeyCtrlHome});
  Type("SUB*");
  Press({KeyTab});
  hl::PushCall([&] { title = At(9, 10, 60); });
  Press({KeyRight, KeyEnter});  // SUBB
  Press({'l'});                 // the old sub-menu SUBA is left
  Press({F3});
  EXPECT_EQ(Edit(s), 0);
  EXPECT_EQ(refused, "Menu Q* has no matches|406");
  EXPECT_NE(title.find(" Choose Menu: "), std::string::npos) << title;
  EXPECT_EQ(s.subMenu, "SUBB");
}

TEST_F(SelectionForm, CommandsSentAndReceivedFromTheEditor) {
  // Sending comes back to the editor where it was; receiving replaces the commands
  // and shows them.
  testsupport::WriteHost(drive_.Root() + "/IN.BAT", "echo one\r\necho two\r\n");
  Sel s = Existing;
  Press({KeyUp, KeyEnd, KeyCtrlS});
  Type("C:\\OUT.BAT\r");
  Type("X");
  Press({F3});
  EXPECT_EQ(Edit(s), 0);
  EXPECT_EQ(s.commands, "DIR %1X" + L + "PAUSE");
  std::string sent = testsupport::ReadHost(drive_.Root() + "/out.bat");  // made in lower case
  std::erase(sent, '\r');
  EXPECT_EQ(sent, "DIR %1\nPAUSE\n");

  Sel r = Existing;
  std::string shown;
  Press({KeyUp, KeyCtrlR});
  Type("C:\\IN.BAT\r");
  Type("y");  // overwrite the commands there are
  hl::PushCall([&] { shown = RTrim(At(13, 5, 74)) + "|" + RTrim(At(14, 5, 74)); });
  Press({F3});
  EXPECT_EQ(Edit(r), 0);
  EXPECT_EQ(shown, "echo one|echo two");
  EXPECT_EQ(r.commands, "echo one" + L + "echo two");

  // Received with the cursor far down (line 16, the area scrolled): the received
  // lines are shown from the first, the cursor on it.
  Sel many = Existing;
  many.commands.clear();
  for (int i = 1; i <= 20; ++i) many.commands += (i > 1 ? L : "") + "old " + std::to_string(i);
  std::string indicator;
  Press({KeyUp});
  for (int i = 1; i < 16; ++i) Press({KeyDown});
  Press({KeyCtrlR});
  Type("C:\\IN.BAT\r");
  Type("y");
  hl::PushCall([&] {
    shown = RTrim(At(13, 5, 74)) + "|" + RTrim(At(14, 5, 74)) + "|" + RTrim(At(15, 5, 74));
    indicator = hl::ScreenText();
  });
  Press({F3});
  EXPECT_EQ(Edit(many), 0);
  EXPECT_EQ(shown, "echo one|echo two|");
  EXPECT_NE(indicator.find("Line 1   Column 1 "), std::string::npos) << indicator;
  EXPECT_EQ(many.commands, "echo one" + L + "echo two");
}

TEST_F(SelectionForm, LayoutAndColours) {
  Sel s = Existing;
  s.inputPrompt = std::string(70, 'p');
  s.initialInput = std::string(70, 'i');
  std::string rows[26];
  int attrs[26][81];
  auto snap = [&] {
    for (int r = 1; r <= 25; ++r) {
      rows[r] = At(r, 1, 80);
      for (int c = 1; c <= 80; ++c) attrs[r][c] = platform::CellAt(r, c).attr;
    }
  };
  int topic1 = 0, topic6 = 0, topic7 = 0;
  std::string indicator, onCommands;
  hl::PushCall([&] { snap(); topic1 = dialogs::HelpTopic(); });
  for (int i = 0; i < 5; ++i) Press({KeyTab});
  hl::PushCall([&] { topic6 = dialogs::HelpTopic(); });
  Press({KeyTab});
  hl::PushCall([&] { topic7 = dialogs::HelpTopic(); indicator = At(12, 60, 19); });
  Press({KeyTab});
  hl::PushCall([&] { onCommands = At(12, 60, 19); });
  Press({F3});
  EXPECT_EQ(Edit(s), 1);
  EXPECT_EQ(topic1, 9);
  EXPECT_EQ(topic6, 10);
  EXPECT_EQ(topic7, 10);

  const int window = 7, highlight = 13, bar = 112;
  // The frame from row 5 to row 24, the footer centred on its bottom edge.
  EXPECT_EQ(static_cast<unsigned char>(rows[5][0]), 0xDA);
  EXPECT_EQ(static_cast<unsigned char>(rows[24][79]), 0xD9);
  const std::string footer =
      " Use Tab, Enter and arrow keys to move cursor.  F3=Accept  F10=Abort ";
  EXPECT_EQ(rows[24].find(footer), (80 - footer.size()) / 2);
  struct Label {
    int row;
    std::string text;
    int attr;
  } labels[] = {{6, "Description:", highlight}, {7, "Password:", window},
                {8, "Sub-menu:", window},      {9, "Input prompt:", window},
                {10, "Initial input:", window}, {11, "Execution mode:", window},
                {12, "Batch commands:", window}};
  for (const Label& l : labels) {
    EXPECT_EQ(rows[l.row].substr(2, l.text.size()), l.text) << l.text;
    EXPECT_EQ(attrs[l.row][3], l.attr) << l.text;
  }
  EXPECT_EQ(rows[6].substr(15, 10), "Directory ");  // the field being edited
  EXPECT_EQ(rows[7].substr(12, 3), "-- ");
  EXPECT_EQ(rows[8].substr(12, 5), "SUBA ");
  EXPECT_EQ(rows[9].substr(16, 64), std::string(63, 'p') + "\xB3");  // up to the frame
  EXPECT_EQ(rows[10].substr(17, 63), std::string(62, 'i') + "\xB3");
  EXPECT_EQ(rows[11].substr(19, 33), "Exiting temporarily (more memory)");
  EXPECT_EQ(attrs[11][20], bar);
  EXPECT_EQ(rows[11].substr(56, 17), "Shelling (faster)");
  EXPECT_NE(attrs[11][58], bar);
  EXPECT_EQ(rows[13].substr(4, 8), "DIR %1  ");
  EXPECT_EQ(rows[14].substr(4, 8), "PAUSE   ");
  EXPECT_EQ(indicator, "Line 1   Column 1  ");
  EXPECT_EQ(onCommands, std::string(19, ' '));  // cleared when the field was left
}

}  // namespace
