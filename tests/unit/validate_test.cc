// Checking entered values by kind, on drives mapped to temporary directories.
#include "dialogs/prompt.h"
#include "dialogs/state.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "common/hooks.h"
#include "common/keycodes.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "screen/keyboard.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "startup/setup.h"
#include "support/envvar.h"
#include "support/state.h"
#include "support/tempdrive.h"

namespace {

namespace fs = std::filesystem;
namespace hl = platform::headless;

// Feeds entered values with their flag numbers to dialogs::ValidateEntry and checks what it leaves
// in the message, the cancel flag and the value itself. The fixture builds a small directory tree
// in a temporary place and maps it as drive C, so the paths in the cases meet real files. A table
// covers the entries settled without a keypress; separate tests script the overwrite question and
// the file picker. Both of those work through global hooks and queued keys, which have to be in
// place before the call because ValidateEntry runs to its end within it.
const std::string Required = "This is a required field - you must enter a value";
const std::string Colour = "Value entered is not on Color Chart";
const std::string Drive = "Directory must include drive (ex. C:\\QUADRANT)";
const std::string NoDir = "Directory entered does not exist";
// Menu names (2052) are refused with this text, file names (24612, 288) with the one below.
// Messages are compared whole, so the two cannot stand in for each other.
const std::string BadName = "Invalid name";
const std::string BadFile = "Invalid file name";

class ValidateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetScreen();
    fs::create_directories(root + "/TEMP");
    fs::create_directories(root + "/MENUS");
    std::ofstream(root + "/TEMP/OLD.TXT") << "old";
    // Writing an empty string still creates the file. The stream is a temporary, so it is closed
    // at the end of the statement and the file is on disk before a test body runs.
    std::ofstream(root + "/MENUS/MAIN.MNU") << "";
    drive.Map('C');
    platform::SelectDrive('C');
    // With no picker a wildcard that has matches is refused as a bad file name, which the table
    // relies on.
    common::FilePicker = nullptr;
  }
  // The hook is global and would otherwise carry FakePicker into later tests.
  void TearDown() override { common::FilePicker = nullptr; }
  testsupport::TempDrive drive{"validate_test"};
  // Has to stay below drive: members are initialised in declaration order, and this one reads from
  // it.
  const std::string root = drive.Root();
  // The first names a directory SetUp creates, the second one it does not. That separates the two
  // reference flags: %QTEST_GONE% is refused under 8192 | 54, where the expansion is checked, and
  // accepted under 16384 | 54.
  testsupport::EnvVar dirVar{"QTEST_DIR", "C:\\TEMP\\"}, goneVar{"QTEST_GONE", "C:\\GONE\\"},
      userVar{"QTEST_USER", "JOE"}, unsetVar{"QTEST_UNSET", std::nullopt};
};

struct Case {
  // Bits added together. Bit 4 makes a value required: 54 is 32+16+4+2 and refuses an empty entry,
  // 50 is the same without the 4 and accepts it.
  int flags;
  std::string value;
  std::string message;  // "" = valid
};

void Check(const Case& c) {
  std::string value = c.value, message = "?";
  bool cancelled = true;
  dialogs::ValidateEntry(value, c.flags, message, cancelled);
  EXPECT_EQ(message, c.message) << c.flags << " " << c.value;
  EXPECT_FALSE(cancelled) << c.flags << " " << c.value;
  EXPECT_EQ(value, c.value) << c.flags << " " << c.value;
}

