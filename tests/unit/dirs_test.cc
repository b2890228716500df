// The temporary-file name, the default and checked directories and the search
// over directory lists, on drives mapped to temporary directories.
#include "files/fileutil.h"
#include "settings/places.h"
#include "settings/setup.h"
#include "startup/dirs.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/headless.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "startup/main.h"
#include "startup/setup.h"
#include "support/envvar.h"
#include "support/tempdrive.h"

namespace {

namespace fs = std::filesystem;
using testsupport::EnvVar;
using testsupport::WriteHost;

// The settings are globals shared by the whole test program, so SetUp assigns every one that these
// tests read. Without that, a test would see what the one before it left behind.
class DirsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::Enable();
    WriteHost(root + "/A/MAIN.MNU", "main");
    WriteHost(root + "/A/OTHER.MNU", "other");
    fs::create_directories(root + "/B");
    fs::create_directories(root + "/QUADRANT");
    // The drive has to be in the table before it can be selected; selecting an unmapped letter
    // gives error 15 and changes nothing.
    drive.Map('C');
    platform::SelectDrive('C');
    settings::ExeDir = "C:\\QUADRANT\\";
    settings::SystemDir = "C:\\SYS\\";
    settings::BatchDir = settings::UserMenuDirs = settings::RamMenuDir = settings::CommandsDir = "";
    settings::TempFileName = "QUADRANX";
    settings::TempBase = settings::SetupFileDir = "";
    settings::PersonalSetup = false;
  }
  // Declared before root, because members are initialised in order of declaration and root asks
  // the drive for its directory.
  testsupport::TempDrive drive{"dirs_test"};
  const std::string root = drive.Root();
};

// ---- ResolveTempName ----

struct TempCase {
  const char* tempFileName;
  // Values of the variables USER, A and B during the case; nullopt leaves the variable unset.
  std::optional<std::string> user, a, b;
  const char* systemDir;
  bool fails;
  const char* expanded;  // printed after " = " when it fails
  // The name alone, without the drive or directory that was written in front of it.
  const char* tempBase;
  // The directory written with the name, if there is one: "C:QX" gives "C:". Otherwise it is
  // SystemDir, or ExeDir when SystemDir is empty.
  const char* setupFileDir;
  // True in the cases where the name came from a variable or carries a drive or directory, false
  // for a bare literal name. A variable that expands to QUADRANX, the standard name, gives false
  // as well.
  bool personal;
};

