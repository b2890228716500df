// Loading menu files and the keys file into the menu table and the key table.
#include "menus/menufile.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "common/keycodes.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "menus/keys.h"
#include "menus/state.h"
#include "menus/menutext.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"
#include "startup/setup.h"
#include "support/tempdrive.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadHost;
using testsupport::WriteHost;

// Converts the readable text form into menu file bytes, or keys file bytes when keys is true. A
// conversion error is a non-fatal failure that shows the converter's message, so the test runs on
// with whatever bytes holds.
std::string Mnu(const std::string& text, bool keys = false) {
  std::string bytes, error;
  EXPECT_TRUE(menus::TextToMenuFile(text, keys, bytes, error)) << error;
  return bytes;
}

std::string Record(const std::string& text) { return menus::JoinRecord(text); }

// One selection has a prompt, mode and command, the other just a submenu, so a load has to fill
// both shapes of command string. The longer description has 20 characters, the width expected
// after a load.
const char* const ToolsText =
    "type: numeric\n"
    "title: Tools &DATE&\n"
    "selection: List\n"
    "prompt: Directory\n"
    "mode: shell\n"
    "command: ls %0\n"
    "selection: A longer description\n"
    "submenu: SUB\n";

// The settings and the menu path are global, so what one test changes there would reach the next.
// SetUp therefore resets the settings used here and the marked menu table before the test body
// runs.
class MenuFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::Enable();
    fs::create_directories(root + "/c/menus");
    drive.Map('C', "c");
    drive.Map('D', "d");
    ASSERT_EQ(platform::SelectDrive('C'), 0);
    settings::UserMenuDirs = "C:\\MENUS\\";
    settings::RamMenuDir = "";
    // Zero switches copying to the RAM directory off; tests that want a copy set -1 and name a
    // directory on D.
    settings::RamCopy = 0;
    settings::BatchDir = "C:\\";
    settings::CreatorPassword = "";
    SetPreviousTable();
  }
  void Put(const std::string& name, const std::string& bytes) {
    WriteHost(root + "/c/menus/" + name, bytes);
  }
  // The result starts at 99, which no test expects, so a load that left it unset would show.
  // LoadMenuFile may overwrite the local password; its final value goes to lastPassword, because a
  // load can hand back another password than it was given.
  int Load(const std::string& name, std::string password = "") {
    int result = 99;
    menus::LoadMenuFile(name, password, result);
    lastPassword = password;
    return result;
  }
  // A menu table that a failed load must leave as it is.
  static void SetPreviousTable() {
    // Starts from the current table and marks three fields, so entries of an earlier load may
    // still be in it. ExpectTableUnchanged looks at just these marks.
    menus::Menu previous = menus::Path.Current();
    previous.title = "previous";
    previous.count = 5;
    previous.idType = 1;
    menus::Path.ReplaceMenu(previous);
  }
  void ExpectTableUnchanged() {
    EXPECT_EQ(menus::Path.Current().title, "previous");
    EXPECT_EQ(menus::Path.Current().count, 5);
    EXPECT_EQ(menus::Path.Current().idType, 1);
  }
  // Must stay declared before root: members are initialized in declaration order, and root asks
  // the drive for its directory.
  testsupport::TempDrive drive{"menufile_test"};
  const std::string root = drive.Root();
  std::string lastPassword;
};

TEST_F(MenuFileTest, LoadsHeaderAndSelections) {
  Put("TOOLS.MNU", Mnu(ToolsText));
  ASSERT_EQ(Load("TOOLS"), 0);
  EXPECT_EQ(menus::Path.Current().idType, 2);
  EXPECT_EQ(menus::Path.Current().title, "Tools &DATE&");
  EXPECT_EQ(menus::Path.Current().password, "");
  ASSERT_EQ(menus::Path.Current().count, 2);
  EXPECT_EQ(menus::Path.Current().descriptions[1], "List");
  // The command string is what follows the description's field mark: input, prompt, mode byte with
  // commands, and submenu, with 0xF9 between them. Here input and submenu are empty and shell mode
  // is byte 1. The literal is split after \xF9 because the D of Directory is a hex digit and would
  // be taken into the escape.
  EXPECT_EQ(menus::Path.Current().commands[1],
            "\xF9"
            "Directory\xF9\x01ls %0\xF9");
  EXPECT_EQ(menus::Path.Current().descriptions[2], "A longer description");
  // Without a mode or command line there is no mode byte, so the three marks stand together before
  // the submenu name.
  EXPECT_EQ(menus::Path.Current().commands[2], "\xF9\xF9\xF9SUB");
  EXPECT_EQ(menus::Path.Current().width, 20);
}