TEST_F(ValidateTest, ByKindOfValue) {
  const Case cases[] = {
      // Anything, and a selection's input line.
      {0, "", ""},
      {0, "  ", ""},
      {0, "*.* | anything", ""},
      // Required.
      {4, "", Required},
      {4, "   ", Required},
      {4, "x", ""},
      // Single directory with drive (batch, system: 54; RAM, commands: 50).
      {54, "C:\\TEMP\\", ""},
      {54, "c:\\temp\\", ""},
      {54, "C:\\", ""},
      {54, "C:\\GONE\\", NoDir},
      {54, "C:\\TEMP\\OLD.TXT\\", NoDir},
      {54, "TEMP\\", Drive},
      {54, "C:TEMP\\", Drive},
      {54, "\\", Drive},
      {54, "", Required},
      {54, "Q:\\TEMP\\", NoDir},  // a drive that is not there
      {50, "", ""},
      {50, "\\", Drive},
      {50, "C:\\TEMP\\", ""},
      // Directory lists (182): every entry needs drive and root and must exist.
      {182, "C:\\TEMP;C:\\MENUS", ""},
      {182, "C:\\TEMP\\;C:\\MENUS\\", ""},
      {182, "C:\\TEMP;;C:\\MENUS", ""},
      {182, "C:\\TEMP;C:\\GONE", NoDir},
      {182, "C:\\TEMP;MENUS", Drive},
      {182, "C:\\GONE;MENUS", Drive},   // the last failing entry decides
      {182, "C:\\TEMP;Q:\\X", NoDir},
      {182, "MENUS;C:\\TEMP", Drive},
      {182, "", Required},
      // Main menu name (2052).
      {2052, "MAIN", ""},
      {2052, "NEWMENU", ""},
      {2052, "ABCDEFGH", ""},
      {2052, "ABCDEFGHI", BadName},
      {2052, "C:\\MENUS\\ABCDEFGH", ""},
      {2052, "C:\\MENUS\\ABCDEFGHI", BadName},
      {2052, "C:ABCDEFGH", ""},
      {2052, "C:\\GONE\\MAIN", BadName},
      {2052, "C:\\MENUS\\", BadName},  // a directory alone names no menu
      {2052, "C:", BadName},
      {2052, "MA*", BadName},
      {2052, "A|B", BadName},
      {2052, "", Required},
      // Temporary file name (24612).
      {24612, "QUADRANX", ""},
      {24612, "quadranx", ""},
      {24612, "C:QX", ""},
      {24612, "C:\\TEMP\\QX", ""},
      {24612, "%QTEST_USER%", ""},
      {24612, "%QTEST_UNSET%", ""},  // holds a reference: not checked
      {24612, "%QTEST_USER%.X", ""},
      {24612, "", Required},
      {24612, "MY.NAME", BadFile},     // start-up could not use these
      {24612, "NINECHARS", BadFile},
      {24612, "MY_NAME", BadFile},
      {24612, "C:\\", BadFile},
      // Environment references with the checks on the expansion (8192) ...
      {8192 | 54, "%QTEST_DIR%", ""},
      {8192 | 54, "%QTEST_GONE%", NoDir},
      {8192 | 4, "%QTEST_UNSET%", Required},
      // ... or taken as they are when they hold one (16384).
      {16384 | 54, "%QTEST_GONE%", ""},
      {16384 | 54, "%QTEST_UNSET%", ""},
      {16384 | 54, "C:\\GONE\\", NoDir},
      // ... and without either, a reference is text as typed.
      {54, "%QTEST_DIR%", Drive},
      {4, "%QTEST_UNSET%", ""},
      // Colour numbers (13 from the colour chart question).
      {13, "1", ""},
      {13, "112", ""},
      {13, "127", ""},
      {13, "30", ""},
      {13, "0", Colour},
      {13, "128", Colour},
      {13, "17", Colour},
      {13, "119", Colour},
      {13, "-5", Colour},
      {13, "abc", Colour},
      {13, "", Required},
      // Screen-save seconds (1): no check.
      {1, "", ""},
      {1, "999", ""},
      // Files to send to (288) and receive from (544).
      {288, "C:\\TEMP\\NEW.TXT", ""},
      {288, "C:\\GONE\\NEW.TXT", "Invalid drive or path"},
      {288, "C:\\TEMP\\A|B.TXT", BadFile},
      {288, "C:\\TEMP\\*.ZZZ", "File name has no matches"},
      {288, "C:\\TEMP\\*.TXT", BadFile},  // no picker to choose from
      {288, "Q:\\NEW.TXT", "Error accessing file"},
      {544, "C:\\TEMP\\OLD.TXT", ""},
      {544, "c:\\temp\\old.txt", ""},
      {544, "C:\\TEMP\\NEW.TXT", "File not found"},
      {544, "C:\\GONE\\OLD.TXT", "Invalid drive or path"},
      {544, "C:\\TEMP\\*.ZZZ", "File name has no matches"},
      {544, "", ""},
      // New setup password (32 with the concealed form): no check.
      {32 | 64, "", ""},
      {32 | 64, "secret", ""},
  };
  for (const auto& c : cases) Check(c);
}

