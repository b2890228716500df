/*
 * Exercises key waiting, the screen saver, cursor placement and sounds on the headless platform. A
 * test queues keys and pauses in seconds first, then calls Key, which runs WaitKey against that
 * script. Results are read back from the simulated screen and from the globals in screen and
 * platform::state. Those globals outlive a test, so the fixture puts most of what it relies on
 * into a known state beforehand.
 */
#include "screen/keyboard.h"
#include "common/hooks.h"
#include "screen/editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/keycodes.h"
#include "dialogs/status.h"
#include "dialogs/state.h"
#include "platform/headless.h"
#include "platform/state.h"
#include "platform/video.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"
#include "startup/setup.h"

namespace {

namespace hl = platform::headless;

std::vector<int64_t> HookTimes;
void RecordingHook(std::string&) { HookTimes.push_back(platform::MonotonicMs()); }
// Stands for F1 opening help: the key is used up and the wait goes on.
void SwallowH(std::string& key) {
  // An empty key tells WaitKey that there is nothing to return yet.
  if (key == "h") key.clear();
}

class Keyboard : public testing::Test {
 protected:
  void SetUp() override {
    hl::Enable();
    platform::state::Monochrome = false;
    screen::InitWindows();
    common::StatusHook = nullptr;
    screen::PendingKeys.clear();
    screen::LastKey.clear();
    screen::Cursor = screen::CursorState{};
    settings::ScreenSave = 0;
    HookTimes.clear();
  }
  void TearDown() override {
    common::StatusHook = nullptr;
    platform::state::Monochrome = false;
  }