TEST_F(MenuFileTest, FindsTheFirstDirectoryOfTheListThatHasTheFile) {
  fs::create_directories(root + "/c/a");
  fs::create_directories(root + "/c/b");
  // The file is in the second directory of the list, so the search must go on after C:\A turns out
  // not to have it. The second entry also lacks its closing backslash.
  WriteHost(root + "/c/b/TOOLS.MNU", Mnu(ToolsText));
  settings::UserMenuDirs = "C:\\A\\;C:\\B";
  EXPECT_EQ(Load("TOOLS"), 0);
  EXPECT_EQ(menus::Path.Current().count, 2);
  // Host names match without regard to case.
  EXPECT_EQ(Load("tools"), 0);
}

// The result -1 means that the directory could be searched but has no such file. The result 2
// covers a name with a wildcard, a directory that does not exist and a list entry without a drive.
TEST_F(MenuFileTest, FailuresLeaveTheMenuTableAlone) {
  EXPECT_EQ(Load("NOSUCH"), -1);
  ExpectTableUnchanged();
  EXPECT_EQ(Load("MA*"), 2);
  ExpectTableUnchanged();
  settings::UserMenuDirs = "C:\\GONE\\";
  EXPECT_EQ(Load("MAIN"), 2);
  ExpectTableUnchanged();
  settings::UserMenuDirs = "MENUS";  // no drive
  EXPECT_EQ(Load("MAIN"), 2);
  ExpectTableUnchanged();
}

std::string ManySelections(int n) {
  std::string text = "type: numeric\ntitle: Many\n";
  for (int i = 1; i <= n; ++i)
    text += "selection: Item " + std::to_string(i) + "\nmode: exit\ncommand: echo " +
            std::to_string(i) + "\n";
  return text;
}

TEST_F(MenuFileTest, ReadsAtMost99Selections) {
  // 99 and 100 lie on both sides of the limit: 100 selections load with result 0 and a count of
  // 99, so the surplus is dropped without an error.
  for (int n : {0, 1, 99, 100, 140}) {
    Put("MANY.MNU", Mnu(ManySelections(n)));
    ASSERT_EQ(Load("MANY"), 0) << n;
    int expected = n > 99 ? 99 : n;
    EXPECT_EQ(menus::Path.Current().count, expected) << n;
    if (expected > 0) {
      EXPECT_EQ(menus::Path.Current().descriptions[expected], "Item " + std::to_string(expected));
      // Exit mode is byte 0, which needs std::string(1, '\0'): a zero inside a literal would end
      // the string when it is converted.
      EXPECT_EQ(menus::Path.Current().commands[expected],
                "\xF9\xF9" + std::string(1, '\0') + "echo " + std::to_string(expected) + "\xF9");
    }
  }
}

const char* const SecretText =
    "type: first\n"
    "title: Secret things\n"
    "password: OPEN\n"
    "selection: Hidden\n"
    "mode: shell\n"
    "command: echo hidden\n";

TEST_F(MenuFileTest, ProtectedMenuOpensWithItsPassword) {
  std::string bytes = Mnu(SecretText);
  // The first two bytes are the length of the header record, so index 2 is the first byte of its
  // contents, the protection mark.
  ASSERT_EQ(static_cast<unsigned char>(bytes[2]), 0xAF);
  EXPECT_EQ(bytes.find("Hidden"), std::string::npos);  // records are scrambled too
  Put("SECRET.MNU", bytes);

  ASSERT_EQ(Load("SECRET", "OPEN"), 0);
  EXPECT_EQ(menus::Path.Current().title, "Secret things");
  EXPECT_EQ(menus::Path.Current().idType, 1);
  EXPECT_EQ(menus::Path.Current().password, "OPEN");
  EXPECT_EQ(lastPassword, "OPEN");
  ASSERT_EQ(menus::Path.Current().count, 1);
  EXPECT_EQ(menus::Path.Current().descriptions[1], "Hidden");
  EXPECT_EQ(menus::Path.Current().commands[1],
            "\xF9\xF9\x01"
            "echo hidden\xF9");
}