TEST_F(DirsTest, ResolveTempName) {
  const std::nullopt_t unset = std::nullopt;
  // The rules are applied after the variables are expanded. The name part must have 1 to 8
  // characters: ABCDEFGH passes, ABCDEFGHI does not, and "C:\TEMP\" has none. The length of the
  // directory does not count towards this. A period or space in the name is refused, and an
  // underscore even in the directory.
  const TempCase cases[] = {
      {"QUADRANX", unset, unset, unset, "C:\\SYS\\", false, "", "QUADRANX", "C:\\SYS\\", false},
      {"quadranx", unset, unset, unset, "C:\\SYS\\", false, "", "quadranx", "C:\\SYS\\", false},
      {"QUADRANX", unset, unset, unset, "", false, "", "QUADRANX", "C:\\QUADRANT\\", false},
      {"%USER%", "JOE", unset, unset, "C:\\SYS\\", false, "", "JOE", "C:\\SYS\\", true},
      {"%user%", "joe", unset, unset, "C:\\SYS\\", false, "", "joe", "C:\\SYS\\", true},
      {"%USER%", unset, unset, unset, "C:\\SYS\\", true, "", "", "", false},
      {"%USER%", "QUADRANX", unset, unset, "C:\\SYS\\", false, "", "QUADRANX", "C:\\SYS\\", false},
      {"C:QX", unset, unset, unset, "C:\\SYS\\", false, "", "QX", "C:", true},
      {"C:\\TEMP\\SUB\\%USER%", "JO", unset, unset, "", false, "", "JO", "C:\\TEMP\\SUB\\", true},
      {"%A%%B%", unset, "PC", "01", "C:\\SYS\\", false, "", "PC01", "C:\\SYS\\", true},
      {"ABCDEFGH", unset, unset, unset, "C:\\SYS\\", false, "", "ABCDEFGH", "C:\\SYS\\", false},
      {"ABCDEFGHI", unset, unset, unset, "C:\\SYS\\", true, "ABCDEFGHI", "", "", false},
      {"C:\\A_VERY_LONG\\ABCDEFGH", unset, unset, unset, "", true, "C:\\A_VERY_LONG\\ABCDEFGH",
       "", "", false},  // the underscore
      {"C:\\AVERYLONGDIRECTORY\\ABCDEFGH", unset, unset, unset, "", false, "", "ABCDEFGH",
       "C:\\AVERYLONGDIRECTORY\\", true},
      {"C:\\ABCDEFGHI", unset, unset, unset, "", true, "C:\\ABCDEFGHI", "", "", false},
      {"%USER%", "J.DOE", unset, unset, "", true, "J.DOE", "", "", false},
      {"%USER%", "J_DOE", unset, unset, "", true, "J_DOE", "", "", false},
      {"%USER%", "J DOE", unset, unset, "", true, "J DOE", "", "", false},
      {"$&#%'()-@^{}~`!", unset, unset, unset, "", true, "$&#%'()-@^{}~`!", "", "", false},
      {"$&#'()-@", unset, unset, unset, "C:\\SYS\\", false, "", "$&#'()-@", "C:\\SYS\\", false},
      {"C:\\TEMP\\", unset, unset, unset, "", true, "C:\\TEMP\\", "", "", false},
      {"C:", unset, unset, unset, "", true, "C:", "", "", false},
      {"", unset, unset, unset, "", true, "", "", "", false},
  };
  for (const auto& c : cases) {
    // Called again for each case so that the lines printed by the one before are gone; the checks
    // below count exactly one line or none.
    platform::headless::Enable();
    // These objects live for one round of the loop, so each case sets up its own environment.
    EnvVar user("USER", c.user), a("A", c.a), b("B", c.b);
    settings::TempFileName = c.tempFileName;
    settings::SystemDir = c.systemDir;
    settings::TempBase = settings::SetupFileDir = "";
    settings::PersonalSetup = false;
    // Stays empty when the call returns normally. In headless mode the end of the program arrives
    // as an exception that carries the exit status, so the test can go on after it.
    std::optional<int> ended;
    try {
      startup::ResolveTempName();
    } catch (const platform::headless::ProcessEnded& e) {
      ended = e.status;
    }
    SCOPED_TRACE(c.tempFileName);
    if (c.fails) {
      ASSERT_TRUE(ended.has_value());
      EXPECT_NE(*ended, 0);
      auto lines = platform::headless::PrintedLines();
      ASSERT_EQ(lines.size(), 1u);
      // The message shows the setting as written and then what it expanded to, for example "%USER%
      // = J.DOE". With USER unset nothing follows the equals sign.
      EXPECT_EQ(lines[0], std::string("Blank or invalid environment variable: ") +
                              c.tempFileName + " = " + c.expanded);
    } else {
      ASSERT_FALSE(ended.has_value());
      EXPECT_EQ(settings::TempBase, c.tempBase);
      EXPECT_EQ(settings::SetupFileDir, c.setupFileDir);
      EXPECT_EQ(settings::PersonalSetup, c.personal);
      EXPECT_TRUE(platform::headless::PrintedLines().empty());
    }
  }
}

// A user name too long to substitute must not leave "%USER%" as the name that all
// such users share.
TEST_F(DirsTest, ResolveTempNameRefusesAnExpansionCutForItsLength) {
  platform::headless::Enable();
  EnvVar user("USER", std::string(9000, 'J'));
  settings::TempFileName = "%USER%";
  std::optional<int> ended;
  try {
    startup::ResolveTempName();
  } catch (const platform::headless::ProcessEnded& e) {
    ended = e.status;
  }
  ASSERT_TRUE(ended.has_value());
  EXPECT_NE(*ended, 0);
  ASSERT_EQ(platform::headless::PrintedLines().size(), 1u);
  // rfind with position 0 can match only at the start of the line, so this tests the prefix and
  // leaves open how much of the long value is printed.
  EXPECT_EQ(platform::headless::PrintedLines()[0].rfind("Blank or invalid environment variable: %USER% = ", 0), 0u);
}

// ---- DefaultDirectories, ProbeDirectory ----

TEST_F(DirsTest, DefaultDirectoriesFillOnlyTheThreeEmptyOnes) {
  settings::SystemDir = "";
  settings::UserMenuDirs = "C:\\A;C:\\B";
  settings::DefaultDirectories();
  EXPECT_EQ(settings::BatchDir, "C:\\QUADRANT\\");
  EXPECT_EQ(settings::UserMenuDirs, "C:\\A;C:\\B");
  EXPECT_EQ(settings::SystemDir, "C:\\QUADRANT\\");
  EXPECT_EQ(settings::RamMenuDir, "");
  EXPECT_EQ(settings::CommandsDir, "");
}

