// The setup record: field encodings both ways, partial and over-long records, the
// fresh record and what loading it resets.
#include "settings/setup.h"
#include "startup/setup.h"

#include <gtest/gtest.h>

#include <string>

#include "startup/main.h"
#include "support/state.h"

namespace startup {
using namespace settings;
namespace {

// Every setting back to the built-in defaults, through the fresh record.
void ResetSetup() { testsupport::FreshSetup(); }

// The settings are globals shared by the whole test program. Resetting on both sides keeps earlier
// tests out of this one and this one out of later ones.
class SetupRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSetup(); }
  void TearDown() override { ResetSetup(); }
};

// One field: where it lies, how a value is written there and read back.
struct FieldCase {
  const char* name;
  // Exactly one of number and text is set. The null one decides which branch Assign, Clobber and
  // the read test take, and which value members count.
  int* number;
  std::string* text;
  // Byte position and length in the 488-byte record.
  int offset, width;
  long value;            // number fields
  std::string textValue; // text fields
  // Must be exactly width bytes long, because the read test puts it in with replace() and another
  // length would shift all later fields.
  std::string stored;    // the field's bytes in the record
  // Differs from textValue where the field is too narrow: "Accounting" is stored and read back as
  // "Accounti".
  std::string readBack;  // text fields: what parsing the stored bytes gives
};

// Goes through the pointer to the live setting, so the next BuildSetupRecord sees the value.
void Assign(const FieldCase& c) {
  if (c.number)
    *c.number = static_cast<int>(c.value);
  else
    *c.text = c.textValue;
}

// Neither 55 nor "clobbered" is an expected value in FieldCases, so a field that parsing skips is
// caught.
void Clobber(const FieldCase& c) {
  if (c.number)
    *c.number = 55;
  else
    *c.text = "clobbered";
}

// Five characters of path and 59 of filler leave no room for a padding blank, which tests that a
// full field is neither cut nor run into the next one.
const std::string Dir64 = "C:\\A\\" + std::string(59, 'x');  // exactly 64 wide

// Colours take three digits each from offset 0, so the one at 54 is the nineteenth, and EntryMode
// follows the last of them at 84. Offsets are written out as numbers so that a change of the
// layout fails here. The creator's password at 448 is left out because parsing does not take it
// back; it has its own test.
std::vector<FieldCase> FieldCases() {
  return {
      {"first colour", &Colours[MenuUpdateBar], nullptr, 0, 3, 112, "", "112", ""},
      {"second colour", &Colours[MenuUpdateDescription], nullptr, 3, 3, 3, "", "003", ""},
      {"system title colour", &Colours[SystemTitle], nullptr, 54, 3, 15, "", "015", ""},
      {"warning colour", &Colours[WarningWindow], nullptr, 60, 3, 64, "", "064", ""},
      {"prompt colour", &Colours[PromptWindow], nullptr, 63, 3, 48, "", "048", ""},
      {"user window colour", &Colours[UserWindow], nullptr, 78, 3, 5, "", "005", ""},
      {"status line colour", &Colours[StatusLine], nullptr, 81, 3, 127, "", "127", ""},
      {"entry mode insert", &EntryMode, nullptr, 84, 1, 2, "", "2", ""},
      {"entry mode overlay", &EntryMode, nullptr, 84, 1, 7, "", "7", ""},
      {"screen save default", &ScreenSave, nullptr, 85, 3, 180, "", "180", ""},
      {"screen save never", &ScreenSave, nullptr, 85, 3, 0, "", "000", ""},
      {"screen save short", &ScreenSave, nullptr, 85, 3, 5, "", "005", ""},
      {"ram copy on", &RamCopy, nullptr, 88, 2, -1, "", "-1", ""},
      {"ram copy off", &RamCopy, nullptr, 88, 2, 0, "", "00", ""},
      {"main menu", nullptr, &MainMenu, 90, 8, 0, "Main", "Main    ", "Main"},
      {"main menu of 8", nullptr, &MainMenu, 90, 8, 0, "ABCDEFGH", "ABCDEFGH", "ABCDEFGH"},
      {"main menu cut to 8", nullptr, &MainMenu, 90, 8, 0, "Accounting", "Accounti",
       "Accounti"},
      {"system dir", nullptr, &SystemDir, 98, 64, 0, "C:\\QUAD\\",
       "C:\\QUAD\\" + std::string(56, ' '), "C:\\QUAD\\"},
      {"system dir full width", nullptr, &SystemDir, 98, 64, 0, Dir64, Dir64, Dir64},
      {"ram menu dir", nullptr, &RamMenuDir, 162, 64, 0, "D:\\", "D:\\" + std::string(61, ' '),
       "D:\\"},
      {"user menu dirs", nullptr, &UserMenuDirs, 226, 64, 0, "C:\\M;C:\\N\\",
       "C:\\M;C:\\N\\" + std::string(54, ' '), "C:\\M;C:\\N\\"},
      {"batch dir", nullptr, &BatchDir, 290, 64, 0, "C:\\BAT\\", "C:\\BAT\\" + std::string(57, ' '),
       "C:\\BAT\\"},
      {"commands dir", nullptr, &CommandsDir, 354, 64, 0, "E:\\CMD\\",
       "E:\\CMD\\" + std::string(57, ' '), "E:\\CMD\\"},
      {"system password", nullptr, &SystemPassword, 418, 10, 0, "\xAFsys\xAE",
       "\xAFsys\xAE     ", "\xAFsys\xAE"},
      {"quit password", nullptr, &QuitPassword, 428, 10, 0, "\xAFqt", "\xAFqt       ", "\xAFqt"},
      {"entry password", nullptr, &EntryPassword, 438, 10, 0, "\xAF" "abcdefghi",
       "\xAF" "abcdefghi", "\xAF" "abcdefghi"},
      {"temp file name", nullptr, &TempFileName, 458, 30, 0, "%USER%",
       "%USER%" + std::string(24, ' '), "%USER%"},
  };
}