TEST_F(MenuFileTest, ProtectedMenuWithoutTheRightPasswordCountsAsAbandoned) {
  Put("SECRET.MNU", Mnu(SecretText));
  // An empty, a wrong, a shortened and a lower-case password: the comparison accepts neither a
  // prefix nor another case.
  for (const char* candidate : {"", "WRONG", "OPE", "open"}) {
    platform::headless::PushKey(common::KeyEsc);  // the password prompt is left
    EXPECT_EQ(Load("SECRET", candidate), 1) << candidate;
    // An empty script shows that a prompt really took the Esc, so a wrong password leads to the
    // prompt and not straight to failure.
    EXPECT_TRUE(platform::headless::ScriptDone()) << candidate;
    EXPECT_EQ(lastPassword, candidate);
    ExpectTableUnchanged();
  }
}

TEST_F(MenuFileTest, CreatorPasswordOpensAndHandsBackTheMenusOwn) {
  Put("SECRET.MNU", Mnu(SecretText));
  // The setting holds the creator password in protected form: the mark 0xAF, then the password and
  // its end mark 0xAE scrambled with SelectionKey.
  settings::CreatorPassword = "\xAF" + dialogs::Scramble(dialogs::SelectionKey, "BOSS\xAE");
  ASSERT_EQ(Load("SECRET", "BOSS"), 0);
  // The caller passed BOSS and gets OPEN back, the password stored in the menu itself.
  EXPECT_EQ(lastPassword, "OPEN");
  EXPECT_EQ(menus::Path.Current().password, "OPEN");
  EXPECT_EQ(menus::Path.Current().title, "Secret things");
}

TEST_F(MenuFileTest, KeysFileFillsOnlyItsSlots) {
  menus::Menu keys = menus::Path.Keys();
  // Slot 2 is Alt-B, which the file does not mention. The load must clear this command, so the
  // table is rebuilt and not merged.
  keys.commands[2] = "stale";
  menus::Path.ReplaceKeys(keys);
  Put("QUADRANT.KYS", Mnu("key: Alt-C Calendar\nmode: shell\ncommand: cal\n"
                          "key: Alt-Q\nmode: exit\ncommand: exit\n",
                          true));
  ASSERT_EQ(Load(menus::KeysFileName), 0);
  // Slot k belongs to the k-th letter: 3 is C and 17 is Q. A label begins with the letter's scan
  // code byte, then Alt- and the letter; a slot without a record gets that default label and an
  // empty command.
  for (int k = 1; k <= 26; ++k) {
    std::string bare = std::string(1, static_cast<char>(common::LetterScanCodes[k - 1])) + "Alt-" +
                       static_cast<char>('A' + k - 1);
    if (k == 3) {
      EXPECT_EQ(menus::Path.Keys().descriptions[k], bare + " Calendar");
      EXPECT_EQ(menus::Path.Keys().commands[k],
                "\xF9\xF9\x01"
                "cal\xF9");
    } else if (k == 17) {
      EXPECT_EQ(menus::Path.Keys().descriptions[k], bare);
      EXPECT_EQ(menus::Path.Keys().commands[k], "\xF9\xF9" + std::string(1, '\0') + "exit\xF9");
    } else {
      EXPECT_EQ(menus::Path.Keys().descriptions[k], bare) << k;
      EXPECT_EQ(menus::Path.Keys().commands[k], "") << k;
    }
  }
  // The scan code byte counts toward the width: 1 plus the 14 characters of "Alt-C Calendar" make
  // 15.
  EXPECT_EQ(menus::Path.Keys().width, 15);
  // The keys file is not a menu: the menu table stays.
  ExpectTableUnchanged();
}

TEST_F(MenuFileTest, KeysFileDamage) {
  // A record for an unknown scan code is skipped; a later record for a slot wins;
  // a short label cannot shrink the width below the default labels.
  std::string c = std::string(1, static_cast<char>(common::LetterScanCodes[2]));
  // The last record is C's scan code 0x2E alone. It has no field mark but still claims the slot,
  // so the label becomes the bare code and the command "second" gives way to an empty one.
  Put("QUADRANT.KYS", Record("\x01" "Alt-?\xF9x") + Record(c + "\xF9" "first") +
                          Record(c + "\xF9" "second") + Record("") + Record("\x2E"));
  ASSERT_EQ(Load(menus::KeysFileName), 0);
  EXPECT_EQ(menus::Path.Keys().descriptions[3], c);
  EXPECT_EQ(menus::Path.Keys().commands[3], "");  // the last record for C has no field mark
  EXPECT_EQ(menus::Path.Keys().width, 6);
  // An empty keys file is valid: it loads with 0, and the width falls back to the 6 of a default
  // label, the scan code byte plus five characters.
  Put("QUADRANT.KYS", "");
  ASSERT_EQ(Load(menus::KeysFileName), 0);
  EXPECT_EQ(menus::Path.Keys().commands[3], "");
  EXPECT_EQ(menus::Path.Keys().width, 6);
}