TEST_F(ValidateTest, OverwritingAnExistingFileIsConfirmed) {
  struct Answer {
    const char* key;
    bool cancelled;
  };
  for (const Answer& a : {Answer{"y", false}, Answer{"Y", false}, Answer{"n", true},
                          Answer{"\x1B", true}}) {
    hl::PushKeys(a.key);
    std::string value = "C:\\TEMP\\OLD.TXT", message = "?";
    // Starts as the opposite of the expected answer, so leaving it untouched fails.
    bool cancelled = !a.cancelled;
    dialogs::ValidateEntry(value, 288, message, cancelled);
    EXPECT_EQ(message, "") << a.key;
    EXPECT_EQ(cancelled, a.cancelled) << a.key;
    // The key must have been used up, which shows that the question really was asked.
    EXPECT_TRUE(hl::ScriptDone()) << a.key;
  }
  // The question names the file.
  bool asked = false;
  // A lambda without captures can reach a static local but not an automatic one, so the flag is
  // passed through this pointer.
  static bool* seen;
  seen = &asked;
  common::StatusHook = [](std::string& key) {
    if (!key.empty() && hl::RowText(23).find("Overwrite file C:\\TEMP\\OLD.TXT (Y/N/Esc)?") !=
                            std::string::npos)
      *seen = true;
  };
  hl::PushKeys("Y");
  std::string value = "C:\\TEMP\\OLD.TXT", message;
  bool cancelled = false;
  dialogs::ValidateEntry(value, 288, message, cancelled);
  // Cleared before the test returns, since the hook writes through a pointer to a local variable.
  common::StatusHook = nullptr;
  EXPECT_TRUE(asked);
  // The question must not leave a window open behind it.
  EXPECT_EQ(screen::WindowCount, 0);
}

// A plain function cannot carry state, so the test sets the result and status here and reads back
// the pattern FakePicker was given.
std::string PickerResult;
int PickerStatus = 0;
std::string PickerPattern;
void FakePicker(std::string& result, const std::string& pattern, bool menuMode, int& status,
                const std::string& title) {
  EXPECT_FALSE(menuMode);
  EXPECT_EQ(title, "");
  PickerPattern = pattern;
  result = PickerResult;
  status = PickerStatus;
}

TEST_F(ValidateTest, AWildcardNameOpensThePickerWhenThereIsOne) {
  common::FilePicker = FakePicker;
  PickerResult = "C:\\TEMP\\OLD.TXT";
  PickerStatus = 0;
  std::string value = "C:\\TEMP\\*.TXT", message = "?";
  bool cancelled = true;
  dialogs::ValidateEntry(value, 544, message, cancelled);
  EXPECT_EQ(PickerPattern, "C:\\TEMP\\*.TXT");
  EXPECT_EQ(value, "C:\\TEMP\\OLD.TXT");
  EXPECT_EQ(message, "");
  EXPECT_FALSE(cancelled);

  // The picked name is checked again: an existing output file is confirmed. A host
  // file literally named "*.txt" leaves the pattern a pattern.
  std::ofstream(root + "/TEMP/*.txt") << "";
  PickerPattern.clear();
  hl::PushKeys("N");
  value = "C:\\TEMP\\*.TXT";
  dialogs::ValidateEntry(value, 288, message, cancelled);
  EXPECT_EQ(PickerPattern, "C:\\TEMP\\*.TXT");
  EXPECT_EQ(value, "C:\\TEMP\\OLD.TXT");
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(hl::ScriptDone());

  // Leaving the picker leaves the value alone.
  PickerResult = "";
  PickerStatus = -1;
  value = "C:\\TEMP\\*.TXT";
  dialogs::ValidateEntry(value, 544, message, cancelled);
  EXPECT_EQ(value, "C:\\TEMP\\*.TXT");
  EXPECT_EQ(message, "");
  EXPECT_TRUE(cancelled);
}

}  // namespace