TEST_F(DirsTest, ProbeDirectory) {
  struct Case {
    const char* dir;
    bool reset;
  };
  const Case cases[] = {
      {"C:\\A\\", false},
      {"c:\\b\\", false},
      {"C:\\", false},
      {"", false},  // nothing set: the current directory
      {"C:\\GONE\\", true},
      {"C:\\GONE\\DEEPER\\", true},
      {"C:\\A\\MAIN.MNU\\", true},  // a file is no directory
      {"Q:\\MENUS\\", true},        // nor is an unmapped drive
  };
  for (const auto& c : cases) {
    std::string dir = c.dir;
    bool changed = false;
    settings::ProbeDirectory(dir, "C:\\DEFAULT\\", changed);
    EXPECT_EQ(changed, c.reset) << c.dir;
    EXPECT_EQ(dir, c.reset ? "C:\\DEFAULT\\" : c.dir) << c.dir;
  }
  // The flag is only ever raised.
  std::string dir = "C:\\A\\";
  bool changed = true;
  settings::ProbeDirectory(dir, "", changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(dir, "C:\\A\\");
}

// ---- SearchPathList ----

struct SearchCase {
  const char* list;
  const char* fileName;
  int mode;
  const char* foundDir;
  // The result for the directory reported in foundDir: 0 when the file is there, -1 when a pattern
  // has matches, -3 for an entry without drive and root, otherwise the DOS error code.
  int status;
  // Tells of trouble with the directories themselves. A file that is simply not there (2) or a
  // pattern without matches (18) leaves it at 0.
  int error;
};

TEST_F(DirsTest, SearchPathList) {
  // Take "C:\A;C:\GONE;C:\B" with BADFILE in mode 2. C:\A gives 2, which is no directory error;
  // C:\GONE sets error to 3; C:\B gives 2 again and leaves error alone. With no hit, the first
  // entry is reported with its own status 2.
  const SearchCase cases[] = {
      // mode 0: stop at the first directory that has the file
      {"C:\\A;C:\\B", "MAIN.MNU", 0, "C:\\A\\", 0, 0},
      {"C:\\B;C:\\A", "MAIN.MNU", 0, "C:\\A\\", 0, 0},
      {"C:\\B;C:\\A\\", "main.mnu", 0, "C:\\A\\", 0, 0},
      {"C:\\B;;C:\\A", "MAIN.MNU", 0, "C:\\A\\", 0, 0},      // empty entries are skipped
      {"C:\\B;C:\\GONE", "MAIN.MNU", 0, "C:\\B\\", 2, 3},    // nothing: the first entry
      {"MENUS;C:\\A", "MAIN.MNU", 0, "C:\\A\\", 0, -3},      // no drive and root
      {"C:MENUS;C:\\B", "MAIN.MNU", 0, "C:MENUS\\", -3, -3},
      {"C:\\B;C:\\A", "*.MNU", 0, "C:\\A\\", -1, 0},         // a pattern with matches
      {"C:\\A;C:\\B", "*.XYZ", 0, "C:\\A\\", 18, 0},         // without: not an error
      {"Q:\\X;C:\\A", "MAIN.MNU", 0, "C:\\A\\", 0, 15},
      // mode 1: the first entry only
      {"C:\\B;C:\\A", "MAIN.MNU", 1, "C:\\B\\", 2, 0},
      {"C:\\A;C:\\GONE", "BADFILE", 1, "C:\\A\\", 2, 0},
      {"MENUS;C:\\A", "BADFILE", 1, "MENUS\\", -3, -3},
      {"C:\\GONE;C:\\A", "BADFILE", 1, "C:\\GONE\\", 3, 3},
      // any other mode: every entry; error is the last one met
      {"C:\\A;C:\\GONE;C:\\B", "BADFILE", 2, "C:\\A\\", 2, 3},
      {"C:\\A;MENUS;C:\\GONE", "BADFILE", 2, "C:\\A\\", 2, 3},
      {"C:\\GONE;MENUS", "BADFILE", 2, "C:\\GONE\\", 3, -3},
      {"C:\\B;C:\\A;C:\\A", "MAIN.MNU", 2, "C:\\A\\", 0, 0},
      {"C:\\A;C:\\B", "MAIN.MNU", -1, "C:\\A\\", 0, 0},      // a hit outlives later misses
      {"C:\\A\\;C:\\B\\", "BADFILE", 2, "C:\\A\\", 2, 0},
      // no directory at all
      {"", "MAIN.MNU", 0, "", -3, -3},
      {";;", "MAIN.MNU", 2, "", -3, -3},
  };
  for (const auto& c : cases) {
    // None of the cases expects these values, so an output the function forgets to set shows up,
    // above all for the empty list.
    std::string foundDir = "stale";
    int status = 99, error = 99;
    files::SearchPathList(c.list, c.fileName, c.mode, foundDir, status, error);
    SCOPED_TRACE(std::string(c.list) + " / " + c.fileName + " / mode " + std::to_string(c.mode));
    EXPECT_EQ(foundDir, c.foundDir);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(error, c.error);
  }
}

// ---- CheckSetupDirectories ----

TEST_F(DirsTest, CheckSetupDirectoriesKeepsValidOnesQuietly) {
  // The check shows a message when it resets something, which needs the windows set up.
  screen::InitWindows();
  settings::BatchDir = "C:\\B\\";
  settings::UserMenuDirs = "C:\\A;MENUS";  // only the first entry is tested
  settings::RamMenuDir = "C:\\B\\";
  settings::SystemDir = "C:\\QUADRANT\\";
  settings::CommandsDir = "";
  settings::PersonalSetup = true;
  settings::TempBase = "JOE";
  settings::SetupFileDir = "C:\\";
  // This key is bait: a message would consume it, so finding it still unread proves that none was
  // shown.
  platform::headless::PushKeys("x");
  startup::CheckSetupDirectories();
  EXPECT_FALSE(platform::headless::ScriptDone());  // no message waited for a key
  EXPECT_EQ(settings::BatchDir, "C:\\B\\");
  EXPECT_EQ(settings::UserMenuDirs, "C:\\A;MENUS");
  EXPECT_EQ(settings::RamMenuDir, "C:\\B\\");
  // TempBase and SetupFileDir together name the personal setup file, C:\JOE.SET, which has a
  // lower-case name on the host. With nothing reset, nothing is saved.
  EXPECT_FALSE(fs::exists(root + "/joe.set"));
}

TEST_F(DirsTest, CheckSetupDirectoriesResetsInvalidOnesAndSaves) {
  screen::InitWindows();
  settings::BatchDir = "C:\\GONE\\";
  // The first entry has no drive and root, so the whole list is replaced, although C:\A further on
  // exists.
  settings::UserMenuDirs = "MENUS;C:\\A";
  settings::RamMenuDir = "C:\\RAMDISK\\";
  settings::SystemDir = "Q:\\SYS\\";
  settings::CommandsDir = "C:\\GONE\\CMDS\\";
  settings::PersonalSetup = true;
  settings::TempBase = "JOE";
  settings::SetupFileDir = "C:\\";
  platform::headless::PushKeys("x");
  startup::CheckSetupDirectories();
  EXPECT_TRUE(platform::headless::ScriptDone());  // one message, one key
  EXPECT_EQ(settings::BatchDir, "C:\\QUADRANT\\");
  EXPECT_EQ(settings::UserMenuDirs, "C:\\QUADRANT\\");
  EXPECT_EQ(settings::RamMenuDir, "");  // RAM and commands directories become empty
  EXPECT_EQ(settings::SystemDir, "C:\\QUADRANT\\");
  EXPECT_EQ(settings::CommandsDir, "");
  // The personal setup file holds the reset values.
  std::ifstream in(root + "/joe.set", std::ios::binary);
  // The empty braces stand for the end-of-stream iterator, so the file is read to its end.
  std::string record((std::istreambuf_iterator<char>(in)), {});
  // Must hold before the fields are cut out, because substr throws when it starts past the end of
  // the string.
  ASSERT_EQ(record.size(), 488u);
  // A directory takes 64 bytes in the record; only the 12 characters of "C:\QUADRANT\" are
  // compared.
  EXPECT_EQ(record.substr(290, 64).substr(0, 12), "C:\\QUADRANT\\");
  // An empty directory is stored as blanks over the full width of its field.
  EXPECT_EQ(record.substr(162, 64), std::string(64, ' '));
}

// ---- OpenForReading ----

TEST_F(DirsTest, OpenForReading) {
  // A first value that must be replaced on success and cleared on failure, so old content cannot
  // pass for that of the file asked for.
  std::string content = "stale";
  EXPECT_TRUE(files::OpenForReading("c:\\a\\main.mnu", content));
  EXPECT_EQ(content, "main");
  EXPECT_FALSE(files::OpenForReading("C:\\A\\NONE.MNU", content));
  EXPECT_EQ(content, "");
  EXPECT_FALSE(files::OpenForReading("C:\\GONE\\NONE.MNU", content));
  EXPECT_FALSE(files::OpenForReading("C:\\A\\*.MNU", content));  // a pattern is not a file
  EXPECT_FALSE(files::OpenForReading("C:\\A", content));         // nor is a directory
  EXPECT_EQ(content, "");
  EXPECT_FALSE(files::OpenForReading("Q:\\X", content));
}

}  // namespace