TEST_F(MenuFileTest, DamagedMenuFiles) {
  struct Damaged {
    const char* what;
    std::string bytes;
    int result;
    int count;
  };
  // The header decides: if its record is incomplete the load gives 2, while damage after a whole
  // header just ends the list and keeps the records before it. In the third case the length says
  // 16 bytes and 6 follow. The explicit lengths keep the zero bytes, at which a plain literal
  // would stop.
  const Damaged cases[] = {
      {"empty", "", 2, 0},
      {"one byte", "\x05", 2, 0},
      {"header length past the end", std::string("\x10\x00" "2Title", 8), 2, 0},
      {"header of 65535 bytes missing", std::string("\xFF\xFF" "0", 3), 2, 0},
      {"empty header", Record(""), 0, 0},
      {"header only", Record("1Title"), 0, 0},
      {"record without field mark", Record("0T") + Record("just text"), 0, 1},
      {"truncated last record", Record("0T") + Record("a\xF9" "b") + std::string("\x09\x00" "ab", 4),
       0, 1},
      {"odd byte at the end", Record("0T") + Record("a\xF9" "b") + "\x01", 0, 1},
  };
  for (const auto& c : cases) {
    // A case that loaded has replaced the table, so the marks are set again before the next one.
    SetPreviousTable();
    Put("BAD.MNU", c.bytes);
    EXPECT_EQ(Load("BAD"), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(menus::Path.Current().count, c.count) << c.what;
    } else {
      ExpectTableUnchanged();
    }
  }
  Put("BAD.MNU", Record("0T") + Record("just text"));
  ASSERT_EQ(Load("BAD"), 0);
  EXPECT_EQ(menus::Path.Current().descriptions[1], "just text");
  EXPECT_EQ(menus::Path.Current().commands[1], "");
}

// The size limit is the largest file that is read, not the first one refused.
TEST_F(MenuFileTest, AFileOfExactlyTheLargestSizeIsRead) {
  std::string bytes = Mnu(ToolsText);
  // A filler record takes 60003 bytes: two for the length, 60000 letters and a field mark.
  const std::string filler = menus::JoinRecord(std::string(60000, 'x') + "\xF9");
  while (bytes.size() + filler.size() <= static_cast<size_t>(menus::MaxMenuFileBytes))
    bytes += filler;
  bytes.resize(menus::MaxMenuFileBytes, '\x01');  // a truncated last record
  Put("BIG.MNU", bytes);
  ASSERT_EQ(Load("BIG"), 0);
  EXPECT_EQ(menus::Path.Current().title, "Tools &DATE&");
  EXPECT_EQ(menus::Path.Current().descriptions[2], "A longer description");
  // The two tools selections come first and keep slots 1 and 2; what follows them brings the count
  // to its limit.
  EXPECT_EQ(menus::Path.Current().count, 99);

  SetPreviousTable();
  // One byte over the limit refuses the whole file, rather than loading as much of it as fits.
  Put("BIG.MNU", bytes + "\x01");
  EXPECT_EQ(Load("BIG"), 2);
  ExpectTableUnchanged();
}

TEST_F(MenuFileTest, IdTypeOutsideTheThreeReadsAsAlphaNumeric) {
  // The first character is the type and the rest is the title. So "-1" is not read as a number:
  // the minus gives type 0 and the title is "1".
  const std::pair<std::string, int> headers[] = {
      {"0t", 0}, {"1t", 1}, {"2t", 2}, {"3t", 0}, {"9t", 0}, {"xt", 0}, {"-1", 0}, {"", 0}};
  for (const auto& [header, type] : headers) {
    Put("ID.MNU", Record(header));
    ASSERT_EQ(Load("ID"), 0) << header;
    EXPECT_EQ(menus::Path.Current().idType, type) << header;
    // substr(1) throws on an empty string, so the empty header is handled apart.
    EXPECT_EQ(menus::Path.Current().title, header.empty() ? "" : header.substr(1));
  }
}