// Builds the record before and after one setting changes. The field must hold the expected bytes,
// and what lies before and behind it must be the same in both.
TEST_F(SetupRecordTest, EachFieldIsWrittenAtItsPlace) {
  for (const FieldCase& c : FieldCases()) {
    SCOPED_TRACE(c.name);
    // Without this the value of the previous case would still be set when the comparison record is
    // built.
    ResetSetup();
    std::string before = BuildSetupRecord();
    Assign(c);
    std::string record = BuildSetupRecord();
    // A short record must stop the test here, since substr() throws when the offset lies past the
    // end.
    ASSERT_EQ(record.size(), 488u);
    EXPECT_EQ(record.substr(c.offset, c.width), c.stored);
    // Nothing else in the record moved.
    EXPECT_EQ(record.substr(0, c.offset), before.substr(0, c.offset));
    EXPECT_EQ(record.substr(c.offset + c.width), before.substr(c.offset + c.width));
  }
}

// Puts the stored bytes in by hand instead of building them, so a mistake shared by writing and
// parsing cannot cancel itself out.
TEST_F(SetupRecordTest, EachFieldIsReadFromItsPlace) {
  for (const FieldCase& c : FieldCases()) {
    SCOPED_TRACE(c.name);
    ResetSetup();
    std::string record = BuildSetupRecord();
    record.replace(c.offset, c.width, c.stored);
    // Comes after the record is built, so the clobbered value never gets into it.
    Clobber(c);
    ParseSetupRecord(record);
    if (c.number)
      EXPECT_EQ(*c.number, c.value);
    else
      EXPECT_EQ(*c.text, c.readBack);
  }
}

// Parsing has to step over these ten bytes without storing them. Both replacements keep their
// field's width, 10 and 30, so the name behind the password stays at 458.
TEST_F(SetupRecordTest, CreatorPasswordIsWrittenButNotTakenBack) {
  CreatorPassword = "\xAF" "creator";
  std::string record = BuildSetupRecord();
  EXPECT_EQ(record.substr(448, 10), "\xAF" "creator  ");
  // The field after it must still be read from its own place.
  record.replace(448, 10, "\xAF" "other    ");
  record.replace(458, 30, "NEXTNAME" + std::string(22, ' '));
  // A third value, different from the one written and the one in the record, shows that parsing
  // left the setting alone.
  CreatorPassword = "\xAF" "kept";
  ParseSetupRecord(record);
  EXPECT_EQ(CreatorPassword, "\xAF" "kept");
  EXPECT_EQ(TempFileName, "NEXTNAME");
}

