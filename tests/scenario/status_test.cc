/*
 * Draws the status line on row 25 of the headless screen and reads it back by column, covering the
 * clock, the date, the lock and shift indicators, the insert marker and the F1 key hook. Each test
 * starts from a fixture that clears what the status line remembers about its last drawing, since
 * an update redraws just the parts that differ from that memory. The tests set the clock, flags or
 * editor state first, then call the update directly, or let a key wait poll it once the line is
 * installed. The order of calls inside a test therefore matters: a second update is judged against
 * the first.
 */
#include "dialogs/status.h"
#include "dialogs/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/hooks.h"
#include "common/keycodes.h"
#include "platform/headless.h"
#include "screen/editor.h"
#include "platform/state.h"
#include "platform/video.h"
#include "screen/keyboard.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"
#include "startup/setup.h"
#include "support/state.h"

namespace {

namespace hl = platform::headless;

// Zero stands for "viewer not called", so tests that expect a call use other topics, such as 7 and
// 12.
int ViewerTopic = 0;
void FakeViewer(int topic) { ViewerTopic = topic; }

class StatusLine : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetScreen();
    settings::ScreenSave = 0;
    screen::PendingKeys.clear();
    // Hooks are program-wide pointers: one left by an earlier test would act during this test's
    // key waits.
    common::StatusHook = nullptr;
    // Zero here forces a full redraw at the next update. Together with the emptied record of shown
    // parts it keeps a test from inheriting what the previous one had drawn.
    dialogs::StatusColourDrawn = 0;
    dialogs::StatusLineShown = dialogs::StatusShown{};
    screen::EditorActive = false;
    screen::OverwriteMode = false;
    // With -1 there is no help topic, and F1 passes through as an ordinary key.
    dialogs::Global.HelpContext = -1;
    common::HelpViewer = nullptr;
    ViewerTopic = 0;
  }
  void TearDown() override {
    common::StatusHook = nullptr;
    common::HelpViewer = nullptr;
  }

  // The weekday counts from 0 for Sunday and is handed over as given, not worked out from the
  // date. DateTime takes it right after the day, hence the different order of arguments.
  static void Clock(int hour, int minute, int second, int year = 1989, int month = 1,
                    int day = 4, int weekday = 3) {
    hl::SetClock(platform::DateTime{year, month, day, weekday, hour, minute, second});
  }
  static std::string Line() { return hl::RowText(25); }
  // Columns are 1-based: Cols(14, 23) takes columns 14 to 36. The cut counts bytes, which equals
  // columns as long as the row holds plain ASCII.
  static std::string Cols(int from, int count) { return Line().substr(from - 1, count); }
};

struct TimeCase {
  int hour, minute, second;
  const char* shown;
};

class StatusTime : public StatusLine, public testing::WithParamInterface<TimeCase> {};

TEST_P(StatusTime, TwelveHourClock) {
  const TimeCase& c = GetParam();
  Clock(c.hour, c.minute, c.second);
  dialogs::UpdateStatusLine();
  EXPECT_EQ(Cols(1, 11), c.shown);
}

// Hours 0 and 12 both show as 12, told apart by AM and PM. One-digit hours get a leading blank, so
// that the field keeps its 11 characters and a shorter time leaves no old digit behind.
INSTANTIATE_TEST_SUITE_P(Table, StatusTime,
                         testing::Values(TimeCase{0, 30, 5, "12:30:05 AM"},
                                         TimeCase{12, 0, 0, "12:00:00 PM"},
                                         TimeCase{13, 7, 0, " 1:07:00 PM"},
                                         TimeCase{9, 5, 59, " 9:05:59 AM"},
                                         TimeCase{11, 59, 59, "11:59:59 AM"},
                                         TimeCase{23, 59, 59, "11:59:59 PM"}));

TEST_F(StatusLine, LayoutOfTheWholeRow) {
  Clock(13, 7, 0);
  dialogs::UpdateStatusLine();
  // The widths add up to the full row: 11 for the time, 2 blanks, 23 for the date, 27 blanks and
  // 17 for the closing text make 80.
  EXPECT_EQ(Line(), std::string(" 1:07:00 PM") + "  " + "Wednesday  Jan 4, 1989 " +
                        std::string(27, ' ') + "F1=Help  Quadrant");
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(hl::AttrAt(25, c), 3) << "column " << c;
}

TEST_F(StatusLine, DateTexts) {
  // "Wednesday  Sep 30, 2023" is the full 23 characters; shorter dates are padded to that width,
  // which wipes the longer text of the case before.
  struct {
    int year, month, day, weekday;
    const char* shown;
  } cases[] = {{1989, 1, 4, 3, "Wednesday  Jan 4, 1989 "},
               {2024, 9, 30, 1, "Monday  Sep 30, 2024   "},
               {1999, 12, 25, 6, "Saturday  Dec 25, 1999 "},
               {2001, 5, 17, 4, "Thursday  May 17, 2001 "},
               {1990, 2, 20, 2, "Tuesday  Feb 20, 1990  "},
               {2023, 7, 2, 0, "Sunday  Jul 2, 2023    "},
               {2023, 9, 30, 3, "Wednesday  Sep 30, 2023"}};
  for (auto& c : cases) {
    Clock(8, 0, 0, c.year, c.month, c.day, c.weekday);
    dialogs::UpdateStatusLine();
    EXPECT_EQ(Cols(14, 23), c.shown);
    // The gap before the insert marker at column 39 must stay blank even after the longest date.
    EXPECT_EQ(Cols(37, 2), "  ");
  }
}