TEST_F(MenuFileTest, DamagedProtectedHeaderDoesNotOpen) {
  // A protected header whose plain text has no password end.
  Put("BAD.MNU", Record("\xAF" + dialogs::Scramble(dialogs::MenuKey, "OPEN0T")));
  settings::CreatorPassword = "\xAF" + dialogs::Scramble(dialogs::SelectionKey, "BOSS\xAE");
  // Neither the remembered password nor one typed at the prompt opens it.
  platform::headless::PushKeys("BOSS\r");
  // BOSS fails at the prompt, which then still waits for a key; the Esc leaves it and makes the
  // result 1.
  platform::headless::PushKey(common::KeyEsc);
  EXPECT_EQ(Load("BAD", "OPEN"), 1);
  platform::headless::PushKey(common::KeyEsc);
  EXPECT_EQ(Load("BAD", "BOSS"), 1);
  Put("BAD.MNU", Record("\xAF"));
  platform::headless::PushKey(common::KeyEsc);
  EXPECT_EQ(Load("BAD", "X"), 1);
  // Covers the keys of all three loads: one left over would mean that a prompt did not appear or
  // ended early.
  EXPECT_TRUE(platform::headless::ScriptDone());
  ExpectTableUnchanged();
}

TEST_F(MenuFileTest, RandomBytesNeverBreakTheReader) {
  // A fixed seed gives the same bytes in each run, so a failing round can be repeated.
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    std::string bytes(random() % 600, '\0');
    for (auto& b : bytes) b = static_cast<char>(random());
    // A random high length byte mostly claims far more than the 599 bytes there can be: 0x80 alone
    // means 32768. With 0 there, the first record is at most 255 bytes long and the reader often
    // gets past the header.
    if (round % 3 == 0 && bytes.size() > 2) bytes[1] = 0;  // short first record
    Put("RND.MNU", bytes);
    int result = Load("RND");
    // 1 is allowed because a random header can start with the protection mark.
    EXPECT_TRUE(result == 0 || result == 1 || result == 2);
    if (result == 0) {
      EXPECT_LE(menus::Path.Current().count, 99);
      EXPECT_GE(menus::Path.Current().idType, 0);
      EXPECT_LE(menus::Path.Current().idType, 2);
    }
    // Keys from what is sound; without one sound record it is no keys file.
    Put("QUADRANT.KYS", bytes);
    result = Load(menus::KeysFileName);
    EXPECT_TRUE(result == 0 || result == 2);
    if (result == 2) {
      // Unlike the menu table, the key table does not stay as it was: after a refused file no
      // command from an earlier round remains.
      for (int k = 1; k <= 26; ++k) EXPECT_TRUE(menus::Path.Keys().commands[k].empty());
    }
  }
}

TEST_F(MenuFileTest, RamCopyIsByteIdenticalAndUsedAfterwards) {
  settings::RamCopy = -1;
  settings::RamMenuDir = "D:\\";
  for (const char* text : {ToolsText, SecretText}) {
    std::string bytes = Mnu(text);
    Put("COPY.MNU", bytes);
    // A copy left by the first round would serve the second load, and the new file would not be
    // copied. Removing a file that is not there is no error.
    fs::remove(root + "/d/copy.mnu");
    ASSERT_EQ(Load("COPY", "OPEN"), 0);
    ASSERT_TRUE(fs::exists(root + "/d/copy.mnu"));
    // The protected menu is compared too, so its copy must keep the scrambled form.
    EXPECT_EQ(ReadHost(root + "/d/copy.mnu"), bytes);
  }
  // The copy now serves every load, and is not copied again.
  std::string other = Mnu("type: alpha\ntitle: From RAM\n");
  WriteHost(root + "/d/copy.mnu", other);
  // With the original gone and another title in the copy, the title shows which file was read.
  fs::remove(root + "/c/menus/COPY.MNU");
  ASSERT_EQ(Load("COPY"), 0);
  EXPECT_EQ(menus::Path.Current().title, "From RAM");
  EXPECT_EQ(ReadHost(root + "/d/copy.mnu"), other);
}