TEST_F(SetupRecordTest, BlankAndOddPieces) {
  struct Case {
    const char* name;
    int offset;
    std::string piece;
    int* number;
    std::string* text;
    // Of the two expected results, the one whose pointer above is null is not looked at.
    long number_after;
    std::string text_after;
  };
  // The outcomes follow from comparing the piece with a single blank. Three blanks are longer and
  // so greater: they are taken, and read as 0. One blank is equal, and a piece starting with a
  // control code is less, so both keep the old value. In "0-5" the zeros ahead of the sign are
  // skipped, giving -5, the form in which a negative number is written.
  const Case cases[] = {
      {"blank number reads 0", 85, "   ", &ScreenSave, nullptr, 0, ""},
      {"blank colour reads 0", 0, "   ", &Colours[1], nullptr, 0, ""},
      {"blank text reads empty", 90, "        ", nullptr, &MainMenu, 0, ""},
      {"blank directory reads empty", 290, std::string(64, ' '), nullptr, &BatchDir, 0, ""},
      // A one-wide field holding one blank is not greater than a blank: kept.
      {"single blank keeps entry mode", 84, " ", &EntryMode, nullptr, 55, ""},
      {"control code keeps number", 85, "\x01" "23", &ScreenSave, nullptr, 55, ""},
      {"control code keeps text", 90, "\x1F" "Menu   ", nullptr, &MainMenu, 0, "clobbered"},
      {"not a number reads 0", 85, "abc", &ScreenSave, nullptr, 0, ""},
      {"leading blanks", 85, "  7", &ScreenSave, nullptr, 7, ""},
      {"zeros before the sign", 0, "0-5", &Colours[1], nullptr, -5, ""},
      {"sign alone", 88, "-0", &RamCopy, nullptr, 0, ""},
      {"high bytes in text", 90, "M\xE9nu\xFF   ", nullptr, &MainMenu, 0, "M\xE9nu\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSetup();
    std::string record = BuildSetupRecord();
    // The pieces fill their fields exactly, so replacing them moves nothing behind.
    record.replace(c.offset, c.piece.size(), c.piece);
    if (c.number) *c.number = 55;
    if (c.text) *c.text = "clobbered";
    ParseSetupRecord(record);
    if (c.number)
      EXPECT_EQ(*c.number, c.number_after);
    else
      EXPECT_EQ(*c.text, c.text_after);
  }
}

TEST_F(SetupRecordTest, ShortRecordKeepsTheFieldsItLacks) {
  MainMenu = "Office";
  ScreenSave = 60;
  BatchDir = "C:\\BAT\\";
  TempFileName = "QX";
  std::string record = BuildSetupRecord();
  // From here the settings differ from those in the record, so each check can tell a field that
  // was read from one that was kept.
  ResetSetup();
  MainMenu = "Before";
  BatchDir = "C:\\OLD\\";
  TempFileName = "OLDNAME";
  // Cut inside MainMenu: the fields before it are read, the partial one too.
  ParseSetupRecord(record.substr(0, 93));
  EXPECT_EQ(ScreenSave, 60);
  // 93 bytes end three into the field that starts at 90, which leaves "Off".
  EXPECT_EQ(MainMenu, "Off");
  // These fields start behind the cut. They must keep their values rather than be emptied.
  EXPECT_EQ(BatchDir, "C:\\OLD\\");
  EXPECT_EQ(TempFileName, "OLDNAME");

  // Cut so that only one blank of MainMenu is left: that piece keeps the value.
  std::string blankCut = record;
  // Still eight wide, but now with a blank in front, so that a cut after byte 90 leaves just that
  // blank.
  blankCut.replace(90, 8, " Office ");
  MainMenu = "Before";
  ParseSetupRecord(blankCut.substr(0, 91));
  EXPECT_EQ(MainMenu, "Before");

  // An empty record changes nothing.
  std::string all = BuildSetupRecord();
  ParseSetupRecord("");
  // Comparing whole records covers all the stored settings at once.
  EXPECT_EQ(BuildSetupRecord(), all);
}

TEST_F(SetupRecordTest, OverLongRecordIgnoresTheExcess) {
  MainMenu = "Office";
  TempFileName = "QX";
  std::string record = BuildSetupRecord();
  ResetSetup();
  // The surplus ends in a long run of digits, which would show up in the rebuilt record if any of
  // it reached a field.
  ParseSetupRecord(record + "EXCESS" + std::string(100000, '9'));
  EXPECT_EQ(BuildSetupRecord(), record);
}

// A value that does not fit is stored as the nearest one that does, and the field keeps its width.
// Three places hold -99 to 999, two hold -9 to 99, and one holds 0 to 9, having no room for a
// sign. So 5000 becomes "999" and -50 in two places becomes "-9".
TEST_F(SetupRecordTest, NumbersTooWideAreClampedInTheirField) {
  struct Case {
    const char* name;
    int* field;
    int value;
    int offset, width;
    std::string stored;
    // The clamped value, not the one that was set: what clamping cuts off is lost for good.
    int readBack;
  };
  const Case cases[] = {
      {"colour too big", &Colours[MenuUpdateBar], 5000, 0, 3, "999", 999},
      {"colour too small", &Colours[StatusLine], -1234, 81, 3, "-99", -99},
      {"negative colour", &Colours[MenuUpdateId], -5, 6, 3, "0-5", -5},
      {"entry mode too big", &EntryMode, 12, 84, 1, "9", 9},
      {"entry mode negative", &EntryMode, -3, 84, 1, "0", 0},
      {"screen save too big", &ScreenSave, 3600, 85, 3, "999", 999},
      {"ram copy too small", &RamCopy, -50, 88, 2, "-9", -9},
      {"ram copy too big", &RamCopy, 123, 88, 2, "99", 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSetup();
    std::string before = BuildSetupRecord();
    *c.field = c.value;
    std::string record = BuildSetupRecord();
    ASSERT_EQ(record.size(), 488u);
    EXPECT_EQ(record.substr(c.offset, c.width), c.stored);
    EXPECT_EQ(record.substr(0, c.offset), before.substr(0, c.offset));
    // A number written one digit too wide would push everything behind it along, which this
    // comparison catches.
    EXPECT_EQ(record.substr(c.offset + c.width), before.substr(c.offset + c.width));
    *c.field = 55;
    ParseSetupRecord(record);
    EXPECT_EQ(*c.field, c.readBack);
  }
}

TEST_F(SetupRecordTest, RecordOfAllValuesReadsBackTheSame) {
  // Defaults first, then every field set to something of its own.
  std::string defaults = BuildSetupRecord();
  ResetSetup();
  ParseSetupRecord(defaults);
  EXPECT_EQ(BuildSetupRecord(), defaults);

  // The colours become 4, 8, 12 and so on, so two slots exchanged on the way would be noticed.
  for (int c = 1; c <= ColourCount; ++c) Colours[c] = c * 4;
  EntryMode = 7;
  ScreenSave = 999;
  RamCopy = -1;
  MainMenu = "Start";
  SystemDir = "C:\\SYS\\";
  RamMenuDir = "R:\\";
  UserMenuDirs = "C:\\U1;D:\\U2\\";
  BatchDir = "C:\\TMP\\";
  CommandsDir = "C:\\CMD\\";
  SystemPassword = "\xAF" "s1\xAE";
  QuitPassword = "\xAF" "q1\xAE";
  EntryPassword = "\xAF" "e1\xAE";
  CreatorPassword = "\xAF" "c1\xAE";
  TempFileName = "%USER%";
  std::string record = BuildSetupRecord();

  ResetSetup();
  // Without this line the rebuilt record would hold the reset value in bytes 448 to 457 and the
  // comparison below would fail.
  CreatorPassword = "\xAF" "c1\xAE";  // not carried by parsing
  ParseSetupRecord(record);
  EXPECT_EQ(BuildSetupRecord(), record);
  for (int c = 1; c <= ColourCount; ++c) EXPECT_EQ(Colours[c], c * 4) << c;
  EXPECT_EQ(UserMenuDirs, "C:\\U1;D:\\U2\\");
  EXPECT_EQ(SystemPassword, "\xAF" "s1\xAE");
}

TEST_F(SetupRecordTest, FreshRecordAsShipped) {
  std::string fresh = FreshSetupRecord();
  ASSERT_EQ(fresh.size(), 488u);
  // A star here goes with a record that was never saved. SavedRecord in the trailer tests
  // overwrites this field to get a record that loads as a saved one.
  EXPECT_EQ(fresh[290], '*');  // BatchDir
  EXPECT_EQ(fresh.substr(354, 2), "*1");
  EXPECT_EQ(fresh.substr(290, 2), "*2");
  EXPECT_EQ(fresh.substr(226, 2), "*3");
  EXPECT_EQ(fresh.substr(162, 2), "*4");
  EXPECT_EQ(fresh.substr(98, 2), "*5");
  // The shipped password fields hold labels that begin with a blank, not with the AFh byte that
  // the passwords set in these tests start with.
  EXPECT_EQ(fresh.substr(418, 10), " System   ");
  EXPECT_EQ(fresh.substr(428, 10), " Quit     ");
  EXPECT_EQ(fresh.substr(438, 10), " Entry    ");
  EXPECT_EQ(fresh.substr(448, 10), " Creator  ");
  EXPECT_EQ(fresh.substr(458, 30), "quadranx" + std::string(22, ' '));
  std::string block = SetupBlockOf(fresh);
  EXPECT_EQ(block.size(), static_cast<size_t>(SetupBlockLength));
  EXPECT_EQ(block.substr(0, 8), "SetupEnd");
  // The version text starts at 496, behind the 8-byte marker and the 488-byte record. With its 13
  // bytes the block is 509 long.
  EXPECT_EQ(block.substr(496), "Quadrant 1.2 ");
}

// The changed fields do not include BatchDir, which still has its star, so the image counts as
// fresh. The changes must then give way to the built-in defaults.
TEST_F(SetupRecordTest, FreshImageIsResetToDefaults) {
  std::string image = FreshSetupRecord();
  image.replace(0, 3, "001");    // a colour
  image.replace(84, 1, "7");     // EntryMode
  image.replace(85, 3, "009");   // ScreenSave
  image.replace(88, 2, "-1");    // RamCopy
  image.replace(90, 8, "Other   ");
  bool reinit = false;
  LoadSetupFromImage(image, reinit);
  EXPECT_FALSE(reinit);
  for (int c = 1; c <= ColourCount; ++c) EXPECT_EQ(Colours[c], DefaultColours[c]) << c;
  EXPECT_EQ(EntryMode, 2);
  EXPECT_EQ(ScreenSave, 180);
  EXPECT_EQ(RamCopy, 0);
  EXPECT_EQ(MainMenu, "Main");
  EXPECT_EQ(TempFileName, "QUADRANX");
  // Shipped labels such as "*2" must not survive as directories or passwords.
  for (const std::string* s : {&SystemDir, &RamMenuDir, &UserMenuDirs, &BatchDir, &CommandsDir,
                               &SystemPassword, &QuitPassword, &EntryPassword, &CreatorPassword})
    EXPECT_EQ(*s, "");
}

// With this DOS version the label in the system directory's field is kept, without its padding,
// while the batch directory is still emptied.
TEST_F(SetupRecordTest, FreshImageOnOldDosKeepsSystemDir) {
  DosVersion = "3.00";
  bool reinit = false;
  LoadSetupFromImage(FreshSetupRecord(), reinit);
  EXPECT_EQ(SystemDir, "*5 Path to Quadrant program and help file");
  EXPECT_EQ(BatchDir, "");
  // Set back by hand for later tests. A failed EXPECT above does not end the test, so this line is
  // still reached.
  DosVersion = "5.00";
}

TEST_F(SetupRecordTest, SavedImageIsTakenWhole) {
  for (int c = 1; c <= ColourCount; ++c) Colours[c] = 100 + c;
  EntryMode = 7;
  ScreenSave = 0;
  RamCopy = -1;
  MainMenu = "Start";
  SystemDir = "C:\\SYS\\";
  // A batch directory without the star makes the image a saved one, so nothing in it is replaced
  // by defaults.
  BatchDir = "C:\\TMP\\";
  UserMenuDirs = "C:\\MENUS";
  SystemPassword = "\xAF" "s";
  CreatorPassword = "\xAF" "c";
  TempFileName = "%USER%";
  std::string image = BuildSetupRecord();
  ResetSetup();
  bool reinit = false;
  LoadSetupFromImage(image, reinit);
  for (int c = 1; c <= ColourCount; ++c) EXPECT_EQ(Colours[c], 100 + c) << c;
  EXPECT_EQ(EntryMode, 7);
  EXPECT_EQ(ScreenSave, 0);
  EXPECT_EQ(RamCopy, -1);
  EXPECT_EQ(MainMenu, "Start");
  EXPECT_EQ(SystemDir, "C:\\SYS\\");
  EXPECT_EQ(BatchDir, "C:\\TMP\\");
  EXPECT_EQ(UserMenuDirs, "C:\\MENUS");
  // An empty directory is stored as 64 blanks and comes back empty, unlike the passwords below.
  EXPECT_EQ(RamMenuDir, "");
  EXPECT_EQ(TempFileName, "%USER%");
  // Passwords come from the image with their field's blanks; the creator's too.
  EXPECT_EQ(SystemPassword, "\xAF" "s        ");
  EXPECT_EQ(CreatorPassword, "\xAF" "c        ");
  // An unset password comes back as ten blanks, so code after a load cannot test for the empty
  // string alone.
  EXPECT_EQ(QuitPassword, std::string(10, ' '));
}

}  // namespace
}  // namespace startup