TEST_F(StatusLine, ClockAndDateAdvanceWhileWaitingForAKey) {
  dialogs::InstallStatusLine();
  Clock(23, 59, 58);
  // Five seconds from 23:59:58 pass midnight and end at 12:00:03 AM, so the weekday and the day of
  // the month have to move on as well.
  hl::PushPause(5);
  // No key at all: only the polls of the wait can have changed the line.
  std::string key;
  // The script holds a pause but no key, so the wait can end only by this exception.
  EXPECT_THROW(screen::WaitKey(key), hl::ScriptExhausted);
  EXPECT_EQ(Cols(1, 11), "12:00:03 AM");
  EXPECT_EQ(Cols(14, 23), "Thursday  Jan 5, 1989  ");
}

// The flags byte, then the text expected at columns 43, 47, 51, 55 and 59; three blanks mean the
// indicator is off.
struct ShiftCase {
  int flags;
  const char* cap;
  const char* num;
  const char* scr;
  const char* alt;
  const char* ctl;
};

class StatusShift : public StatusLine, public testing::WithParamInterface<ShiftCase> {};

TEST_P(StatusShift, LockAndShiftIndicators) {
  const ShiftCase& c = GetParam();
  Clock(8, 0, 0);
  hl::SetShiftFlags(c.flags);
  dialogs::UpdateStatusLine();
  EXPECT_EQ(Cols(43, 3), c.cap);
  EXPECT_EQ(Cols(47, 3), c.num);
  EXPECT_EQ(Cols(51, 3), c.scr);
  EXPECT_EQ(Cols(55, 3), c.alt);
  EXPECT_EQ(Cols(59, 3), c.ctl);
  // Indicator colour: cyan on black shown as black on cyan; off parts plain.
  EXPECT_EQ(hl::AttrAt(25, 43), std::string(c.cap) == "Cap" ? 0x30 : 3);
  EXPECT_EQ(hl::AttrAt(25, 59), std::string(c.ctl) == "Ctl" ? 0x30 : 3);
}

// "Cap" tells whether letters come out as capitals, so either shift key reverses the caps lock:
// 0x40 and 0x01 each show it, 0x41 does not. In 0xFC the top bit is set too and has no indicator
// of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, StatusShift,
    testing::Values(ShiftCase{0x00, "   ", "   ", "   ", "   ", "   "},
                    ShiftCase{0x40, "Cap", "   ", "   ", "   ", "   "},
                    ShiftCase{0x41, "   ", "   ", "   ", "   ", "   "},  // caps + right shift
                    ShiftCase{0x42, "   ", "   ", "   ", "   ", "   "},  // caps + left shift
                    ShiftCase{0x01, "Cap", "   ", "   ", "   ", "   "},  // shift alone
                    ShiftCase{0x20, "   ", "Num", "   ", "   ", "   "},
                    ShiftCase{0x10, "   ", "   ", "Scr", "   ", "   "},
                    ShiftCase{0x08, "   ", "   ", "   ", "Alt", "   "},
                    ShiftCase{0x04, "   ", "   ", "   ", "   ", "Ctl"},
                    ShiftCase{0xFC, "Cap", "Num", "Scr", "Alt", "Ctl"}));

TEST_F(StatusLine, IndicatorsFollowChangingFlags) {
  Clock(8, 0, 0);
  hl::SetShiftFlags(0x20);
  dialogs::UpdateStatusLine();
  EXPECT_EQ(Cols(47, 3), "Num");
  hl::SetShiftFlags(0x08);
  dialogs::UpdateStatusLine();
  // Going from 0x20 to 0x08 must wipe "Num" as well as draw "Alt".
  EXPECT_EQ(Cols(47, 3), "   ");
  EXPECT_EQ(Cols(55, 3), "Alt");
}

TEST_F(StatusLine, InsertOverwriteIndicator) {
  Clock(8, 0, 0);
  dialogs::UpdateStatusLine();
  EXPECT_EQ(Cols(39, 3), "   ");
  screen::EditorActive = true;
  dialogs::UpdateStatusLine();
  EXPECT_EQ(Cols(39, 3), "Ins");
  EXPECT_EQ(hl::AttrAt(25, 39), 0x30);
  screen::OverwriteMode = true;
  dialogs::UpdateStatusLine();
  EXPECT_EQ(Cols(39, 3), "Ovr");
  // Leaving the editor removes the marker and its colour although the overwrite mode itself stays
  // on.
  screen::EditorActive = false;
  dialogs::UpdateStatusLine();
  EXPECT_EQ(Cols(39, 3), "   ");
  EXPECT_EQ(hl::AttrAt(25, 39), 3);
  // Back in an editor in the same mode: shown again.
  screen::EditorActive = true;
  dialogs::UpdateStatusLine();
  EXPECT_EQ(Cols(39, 3), "Ovr");
}