TEST_F(MenuFileTest, RamCopyOfAMenuWithMoreThan99Records) {
  settings::RamCopy = -1;
  settings::RamMenuDir = "D:\\";
  Put("MANY.MNU", Mnu(ManySelections(120)));
  ASSERT_EQ(Load("MANY"), 0);
  // The copy holds what was read: the header and 99 selections.
  EXPECT_EQ(ReadHost(root + "/d/many.mnu"), Mnu(ManySelections(99)));
}

// A menu served from the RAM directory is read, never written back: not even a
// copy that holds more than a load reads.
TEST_F(MenuFileTest, ARamCopyIsNotRewrittenByItsLoad) {
  settings::RamCopy = -1;
  settings::RamMenuDir = "D:\\";
  const std::string many = Mnu(ManySelections(120));
  // The 120 selections go straight to D:, more than the 99 a load keeps, so a write-back would
  // show as a shorter file.
  WriteHost(root + "/d/many.mnu", many);
  ASSERT_EQ(Load("MANY"), 0);
  EXPECT_EQ(menus::Path.Current().count, 99);
  EXPECT_EQ(ReadHost(root + "/d/many.mnu"), many);
}

// A menu file that cannot be read (here a directory by that name) is no menu.
TEST_F(MenuFileTest, AnUnreadableMenuFileIsNoMenu) {
  fs::create_directories(root + "/c/menus/TOOLS.MNU");
  EXPECT_EQ(Load("TOOLS"), 2);
  fs::remove(root + "/c/menus/TOOLS.MNU");
}

TEST_F(MenuFileTest, NoRamCopyWhenThePasswordIsNotGivenOrRamCopyIsOff) {
  settings::RamMenuDir = "D:\\";
  Put("SECRET.MNU", Mnu(SecretText));
  settings::RamCopy = -1;
  platform::headless::PushKey(common::KeyEsc);  // the password prompt is left
  EXPECT_EQ(Load("SECRET", "NO"), 1);
  EXPECT_FALSE(fs::exists(root + "/d/secret.mnu"));
  settings::RamCopy = 0;
  EXPECT_EQ(Load("SECRET", "OPEN"), 0);
  EXPECT_FALSE(fs::exists(root + "/d/secret.mnu"));
}

TEST_F(MenuFileTest, MissingRamDirectoryIsReportedAndIgnored) {
  screen::InitWindows();
  settings::RamCopy = -1;
  settings::RamMenuDir = "D:\\NOPE\\";
  Put("TOOLS.MNU", Mnu(ToolsText));
  int beeps = platform::headless::BeepCount();
  platform::headless::PushKeys(" ");
  // The failed copy costs a message and a beep, but the menu still loads with result 0.
  ASSERT_EQ(Load("TOOLS"), 0);
  EXPECT_EQ(menus::Path.Current().count, 2);
  EXPECT_TRUE(platform::headless::ScriptDone());  // the message waited for its key
  EXPECT_EQ(platform::headless::BeepCount(), beeps + 1);
  EXPECT_FALSE(fs::exists(root + "/d/nope"));
}

TEST_F(MenuFileTest, MissingKeysFileIsCreatedButAnUnreadableOneIsKept) {
  screen::InitWindows();
  const std::string keys = root + "/c/menus/QUADRANT.KYS";
  // Missing: message 901, then an empty file in the first menu directory.
  menus::KeysLoaded = false;
  platform::headless::PushKeys(" ");
  EXPECT_EQ(menus::LoadKeys(), -1);
  EXPECT_TRUE(platform::headless::ScriptDone());
  ASSERT_TRUE(fs::exists(root + "/c/menus/quadrant.kys"));
  EXPECT_EQ(fs::file_size(root + "/c/menus/quadrant.kys"), 0u);
  // Removed so that, on a host with case-sensitive names, it does not sit beside the upper-case
  // file written next.
  fs::remove(root + "/c/menus/quadrant.kys");

  // There but too large to read: reported the same way, and left as it is.
  const std::string record = Record("\x1E" "Alt-A Kept\xF9" "x");
  WriteHost(keys, record);
  const uintmax_t size = 17 * 1024 * 1024;
  // Extends the short record with zero bytes to a size the reader refuses, while the record stays
  // readable at the start for the check below.
  fs::resize_file(keys, size);
  menus::KeysLoaded = false;
  platform::headless::PushKeys(" ");
  // The missing file above was replaced by an empty one; doing that here would wipe the keys the
  // file holds, hence the checks of its size and first record.
  EXPECT_EQ(menus::LoadKeys(), 2);
  EXPECT_TRUE(platform::headless::ScriptDone());
  ASSERT_TRUE(fs::exists(keys));
  EXPECT_EQ(fs::file_size(keys), size);
  EXPECT_EQ(ReadHost(keys).substr(0, record.size()), record);
  fs::remove(keys);
  menus::KeysLoaded = false;
}

