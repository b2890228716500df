/*
 * Paints row 25 and keeps it current at little cost. UpdateStatusLine compares the clock, date,
 * editing mode and shift flags with what StatusLineShown says is on screen, and writes only the
 * parts that differ. A colour unlike StatusColourDrawn makes it paint everything, which is how
 * ForceStatusRedraw works. InstallStatusLine hooks StatusKeyHook in, so each call of the hook
 * refreshes the row and F1 can open help.
 */
#include "dialogs/status.h"
#include "dialogs/state.h"

#include "common/hooks.h"
#include "common/keycodes.h"
#include "common/text.h"
#include "platform/console.h"
#include "screen/editor.h"
#include "screen/keyboard.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"

namespace dialogs {

namespace {

constexpr int Row = 25;
// The names lack their "day", which DateText adds to each.
const char* const WeekdayNames[7] = {"Sun", "Mon", "Tues", "Wednes", "Thurs", "Fri", "Satur"};
const char* const MonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string TwoDigits(int n) { return common::NumberField(n, 2); }

// The longest result, such as "Wednesday  Sep 30, 2025", has 23 characters, the width
// UpdateStatusLine pads to, so a shorter date wipes out a longer one.
std::string DateText(const platform::DateTime& t) {
  std::string weekday = (t.weekday >= 0 && t.weekday <= 6) ? WeekdayNames[t.weekday] : "";
  std::string month = (t.month >= 1 && t.month <= 12) ? MonthNames[t.month - 1] : "";
  return weekday + "day  " + month + " " + std::to_string(t.day) + ", " +
         std::to_string(t.year);
}

// "HH:MM:SS" as " h:MM:SS AM": 12-hour clock, hour right-aligned in two columns.
std::string TimeDisplay(const std::string& hhmmss) {
  int h = static_cast<int>(common::Val(common::Left(hhmmss, 2)));
  // The suffix must be chosen before the hour is reduced. "00:05:09" becomes "12:05:09 AM" and
  // "13:05:09" becomes " 1:05:09 PM".
  std::string suffix = h > 11 ? "PM" : "AM";
  if (h > 12) h -= 12;
  if (h == 0) h = 12;
  return common::Right(" " + std::to_string(h), 2) + common::Right(hhmmss, 6) + " " + suffix;
}

// Three blanks erase a label, so labels must be three characters long.
void Indicator(int col, bool on, const std::string& label, int colour) {
  screen::WriteAt(Row, col, on ? label : "   ", on ? StatusLineShown.indicatorColour : colour);
}

}  // namespace

void UpdateStatusLine() {
  StatusShown& shown = StatusLineShown;
  int colour = settings::Colours[settings::StatusLine];
  bool force = false;
  if (colour != StatusColourDrawn) {
    // With colour 31 the labels get 7 * 16 + 1 = 113.
    StatusColourDrawn = colour;
    // Foreground and background exchanged, without intensity or blink.
    shown.indicatorColour = (colour & 7) * 16 + ((colour >> 4) & 7);
    screen::FillBlock(Row, 1, 1, 80, " ", colour);
    screen::WriteAt(Row, 64, "F1=Help  Quadrant", colour);
    force = true;
  }

  platform::DateTime now = platform::Now();
  if (force || now.month != shown.month || now.day != shown.day || now.year != shown.year) {
    shown.month = now.month;
    shown.day = now.day;
    shown.year = now.year;
    screen::WriteAt(Row, 14, common::TextField(DateText(now), 23), colour);
  }

  std::string time = TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" +
                     TwoDigits(now.second);
  if (force || time != shown.timeText) {
    shown.timeText = time;
    screen::WriteAt(Row, 1, TimeDisplay(time), colour);
  }

  if (!screen::EditorActive) {
    if (force || shown.editorActive != screen::EditorActive) {
      screen::WriteAt(Row, 39, "   ", colour);
      // Forgetting the mode makes the label appear again when editing resumes in the same mode.
      shown.mode = -1;
    }
  } else {
    int mode = screen::OverwriteMode ? 1 : 0;
    if (force || mode != shown.mode) {
      shown.mode = mode;
      screen::WriteAt(Row, 39, screen::OverwriteMode ? "Ovr" : "Ins", shown.indicatorColour);
    }
  }
  shown.editorActive = screen::EditorActive;

  // Bit 7 has no label here; masking it keeps its changes from causing a redraw.
  int flags = platform::ShiftFlags() & 0x7F;
  if (force || flags != shown.shiftFlags) {
    shown.shiftFlags = flags;
    // Shift reverses Caps Lock, so "Cap" shows when exactly one of them is on.
    bool caps = flags & 0x40, shift = flags & 0x03;
    Indicator(43, caps != shift, "Cap", colour);
    Indicator(47, flags & 0x20, "Num", colour);
    Indicator(51, flags & 0x10, "Scr", colour);
    Indicator(55, flags & 0x08, "Alt", colour);
    Indicator(59, flags & 0x04, "Ctl", colour);
  }
}

void InstallStatusLine() { common::StatusHook = StatusKeyHook; }

void StatusKeyHook(std::string& key) {
  UpdateStatusLine();
  if (HelpTopic() != NoHelpTopic && common::HelpViewer &&
      key == common::ExtendedKey(common::ScanF1)) {
    common::HelpViewer(HelpTopic());
    // The emptied key tells the caller that F1 is used up; without a topic or viewer it passes
    // through as an ordinary key.
    key.clear();
  }
}

void ForceStatusRedraw() { StatusColourDrawn = 0; }

}  // namespace dialogs