TEST_F(StatusLine, APollWithNothingChangedWritesNothing) {
  Clock(8, 0, 0);
  hl::SetShiftFlags(0x20);
  screen::EditorActive = true;
  dialogs::UpdateStatusLine();
  platform::Present();  // forget the damage so far
  // Marks where every part lives: a redraw of any part would wipe its mark.
  for (int col : {1, 10, 14, 30, 39, 43, 47, 51, 55, 59, 64, 80}) {
    char ch = '@', at = 0x4E;
    platform::PutCells(25, col, &ch, &at, 1);
  }
  std::string marked = Line();
  // Empties the record of changed cells again, so that anything found below comes from the next
  // update and not from the marks.
  platform::Present();
  dialogs::UpdateStatusLine();
  EXPECT_EQ(Line(), marked);
  // A row without changes has a range whose start lies past its end.
  for (auto& d : platform::state::Dirty) EXPECT_GT(d.from, d.to);
}

TEST_F(StatusLine, OnlyTheChangedPartIsRedrawn) {
  Clock(8, 0, 0);
  dialogs::UpdateStatusLine();
  char ch = '@', at = 0x4E;
  // Only the seconds change after this, so the mark inside the date must survive while the time
  // moves on.
  platform::PutCells(25, 20, &ch, &at, 1);  // inside the date
  Clock(8, 0, 1);
  dialogs::UpdateStatusLine();
  EXPECT_EQ(Cols(1, 11), " 8:00:01 AM");
  EXPECT_EQ(Cols(20, 1), "@");
}

TEST_F(StatusLine, ANewColourOrAClearedScreenRedrawsTheWholeRow) {
  Clock(8, 0, 0);
  dialogs::UpdateStatusLine();
  settings::Colours[settings::StatusLine] = 0x1E;
  dialogs::UpdateStatusLine();
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(hl::AttrAt(25, c), 0x1E) << "column " << c;

  hl::SetShiftFlags(0x40);
  dialogs::UpdateStatusLine();
  // Swapping the halves of 0x1E gives 0xE1; the mask drops the top bit of each half, which leaves
  // 0x61.
  EXPECT_EQ(hl::AttrAt(25, 43), 0xE1 & 0x77);  // yellow on blue turned round, no intensity

  std::string full = Line();
  platform::ClearScreen(7);
  // The clear wipes the cells but not the status line's memory of them; without this reset the
  // update would find nothing changed and leave the row empty.
  dialogs::StatusColourDrawn = 0;
  dialogs::UpdateStatusLine();
  EXPECT_EQ(Line(), full);
}

TEST_F(StatusLine, F1OpensHelpOnTheCurrentTopic) {
  Clock(8, 0, 0);
  common::HelpViewer = FakeViewer;
  dialogs::Global.HelpContext = 7;
  std::string key = common::ExtendedKey(common::ScanF1);
  dialogs::StatusKeyHook(key);
  EXPECT_EQ(ViewerTopic, 7);
  // An emptied key tells the caller that the hook has used it up.
  EXPECT_EQ(key, "");

  // Other keys pass.
  key = common::ExtendedKey(common::ScanF10);
  dialogs::StatusKeyHook(key);
  EXPECT_EQ(key, common::ExtendedKey(common::ScanF10));
}

TEST_F(StatusLine, F1IsAnOrdinaryKeyWithoutTopicOrViewer) {
  Clock(8, 0, 0);
  std::string key = common::ExtendedKey(common::ScanF1);
  common::HelpViewer = FakeViewer;
  dialogs::Global.HelpContext = -1;
  // Viewer and topic are both needed. The key is not set again for the second half, which relies
  // on this call leaving it untouched.
  dialogs::StatusKeyHook(key);
  EXPECT_EQ(key, common::ExtendedKey(common::ScanF1));
  EXPECT_EQ(ViewerTopic, 0);

  common::HelpViewer = nullptr;
  dialogs::Global.HelpContext = 7;
  dialogs::StatusKeyHook(key);
  EXPECT_EQ(key, common::ExtendedKey(common::ScanF1));
}

TEST_F(StatusLine, WaitKeyKeepsWaitingAfterHelp) {
  dialogs::InstallStatusLine();
  common::HelpViewer = FakeViewer;
  dialogs::Global.HelpContext = 12;
  Clock(8, 0, 0);
  // The hook swallows F1 inside the wait, so the caller sees just the "q" that follows.
  hl::PushKey(common::KeyF1);
  hl::PushKeys("q");
  std::string key;
  screen::WaitKey(key);
  EXPECT_EQ(key, "q");
  EXPECT_EQ(ViewerTopic, 12);
}

}  // namespace