  static void Scenery() {
    for (int r = 1; r <= 25; ++r) screen::WriteAt(r, 1, "row " + std::to_string(r), 0x1F);
  }
  // One leftover character in a row of 80 is enough to fail; colours are not compared.
  static bool Blank() {
    for (int r = 1; r <= 25; ++r)
      if (hl::RowText(r) != std::string(80, ' ')) return false;
    return true;
  }
  static std::string Key() {
    std::string key;
    screen::WaitKey(key);
    return key;
  }
};

TEST_F(Keyboard, PendingKeysComeFirstOneKeyAtATime) {
  // The extended key must come off the queue whole, and the scripted z may be read only once both
  // pending keys are gone.
  screen::PendingKeys = "a" + common::ExtendedKey(common::ScanF1);
  hl::PushKeys("z");
  EXPECT_EQ(Key(), "a");
  EXPECT_EQ(Key(), common::ExtendedKey(common::ScanF1));
  EXPECT_EQ(screen::LastKey, common::ExtendedKey(common::ScanF1));
  EXPECT_EQ(Key(), "z");
  EXPECT_TRUE(screen::PendingKeys.empty());
}

// An extended key's code is 255 plus its PC scan code: F10 has scan code 68 and gives 323, PgUp
// has 73 and gives 328. Plain characters keep their ASCII value.
TEST_F(Keyboard, KeyCodes) {
  struct {
    int pushed, code;
  } cases[] = {{common::KeyPgUp, 328}, {'A', 65}, {common::KeyEnter, 13},
               {common::KeyF10, 323}, {285, 285}, {common::KeyCtrlPgUp, 387}};
  for (auto& c : cases) {
    hl::PushKey(c.pushed);
    int code = 0;
    screen::GetKeyCode(code);
    EXPECT_EQ(code, c.code);
  }
}

TEST_F(Keyboard, TheHookSeesEveryKeyAndMayUseItUp) {
  common::StatusHook = SwallowH;
  hl::PushKeys("hx");
  EXPECT_EQ(Key(), "x");
  EXPECT_EQ(screen::LastKey, "x");
}

TEST_F(Keyboard, WaitingSleepsUntilTheNextSecondInsteadOfSpinning) {
  common::StatusHook = RecordingHook;
  hl::PushPause(10);
  hl::PushKeys("x");
  EXPECT_EQ(Key(), "x");
  // About one poll a second (a few more while the second's edge is found).
  EXPECT_LT(HookTimes.size(), 40u);
  EXPECT_GE(HookTimes.size(), 10u);
  // Counts polls that fall exactly on a second: 5000 ms counts, 5040 does not. Nine rather than
  // ten leaves room for a pause that begins between two seconds.
  int onTheSecond = 0;
  for (int64_t t : HookTimes)
    if (t % 1000 == 0) ++onTheSecond;
  EXPECT_GE(onTheSecond, 9);
}

TEST_F(Keyboard, TheFrameIsPresentedBeforeEveryWait) {
  screen::WriteAt(3, 3, "changed", 0x1F);
  hl::PushPause(1);
  hl::PushKeys("x");
  Key();
  // A dirty span with from greater than to is empty, so nothing written is still waiting to be
  // shown.
  for (auto& d : platform::state::Dirty) EXPECT_GT(d.from, d.to);
}

TEST_F(Keyboard, ScreenSaverBlanksAfterTheIdleDelay) {
  settings::ScreenSave = 60;
  Scenery();
  screen::PlaceCursor(5, 6, 1, 6, 7);
  hl::PushPause(61);
  // The script runs out while the saver waits for a key: the screen is blank then.
  EXPECT_THROW(Key(), hl::ScriptExhausted);
  EXPECT_TRUE(Blank());
  EXPECT_FALSE(hl::CursorVisible());
  // The characters kept for the restore: 25 rows of 80 columns make 2000.
  EXPECT_EQ(screen::WholeScreenChars.size(), 2000u);
}

TEST_F(Keyboard, ScreenSaverWaitsTheWholeDelay) {
  settings::ScreenSave = 60;
  Scenery();
  std::string before = hl::ScreenText();
  hl::PushPause(59);
  hl::PushKeys("x");
  EXPECT_EQ(Key(), "x");
  EXPECT_EQ(hl::ScreenText(), before);
}

TEST_F(Keyboard, TheKeyThatEndsTheSaverIsSwallowedAndTheScreenComesBack) {
  settings::ScreenSave = 60;
  Scenery();
  screen::PlaceCursor(5, 6, 1, 6, 7);
  std::string before = hl::ScreenText();
  int attr = hl::AttrAt(3, 1);
  hl::PushPause(61);
  // The x only wakes the screen; the y is the first key the caller gets.
  hl::PushKeys("xy");
  EXPECT_EQ(Key(), "y");
  EXPECT_EQ(hl::ScreenText(), before);
  EXPECT_EQ(hl::AttrAt(3, 1), attr);
  EXPECT_TRUE(hl::CursorVisible());
  EXPECT_EQ(hl::CursorRow(), 5);
  EXPECT_EQ(hl::CursorCol(), 6);
  EXPECT_TRUE(screen::WholeScreenChars.empty());
}

TEST_F(Keyboard, AHiddenCursorStaysHiddenAfterTheSaver) {
  settings::ScreenSave = 60;
  // The third argument, 0, hides the cursor, and the restore must not turn it on.
  screen::PlaceCursor(5, 6, 0, 6, 7);
  hl::PushPause(61);
  hl::PushKeys("xy");
  EXPECT_EQ(Key(), "y");
  EXPECT_FALSE(hl::CursorVisible());
}

TEST_F(Keyboard, EveryKeyStartsTheDelayAgain) {
  settings::ScreenSave = 60;
  // Clearing the h keeps WaitKey from returning, so both pauses fall inside one call.
  common::StatusHook = SwallowH;
  Scenery();
  std::string before = hl::ScreenText();
  // 100 idle seconds in all, but never 60 in a row: the saver must not run
  // (it would swallow the y and then find the script empty).
  hl::PushPause(50);
  hl::PushKeys("h");
  hl::PushPause(50);
  hl::PushKeys("y");
  EXPECT_EQ(Key(), "y");
  EXPECT_EQ(hl::ScreenText(), before);
}

TEST_F(Keyboard, NoSaverWhenTheDelayIsZeroOrNegative) {
  for (int delay : {0, -5}) {
    settings::ScreenSave = delay;
    Scenery();
    // An idle hour would start the saver if a zero or negative delay were taken as already
    // expired.
    hl::PushPause(3600);
    EXPECT_THROW(Key(), hl::ScriptExhausted);
    EXPECT_FALSE(Blank()) << "delay " << delay;
    EXPECT_TRUE(screen::WholeScreenChars.empty());
  }
}

// In these calls -1 means not given, so the cursor keeps its earlier column and start line through
// being hidden.
TEST_F(Keyboard, PlaceCursorKeepsWhatIsNotGiven) {
  screen::PlaceCursor(10, 20, 1, 6, 7);
  EXPECT_EQ(hl::CursorRow(), 10);
  EXPECT_EQ(hl::CursorCol(), 20);
  EXPECT_TRUE(hl::CursorVisible());
  screen::PlaceCursor(0, -1, 0, -1, -1);  // hides it, column kept
  EXPECT_FALSE(hl::CursorVisible());
  EXPECT_EQ(hl::CursorCol(), 20);
  EXPECT_EQ(screen::Cursor.startLine, 6);
  screen::PlaceCursor(12, -1, 1, -1, -1);
  EXPECT_TRUE(hl::CursorVisible());
  EXPECT_EQ(hl::CursorRow(), 12);
  EXPECT_EQ(hl::CursorCol(), 20);
  screen::PlaceCursor(-1, 0, -1, -1, -1);  // column 0 is column 1
  EXPECT_EQ(hl::CursorCol(), 1);
  EXPECT_EQ(screen::Cursor.col, 1);
}

TEST_F(Keyboard, EditCursorShapeByAdapterAndMode) {
  struct {
    bool mono, overwrite;
    int start, end;
  } cases[] = {{false, true, 6, 7}, {false, false, 0, 7}, {true, true, 12, 13},
               {true, false, 0, 13}};
  for (auto& c : cases) {
    platform::state::Monochrome = c.mono;
    screen::InitWindows();
    screen::OverwriteMode = c.overwrite;
    screen::ShowEditCursor(4, 9);
    EXPECT_EQ(platform::state::CursorStart, c.start);
    EXPECT_EQ(platform::state::CursorEnd, c.end);
    EXPECT_TRUE(hl::CursorVisible());
    EXPECT_EQ(hl::CursorRow(), 4);
    EXPECT_EQ(hl::CursorCol(), 9);
  }
  // SetUp does not reset this flag, so a leftover true would reach later tests.
  screen::OverwriteMode = false;
}

TEST_F(Keyboard, Sounds) {
  screen::Beep();
  screen::Chirp();
  screen::Chirp();
  EXPECT_EQ(hl::BeepCount(), 1);
  EXPECT_EQ(hl::ChirpCount(), 2);
}

}  // namespace