// The missing keys file goes to the first directory the list names, past empty
// entries, with or without its backslash.
TEST_F(MenuFileTest, MissingKeysFileGoesToTheFirstDirectoryOfTheList) {
  screen::InitWindows();
  for (const char* list : {";C:\\MENUS", ";;C:\\MENUS\\;C:\\"}) {
    settings::UserMenuDirs = list;
    menus::KeysLoaded = false;
    platform::headless::PushKeys(" ");
    EXPECT_EQ(menus::LoadKeys(), -1) << list;
    EXPECT_TRUE(platform::headless::ScriptDone()) << list;
    EXPECT_TRUE(fs::exists(root + "/c/menus/quadrant.kys")) << list;
    // The next round needs the file missing again, or LoadKeys would find it and not return -1.
    fs::remove(root + "/c/menus/quadrant.kys");
  }
  menus::KeysLoaded = false;
}

TEST(RamCopySpaceTest, NeedsRoomToSpareOnTheBatchDrive) {
  struct Case {
    int64_t freeBytes, size;
    const char* ramDir;
    bool copy;
  };
  // F is the free space and S the file size. On the batch drive 3000 bytes must be left over:
  // 12999 - 3000 is 9999, less than 10000, so there is no copy, while 13000 just fits. Drive
  // letters compare without regard to case, and a free space of -1 gives no copy.
  const Case cases[] = {
      {13000, 10000, "D:\\", true},   // F - 3000 >= S
      {12999, 10000, "D:\\", true},   // other drive: F >= S is enough
      {12999, 10000, "C:\\RAM\\", false},  // same drive as the batch directory
      {12999, 10000, "c:\\ram\\", false},
      {13000, 10000, "C:\\RAM\\", true},
      {10000, 10000, "D:\\", true},
      {9999, 10000, "D:\\", false},
      {-1, 10, "D:\\", false},
      {int64_t(1) << 40, 10, "C:\\", true},  // a modern disk never looks full
  };
  for (const auto& c : cases)
    EXPECT_EQ(menus::RamCopyFits(c.freeBytes, c.size, c.ramDir, "C:\\BATCH\\"), c.copy)
        << c.freeBytes << " " << c.size << " " << c.ramDir;
}

TEST(RecordTest, SplitAndJoin) {
  std::string data = menus::JoinRecord("ab") + menus::JoinRecord("") + menus::JoinRecord("xyz");
  // The length comes first as two bytes, low byte first, so 2 is stored as 02 00.
  EXPECT_EQ(data.substr(0, 4), std::string("\x02\x00" "ab", 4));
  // Records are stored from index 1, so three of them need an array of four.
  std::string records[4];
  int count = 0;
  EXPECT_TRUE(menus::SplitRecords(data, records, 3, count));
  ASSERT_EQ(count, 3);
  EXPECT_EQ(records[1], "ab");
  EXPECT_EQ(records[2], "");
  EXPECT_EQ(records[3], "xyz");
  std::string two[3];
  EXPECT_TRUE(menus::SplitRecords(data, two, 2, count));  // stops after the maximum
  EXPECT_EQ(count, 2);
  // Without its last byte "xyz" is incomplete: the result is false, yet the two whole records
  // before it are still counted.
  EXPECT_FALSE(menus::SplitRecords(data.substr(0, data.size() - 1), records, 3, count));
  EXPECT_EQ(count, 2);
  // One leftover byte cannot hold a length, so this is damage after one good record.
  EXPECT_FALSE(menus::SplitRecords(menus::JoinRecord("ab") + "\x05", records, 3, count));
  EXPECT_EQ(count, 1);
  std::string big(300, 'q');
  // 300 is 0x012C, stored as 2C 01.
  EXPECT_EQ(menus::JoinRecord(big).substr(0, 2), std::string("\x2C\x01", 2));
  // The length field can say at most 65535, so the 70000 letters are cut to that many; the two
  // length bytes make 65537.
  EXPECT_EQ(menus::JoinRecord(std::string(70000, 'z')).size(), 65537u);
}

}  // namespace
