// Writing menu files and the keys file: the bytes, the safe replacement, the RAM copy
// and the refusal to overwrite a file that changed since it was read.
#include "maint/menuwrite.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "common/hooks.h"
#include "common/keycodes.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "maint/choosemenu.h"
#include "menus/keys.h"
#include "menus/menufile.h"
#include "menus/menutext.h"
#include "menus/state.h"
#include "platform/headless.h"
#include "settings/setup.h"
#include "support/messages.h"
#include "support/state.h"
#include "support/tempdrive.h"

namespace {

namespace fs = std::filesystem;
using menus::JoinRecord;
using testsupport::ReadHost;
using testsupport::WriteHost;

// Each record is scrambled by itself and framed afterwards: the expected bytes read
// JoinRecord(Scrambled(...)), so the framing that JoinRecord adds stays readable in a protected
// file.
std::string Scrambled(const std::string& text) {
  return dialogs::Scramble(dialogs::MenuKey, text);
}

// Slot k's label as the keys file stores it: its scan code, "Alt-", the letter, text.
std::string KeyLabel(int k, const std::string& text = "") {
  // k counts from 1 to 26: slot 3 takes LetterScanCodes[2] and 'A' + 2, which is 'C'. The
  // expression must start with a std::string, so that each char after it is appended as a
  // character. An empty text adds no trailing blank.
  return std::string(1, static_cast<char>(common::LetterScanCodes[k - 1])) + "Alt-" +
         static_cast<char>('A' + k - 1) + (text.empty() ? "" : " " + text);
}

// A menu in growing vectors, so that a test can list its entries in braces; Table() turns it into
// the fixed arrays the writer takes. Entries count from 1, so both vectors need a placeholder at
// index 0.
struct Menu {
  std::string password, title;
  int idType = 0;
  std::vector<std::string> left{""}, right{""};  // entry 0 unused
  // The count follows the left side alone, so a test that changes left must give right the same
  // size.
  int Count() const { return static_cast<int>(left.size()) - 1; }
  // As the writer takes it.
  menus::Menu Table() const {
    menus::Menu menu;
    menu.password = password;
    menu.title = title;
    menu.idType = idType;
    menu.count = Count();
    // std::copy checks no bounds: neither vector may be longer than the arrays, which have
    // MaxSelections + 1 elements.
    std::copy(left.begin(), left.end(), menu.descriptions);
    std::copy(right.begin(), right.end(), menu.commands);
    return menu;
  }
};

// A menu file's header alone.
menus::Menu HeaderOnly(const std::string& title, int idType) {
  menus::Menu menu;
  menu.title = title;
  menu.idType = idType;
  return menu;
}

// Every test gets its own temporary drive, with C: for the saved menus and R: for the RAM copies.
// Tests call the program with DOS names through Write and Load, and look at the result under host
// names through MenuPath, ReadHost and WriteHost.
class MenuWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetScreen();
    // The menu state and the settings below are globals that outlive a test, so they are set again
    // before each one.
    menus::Global = {};
    fs::create_directories(root + "/c/menus");
    fs::create_directories(root + "/r");
    drive.Map('C', "c");
    drive.Map('R', "r");
    settings::UserMenuDirs = "C:\\MENUS\\";
    // An empty RamMenuDir together with RamCopy 0 keeps RAM copies out of the tests; those about
    // copies set the directory to R: themselves.
    settings::RamMenuDir = "";
    settings::RamCopy = 0;
    settings::BatchDir = "C:\\";
    settings::CreatorPassword = "";
  }
  // Host names: a file the program makes gets its name in lower case.
  std::string MenuPath(const std::string& name) const { return root + "/c/menus/" + Lower(name); }
  static std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, and a plain char above 0x7F can be
    // negative, hence the step through unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  int Write(const std::string& fileName, const Menu& m) {
    return maint::WriteMenuFile(fileName, m.Table());
  }
  int Load(const std::string& name, std::string password = "") {
    // 99 is a result no test expects, so a load that returns without setting it shows up as a
    // failure. The tests rely on 0 for a menu that was read and -1 for a missing file.
    int result = 99;
    menus::LoadMenuFile(name, password, result);
    return result;
  }
  // The next message is answered with a key; its text and number are kept.
  void AnswerMessage() { messages.Answer(); }
  testing::AssertionResult SawMessage(int number, const std::string& text) const {
    return messages.Saw(number, text);
  }

  // Must stay above root: members are initialised in the order of their declaration, and root asks
  // drive for its directory.
  testsupport::TempDrive drive{"menuwrite_test"};
  const std::string root = drive.Root();
  testsupport::MessageLog messages;
};

Menu Tools(const std::string& password) {
  Menu m;
  m.password = password;
  m.title = "Tools &DATE&";
  m.idType = 2;
  m.left = {"", "List", "Sub only"};
  // The literals are split because a hex escape takes in every hex digit after it: "\xF9D" would
  // be one oversized escape and not 0xF9 followed by a D. The same holds for "\xFE" before the e
  // of echo.
  m.right = {"", "\xF9" "Directory\xF9\x01ls %0\xFE" "echo done\xF9", "\xF9\xF9\xF9SUB"};
  return m;
}

// A record is the description, one 0xF9 and the command, so "List" and a command that starts with
// 0xF9 give two in a row, and "Sub only" with its three gives four. A password puts 0xAF before
// the scrambled header, with the password and 0xAE inside in front of the ID type. The keys file
// has no header record, and slots without a command are left out: of 26 slots only 3 and 17
// produce records.
TEST_F(MenuWriteTest, BytesOfMenusAndKeysFile) {
  Menu keys;
  // 27 elements give the placeholder at index 0 and slots 1 to 26, one for each letter.
  keys.left.resize(27);
  keys.right.resize(27);
  for (int k = 1; k <= 26; ++k) keys.left[k] = KeyLabel(k);
  keys.left[3] = KeyLabel(3, "Calendar");
  keys.right[3] = "\xF9\xF9\x01" "cal\xF9";
  // The zero byte has to be added as a string of length 1, since a literal would end at it when
  // converted. Slot 17 is Alt-Q ('A' + 16), and the case proves that a command goes on after a
  // zero byte.
  keys.right[17] = "\xF9\xF9" + std::string(1, '\0') + "exit\xF9";
  keys.password = "";  // the keys file is never scrambled as a whole
  Menu odd;  // the header takes the last digit of the ID type
  // 12 is written as "2", so that the ID type takes one character and the title starts right after
  // it.
  odd.idType = 12;
  odd.title = "T";

  struct Case {
    const char* what;
    std::string fileName;
    Menu menu;
    std::string bytes;
  } cases[] = {
      {"plain menu", "TOOLS.MNU", Tools(""),
       JoinRecord("2Tools &DATE&") + JoinRecord("List\xF9\xF9" "Directory\xF9\x01ls %0\xFE" "echo done\xF9") +
           JoinRecord("Sub only\xF9\xF9\xF9\xF9SUB")},
      {"protected menu", "TOOLS.MNU", Tools("PW"),
       JoinRecord("\xAF" + Scrambled("PW\xAE" "2Tools &DATE&")) +
           JoinRecord(Scrambled("List\xF9\xF9" "Directory\xF9\x01ls %0\xFE" "echo done\xF9")) +
           JoinRecord(Scrambled("Sub only\xF9\xF9\xF9\xF9SUB"))},
      {"keys file with Alt-C and Alt-Q", "QUADRANT.KYS", keys,
       JoinRecord(KeyLabel(3, "Calendar") + "\xF9\xF9\xF9\x01" "cal\xF9") +
           JoinRecord(KeyLabel(17) + "\xF9\xF9\xF9" + std::string(1, '\0') + "exit\xF9")},
      {"header only", "NEW.MNU", Menu{}, JoinRecord("0")},
      {"two-digit ID type", "ODD.MNU", odd, JoinRecord("2T")},
  };
  // The protected case saves over the TOOLS.MNU of the plain one with no load between them, so a
  // session must be able to save the same file twice in a row.
  for (const auto& c : cases) {
    const Menu& m = c.menu;
    EXPECT_EQ(maint::MenuFileBytes(c.fileName, m.Table()), c.bytes) << c.what;
    ASSERT_EQ(Write(c.fileName, m), maint::WriteOk) << c.what;
    EXPECT_EQ(ReadHost(MenuPath(c.fileName)), c.bytes) << c.what;
  }
  // The scrambled records give nothing away, and the header shows its mark.
  std::string secret = ReadHost(MenuPath("TOOLS.MNU"));
  // TOOLS.MNU still holds the protected case here, because the cases after it write to other
  // names.
  EXPECT_EQ(secret.find("List"), std::string::npos);
}

// Runs the same menu without and with a password; Load has to be given the password the file was
// saved with.
TEST_F(MenuWriteTest, WhatIsWrittenLoadsBackEqual) {
  for (const char* password : {"", "PW"}) {
    Menu m = Tools(password);
    ASSERT_EQ(Write("TOOLS.MNU", m), maint::WriteOk) << password;
    ASSERT_EQ(Load("TOOLS", password), 0) << password;
    EXPECT_EQ(menus::Path.Current().title, m.title);
    EXPECT_EQ(menus::Path.Current().idType, m.idType);
    EXPECT_EQ(menus::Path.Current().password, password);
    // A wrong count ends the test here, before the loop compares entries that were not loaded.
    ASSERT_EQ(menus::Path.Current().count, m.Count());
    for (int i = 1; i <= m.Count(); ++i) {
      EXPECT_EQ(menus::Path.Current().descriptions[i], m.left[i]);
      EXPECT_EQ(menus::Path.Current().commands[i], m.right[i]);
    }
    // The text tool, which builds files its own way, agrees byte for byte.
    std::string text, again, error;
    menus::MenuFileToText(ReadHost(MenuPath("TOOLS.MNU")), false, text);
    ASSERT_TRUE(menus::TextToMenuFile(text, false, again, error)) << error;
    EXPECT_EQ(again, ReadHost(MenuPath("TOOLS.MNU")));
  }
}

TEST_F(MenuWriteTest, ModeOfTheOldFileIsKept) {
  ASSERT_EQ(Write("TOOLS.MNU", Tools("")), maint::WriteOk);
  ASSERT_EQ(chmod(MenuPath("TOOLS.MNU").c_str(), 0640), 0);
  ASSERT_EQ(Load("TOOLS"), 0);
  ASSERT_EQ(Write("TOOLS.MNU", Tools("PW")), maint::WriteOk);
  struct stat st;
  ASSERT_EQ(stat(MenuPath("TOOLS.MNU").c_str(), &st), 0);
  // The mask 07777 drops the file type from st_mode but keeps the set-ID and sticky bits, so the
  // test also fails if the replacement gains one of those.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Replacing a copy frees its old bytes, so free plus old must reach the new length: 500 + 500
// holds 1000, 499 + 500 does not. A negative free count refuses even where the sum would do, as
// with -1 + 500 for a length of 10.
TEST_F(MenuWriteTest, RamCopyRoomCountsTheOldCopy) {
  struct Case {
    int64_t freeBytes, oldBytes, length;
    bool refits;
  } cases[] = {
      {1000, 0, 1000, true},  {999, 0, 1000, false}, {500, 500, 1000, true},
      {499, 500, 1000, false}, {-1, 500, 10, false},  {0, 0, 0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(maint::RamCopyRefits(c.freeBytes, c.oldBytes, c.length), c.refits)
        << c.freeBytes << " " << c.oldBytes << " " << c.length;
}

TEST_F(MenuWriteTest, RamCopyIsReplacedOnlyWhereOneExisted) {
  settings::RamMenuDir = "R:\\";
  WriteHost(root + "/r/tools.mnu", "old copy");
  // TOOLS has a copy on R: and OTHER has none. Both saves succeed, but only the first may touch
  // R:, since a save refreshes a copy and does not create one.
  ASSERT_EQ(Write("TOOLS.MNU", Tools("")), maint::WriteOk);
  ASSERT_EQ(Write("OTHER.MNU", Tools("")), maint::WriteOk);
  EXPECT_EQ(ReadHost(root + "/r/tools.mnu"), ReadHost(MenuPath("TOOLS.MNU")));
  EXPECT_FALSE(fs::exists(root + "/r/other.mnu"));
}

TEST_F(MenuWriteTest, RamCopyThatCannotBeWrittenAgainIsTakenAway) {
  // Left as it was, the old copy would be read instead of the menu just saved.
  settings::RamMenuDir = "R:\\";
  WriteHost(root + "/elsewhere/victim", "not a menu");
  // The copy is a link to a file elsewhere. Writing through it would change victim, so the save
  // has to drop the link and still report success for the menu on C:.
  fs::create_symlink(root + "/elsewhere/victim", root + "/r/tools.mnu");
  ASSERT_EQ(Write("TOOLS.MNU", Tools("")), maint::WriteOk);
  // symlink_status looks at the link itself. A plain exists() would follow it and answer for the
  // target instead.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root + "/r/tools.mnu")));
  EXPECT_EQ(ReadHost(root + "/elsewhere/victim"), "not a menu");
  // With the link gone from R:, the load has to find the menu on C:, although RamMenuDir is still
  // set.
  ASSERT_EQ(Load("TOOLS"), 0);
  EXPECT_EQ(menus::Path.Current().title, "Tools &DATE&");
}

TEST_F(MenuWriteTest, FailureShowsTheFileAndKeepsTheOldOne) {
  ASSERT_EQ(Write("TOOLS.MNU", Tools("")), maint::WriteOk);
  const std::string old = ReadHost(MenuPath("TOOLS.MNU"));
  ASSERT_EQ(Load("TOOLS"), 0);
  struct Case {
    const char* what;
    // spoil makes the save fail in one way, and mend undoes that. Some mends first check what can
    // only be seen while the obstacle is still in place, so those checks must come before the
    // undoing.
    std::function<bool()> spoil;  // false: this case cannot be made here
    std::function<void()> mend;
    // An empty reason leaves the system's wording open: only the text up to the file name and
    // colon is then asked for.
    std::string reason = "Permission denied";  // the system's words after the name
  };
  fs::create_directories(root + "/elsewhere");
  const std::string victim = root + "/elsewhere/victim";
  // Shared by the two halves of the disk-full case, which capture it by reference: spoil stores
  // the old limit here and mend puts it back.
  rlimit sizeLimit{};
  Case cases[] = {
      {"read-only directory",
       [&] {
         // Creating or renaming a file needs write permission on its directory, which 0555 takes
         // away. The modes must be changed before seteuid, while the process still has the right
         // to. Opening root to 0755 lets the other user pass through it to the menus.
         if (chmod((root + "/c/menus").c_str(), 0555) != 0) return false;
         // Root ignores modes: then the save runs as another user.
         if (geteuid() == 0) return chmod(root.c_str(), 0755) == 0 && seteuid(65534) == 0;
         return true;
       },
       [&] {
         // True only if spoil switched the user, that is, the real user is still root. Switching
         // back comes first, because the chmod calls below need root's rights over the
         // directories.
         if (geteuid() != 0 && getuid() == 0) {
           EXPECT_EQ(seteuid(0), 0);
         }
         chmod((root + "/c/menus").c_str(), 0755);
         chmod(root.c_str(), 0700);
       }},
      // A read-only file, as DOS keeps one: its directory would let it be replaced.
      {"read-only file",
       [&] { return chmod(MenuPath("TOOLS.MNU").c_str(), 0444) == 0; },
       [&] {
         // The refused save must leave the file read-only. This is checked before the next line
         // makes it writable again.
         EXPECT_EQ(fs::status(MenuPath("TOOLS.MNU")).permissions() & fs::perms::all,
                   fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         chmod(MenuPath("TOOLS.MNU").c_str(), 0644);
       }},
      {"disk full (a file size limit stands for it)",
       [&] {
         // By default, going over the file size limit kills the process with SIGXFSZ. With the
         // signal ignored, the write fails with an error the save can report.
         signal(SIGXFSZ, SIG_IGN);
         getrlimit(RLIMIT_FSIZE, &sizeLimit);
         rlimit small = sizeLimit;
         // Only the soft limit is lowered, so the process may raise it again in mend. Eight bytes
         // are fewer than the menu needs, so the save fails partway through its data.
         small.rlim_cur = 8;
         return setrlimit(RLIMIT_FSIZE, &small) == 0;
       },
       [&] {
         setrlimit(RLIMIT_FSIZE, &sizeLimit);
         signal(SIGXFSZ, SIG_DFL);
       },
       ""},
      {"planted link",
       [&] {
         // The link leads to a file that reads as the menu did: only the link differs.
         WriteHost(victim, old);
         // The real menu is set aside as "kept" so that mend can bring it back. Since victim has
         // the same bytes, comparing contents would find no change, and the save has to notice the
         // link itself.
         fs::rename(MenuPath("TOOLS.MNU"), root + "/c/menus/kept");
         fs::create_symlink(victim, MenuPath("TOOLS.MNU"));
         return true;
       },
       [&] {
         EXPECT_EQ(ReadHost(victim), old);
         EXPECT_TRUE(fs::is_symlink(MenuPath("TOOLS.MNU")));
         // Removes the link and not its target. "kept" then takes its old name again, which the
         // check for leftover files below depends on.
         fs::remove(MenuPath("TOOLS.MNU"));
         fs::rename(root + "/c/menus/kept", MenuPath("TOOLS.MNU"));
       }},
  };
  for (const auto& c : cases) {
    // A case that cannot be set up on this system is reported and passed over, and its mend is not
    // run.
    if (!c.spoil()) {
      std::printf("skipped: %s\n", c.what);
      continue;
    }
    messages.Clear();
    // The key has to be queued before the save, which waits for it at the message. ScriptDone
    // afterwards shows that the key was used up, so the message really appeared.
    AnswerMessage();
    EXPECT_EQ(Write("TOOLS.MNU", Tools("PW")), maint::WriteFailed) << c.what;
    EXPECT_TRUE(platform::headless::ScriptDone()) << c.what;
    EXPECT_TRUE(
        SawMessage(maint::MessageCannotWrite, "Cannot write C:\\MENUS\\TOOLS.MNU: " + c.reason))
        << c.what;
    // Comes before the checks below, which need the real file under its own name and the test's
    // own user.
    c.mend();
    EXPECT_EQ(ReadHost(MenuPath("TOOLS.MNU")), old) << c.what;
    // A failed save must not disturb the menu in memory: the two entries loaded at the start are
    // still there.
    EXPECT_EQ(menus::Path.Current().count, 2) << c.what;
    for (const auto& entry : fs::directory_iterator(root + "/c/menus"))
      EXPECT_EQ(entry.path().filename(), "tools.mnu") << c.what;  // no temporary file left
  }
  // A directory that vanished: nothing is made in its place.
  fs::remove_all(root + "/c/menus");
  messages.Clear();
  AnswerMessage();
  EXPECT_EQ(Write("TOOLS.MNU", Tools("PW")), maint::WriteFailed);
  // The directory cannot be found on disk any more, so only the end of the message is compared.
  EXPECT_TRUE(SawMessage(maint::MessageCannotWrite, "TOOLS.MNU: No such file or directory"));
  EXPECT_FALSE(fs::exists(root + "/c/menus"));
}

// The name in a refusal is the one on disk, whatever case the menu was asked by.
TEST_F(MenuWriteTest, RefusalNamesTheFileAsOnDisk) {
  ASSERT_EQ(Write("TOOLS.MNU", Tools("")), maint::WriteOk);
  ASSERT_EQ(chmod(MenuPath("TOOLS.MNU").c_str(), 0444), 0);
  AnswerMessage();
  EXPECT_EQ(Write("Tools.MNU", Tools("")), maint::WriteFailed);
  EXPECT_TRUE(SawMessage(maint::MessageCannotWrite,
                         "Cannot write C:\\MENUS\\TOOLS.MNU: Permission denied"));
  chmod(MenuPath("TOOLS.MNU").c_str(), 0644);
}

// A keys file that is there but no keys file: said as a damaged menu is, and never
// replaced, neither by the empty file a missing one gets nor by a save of the keys.
TEST_F(MenuWriteTest, DamagedKeysFileIsReportedAndKept) {
  std::string junk;
  uint32_t seed = 12345;
  // A fixed seed gives the same bytes on every run. The unsigned arithmetic wraps around by
  // definition, and the top byte is taken because the low bits of such a generator repeat quickly.
  // The first two bytes are then set by hand, so that the file is invalid by construction and not
  // by luck.
  for (int i = 0; i < 4096; ++i) {
    seed = seed * 1103515245u + 12345u;
    junk += static_cast<char>(seed >> 24);
  }
  junk[0] = '\xFF';  // a first record longer than the file
  junk[1] = '\x7F';
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"random bytes", [&] { WriteHost(MenuPath("QUADRANT.KYS"), junk); }},
      {"too large to read", [&] {
         WriteHost(MenuPath("QUADRANT.KYS"), junk);
         // One byte past the limit, the smallest size that has to be refused as too large.
         fs::resize_file(MenuPath("QUADRANT.KYS"), menus::MaxMenuFileBytes + 1);
       }},
  };
  for (const auto& c : cases) {
    c.make();
    const std::string before = ReadHost(MenuPath("QUADRANT.KYS"));
    // Clears the mark of an earlier load, so that LoadKeys goes to the disk again for each case.
    menus::KeysLoaded = false;
    messages.Clear();
    AnswerMessage();
    // The result 2 stands for a file that is there but cannot be used; the mended file at the end
    // gives 0.
    EXPECT_EQ(menus::LoadKeys(), 2) << c.what;
    EXPECT_TRUE(
        SawMessage(407, "Programmable keys (QUADRANT.KYS) in C:\\MENUS\\ is invalid, ignoring it"))
        << c.what;
    // 901 is the message for a missing keys file, which goes with making an empty one. Seeing it
    // here would mean the damaged file had been taken for a missing one.
    EXPECT_FALSE(SawMessage(901, "")) << c.what;
    Menu keys;
    keys.left = {"", KeyLabel(1)};
    keys.right = {"", "\xF9\xF9\x01x\xF9"};
    AnswerMessage();
    EXPECT_EQ(Write("QUADRANT.KYS", keys), maint::WriteFailed) << c.what;
    EXPECT_TRUE(SawMessage(maint::MessageCannotWrite,
                           "Cannot write C:\\MENUS\\QUADRANT.KYS: the file there is invalid"))
        << c.what;
    EXPECT_TRUE(platform::headless::ScriptDone()) << c.what;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both contents on a mismatch,
    // thousands of unreadable bytes.
    EXPECT_TRUE(ReadHost(MenuPath("QUADRANT.KYS")) == before) << c.what;
  }
  // Mended on disk, the next load reads it and saves work again.
  WriteHost(MenuPath("QUADRANT.KYS"), "");
  // An empty keys file is valid and simply has no slots, so the load returns 0 and lifts the
  // refusal to save.
  menus::KeysLoaded = false;
  EXPECT_EQ(menus::LoadKeys(), 0);
  Menu keys;
  keys.left = {"", KeyLabel(1)};
  keys.right = {"", "\xF9\xF9\x01x\xF9"};
  EXPECT_EQ(Write("QUADRANT.KYS", keys), maint::WriteOk);
}

// What counts is the contents and whether the file exists: the same bytes written again are no
// conflict, while one changed bit at the same size is. A file that appears or disappears after the
// load is a conflict too, but one missing both times is not.
TEST_F(MenuWriteTest, FileChangedSinceItWasReadIsNotOverwritten) {
  struct Case {
    const char* what;
    bool existed;                          // the file when the menu was read
    std::function<void()> otherSession;   // what happened on disk since
    int expected;
  };
  const std::string theirs = JoinRecord("0Theirs");
  Case cases[] = {
      {"changed", true, [&] { WriteHost(MenuPath("TOOLS.MNU"), theirs); }, maint::WriteConflict},
      {"same size, other bytes", true,
       [&] {
         std::string bytes = ReadHost(MenuPath("TOOLS.MNU"));
         // Flipping the lowest bit gives a different last byte whatever it was, and leaves the
         // size alone.
         bytes.back() ^= 1;
         WriteHost(MenuPath("TOOLS.MNU"), bytes);
       },
       maint::WriteConflict},
      {"deleted", true, [&] { fs::remove(MenuPath("TOOLS.MNU")); }, maint::WriteConflict},
      {"created", false, [&] { WriteHost(MenuPath("TOOLS.MNU"), theirs); }, maint::WriteConflict},
      {"rewritten with the same bytes", true,
       [&] { WriteHost(MenuPath("TOOLS.MNU"), ReadHost(MenuPath("TOOLS.MNU"))); }, maint::WriteOk},
      {"still missing", false, [] {}, maint::WriteOk},
  };
  for (const auto& c : cases) {
    // Each case starts without the file; removing one that is not there is no error. With nullptr
    // for the stamp, the save that follows has nothing to compare with.
    fs::remove(MenuPath("TOOLS.MNU"));
    if (c.existed) {
      ASSERT_EQ(maint::SaveMenuBytes("TOOLS.MNU", JoinRecord("1Mine"), nullptr), 0);
    }
    // The load is what records the state of the file, a missing one included, so it must come
    // before otherSession.
    ASSERT_EQ(Load("TOOLS"), c.existed ? 0 : -1) << c.what;
    c.otherSession();
    // Taken after the other session's change, because a conflict must leave exactly that state: a
    // deleted file stays deleted and a changed one keeps its new bytes.
    const bool there = fs::exists(MenuPath("TOOLS.MNU"));
    const std::string before = there ? ReadHost(MenuPath("TOOLS.MNU")) : "";
    messages.Clear();
    // The key is queued only where a message is due; left unused in the other cases, it would make
    // ScriptDone fail.
    if (c.expected == maint::WriteConflict) AnswerMessage();
    EXPECT_EQ(Write("TOOLS.MNU", Tools("")), c.expected) << c.what;
    EXPECT_TRUE(platform::headless::ScriptDone()) << c.what;
    if (c.expected == maint::WriteConflict) {
      EXPECT_TRUE(SawMessage(maint::MessageChangedOnDisk,
                             "Changed on disk, reading it again: C:\\MENUS\\TOOLS.MNU"))
          << c.what;
      EXPECT_EQ(fs::exists(MenuPath("TOOLS.MNU")), there) << c.what;
      if (there) {
        EXPECT_EQ(ReadHost(MenuPath("TOOLS.MNU")), before) << c.what;
      }
    } else {
      EXPECT_EQ(ReadHost(MenuPath("TOOLS.MNU")),
                maint::MenuFileBytes("TOOLS.MNU", Tools("").Table()))
          << c.what;
      // The stamp is the new file's: the next save of this session goes through.
      EXPECT_EQ(Write("TOOLS.MNU", Tools("PW")), maint::WriteOk) << c.what;
    }
  }
}

TEST_F(MenuWriteTest, KeysFileIsCheckedAgainstItsOwnLoad) {
  Menu keys;
  keys.left = {"", KeyLabel(1)};
  keys.right = {"", "\xF9\xF9\x01x\xF9"};
  // The keys file is looked up first and TOOLS second. If both shared one stamp, the later load
  // would replace the first, and the save below would be compared with the wrong file.
  ASSERT_EQ(Load(menus::KeysFileName), -1);
  ASSERT_EQ(Load("TOOLS"), -1);  // the menu's stamp is another file's
  WriteHost(MenuPath("QUADRANT.KYS"), JoinRecord(KeyLabel(2) + "\xF9\xF9\xF9\x01y\xF9"));
  AnswerMessage();
  EXPECT_EQ(Write("QUADRANT.KYS", keys), maint::WriteConflict);
  // Reading the other session's keys file renews its stamp, so the same save that was refused now
  // goes through.
  ASSERT_EQ(Load(menus::KeysFileName), 0);
  EXPECT_EQ(Write("QUADRANT.KYS", keys), maint::WriteOk);
  EXPECT_EQ(ReadHost(MenuPath("QUADRANT.KYS")), JoinRecord(KeyLabel(1) + "\xF9\xF9\xF9\x01x\xF9"));
}

TEST_F(MenuWriteTest, ConflictBringsTheRamCopyUpToDateForTheReload) {
  settings::RamMenuDir = "R:\\";
  settings::RamCopy = -1;
  ASSERT_EQ(maint::SaveMenuBytes("TOOLS.MNU", JoinRecord("1Mine"), nullptr), 0);
  ASSERT_EQ(Load("TOOLS"), 0);  // makes the copy
  ASSERT_EQ(ReadHost(root + "/r/tools.mnu"), JoinRecord("1Mine"));
  ASSERT_EQ(Load("TOOLS"), 0);  // and reads it
  // Only the file on C: changes; the copy on R: still holds "1Mine". If the conflict left that
  // copy alone, the reload below would show "Mine" again, and the save after it would be refused
  // once more.
  WriteHost(MenuPath("TOOLS.MNU"), JoinRecord("0Theirs"));  // another session, another copy
  AnswerMessage();
  EXPECT_EQ(Write("TOOLS.MNU", Tools("")), maint::WriteConflict);
  ASSERT_EQ(Load("TOOLS"), 0);
  EXPECT_EQ(menus::Path.Current().title, "Theirs");
  EXPECT_EQ(Write("TOOLS.MNU", Tools("")), maint::WriteOk);
  // The save that succeeds brings both places to the same bytes.
  EXPECT_EQ(ReadHost(root + "/r/tools.mnu"), ReadHost(MenuPath("TOOLS.MNU")));
}

}  // namespace

namespace {

// What the picker was last called with. FakePicker is a plain function without state of its own,
// so its answer and this record go through globals.
struct PickerCall {
  std::string pattern, title;
  bool menuMode = false;
};
PickerCall LastPick;
std::string PickAnswer;  // "" = the user leaves the list

void FakePicker(std::string& result, const std::string& pattern, bool menuMode, int& status,
                const std::string& title) {
  LastPick = {pattern, title, menuMode};
  result = PickAnswer;
  // Leaving the list gives an empty result and status -1. ChooseMenu must go by the status, as the
  // tests expect the caller's name to be unchanged then.
  status = PickAnswer.empty() ? -1 : 0;
}

class ChooseMenuTest : public MenuWriteTest {
 protected:
  void SetUp() override {
    MenuWriteTest::SetUp();
    // The hook is global. Without a picker, a pattern that has matches is refused, and the first
    // test below relies on that; TearDown clears it again after a test that sets it.
    common::FilePicker = nullptr;
    WriteHost(MenuPath("TOOLS.MNU"), JoinRecord("0Tools"));
    WriteHost(MenuPath("TEXT.MNU"), JoinRecord("0Text"));
    menus::Path.Push("MAIN", 1, "");
  }
  void TearDown() override { common::FilePicker = nullptr; }
  int Choose(std::string& name) {
    int result = 99;
    maint::ChooseMenu(name, result);
    return result;
  }
};

// The cases also fix the order of the checks: an empty name is accepted even at level 10, where
// any other name is refused, and "Q*" reports no matches before the lack of a picker matters.
// Level 9 is the last from which a menu can be chosen.
TEST_F(ChooseMenuTest, NamesThatAreTakenOrRefused) {
  struct Case {
    const char* what;
    std::string name;
    int level;
    int result;
    int message;  // 0: none
    std::string text;
  } cases[] = {
      {"empty", "", 10, 0, 0, ""},
      {"existing menu", "TOOLS", 1, 0, 0, ""},
      {"existing menu at level 9", "TOOLS", 9, 0, 0, ""},
      {"level 10", "TOOLS", 10, -1, 201, "Maximum number of menus reached"},
      {"pattern without a list to pick from", "T*", 1, -1, 405, "Menu T* is invalid"},
      {"pattern that matches nothing", "Q*", 1, -1, 406, "Menu Q* has no matches"},
      {"missing directory", "GONE\\X", 1, -1, 405, "Menu GONE\\X is invalid"},
      {"new menu, form left", "NEWMENU", 1, -1, 0, ""},
  };
  for (const auto& c : cases) {
    while (menus::Path.Depth() < c.level) menus::Path.Push("SUB", 1, "");
    while (menus::Path.Depth() > c.level) menus::Path.Pop();
    messages.Clear();
    if (c.message) AnswerMessage();
    if (c.name == "NEWMENU") {  // Esc leaves the form, N declines to save the new menu
      // Both keys must be waiting before Choose is called, in this order, since the form and the
      // question after it read them from the queue.
      platform::headless::PushKey(common::KeyEsc);
      platform::headless::PushKeys("N");
    }
    std::string name = c.name;
    EXPECT_EQ(Choose(name), c.result) << c.what;
    // No outcome here may alter the name, neither a refusal nor an accepted one.
    EXPECT_EQ(name, c.name) << c.what;
    EXPECT_TRUE(platform::headless::ScriptDone()) << c.what;
    if (c.message) {
      EXPECT_TRUE(SawMessage(c.message, c.text)) << c.what;
    }
  }
  EXPECT_FALSE(fs::exists(MenuPath("NEWMENU.MNU")));
}

TEST_F(ChooseMenuTest, PatternOpensThePickerInMenuMode) {
  common::FilePicker = FakePicker;
  for (const std::string answer : {"TOOLS", ""}) {
    PickAnswer = answer;
    std::string name = "T*";
    EXPECT_EQ(Choose(name), answer.empty() ? -1 : 0) << answer;
    EXPECT_EQ(name, answer.empty() ? "T*" : answer);
    // The picker gets the full DOS pattern: the menu directory "C:\MENUS\", the "T*" that was
    // typed and the extension ".MNU".
    EXPECT_EQ(LastPick.pattern, "C:\\MENUS\\T*.MNU");
    EXPECT_EQ(LastPick.title, "Choose Menu:");
    EXPECT_TRUE(LastPick.menuMode);
  }
}

TEST_F(ChooseMenuTest, NewMenuIsNotWrittenOverOneMadeMeanwhile) {
  // What ChooseMenu writes for a new menu: the header alone, refused when the file
  // has appeared since the name was looked up.
  menus::FileStamp none = menus::StampOf("NEWMENU.MNU", false, "");
  const std::string header = maint::MenuFileBytes("NEWMENU.MNU", HeaderOnly("New", 1));
  EXPECT_EQ(header, JoinRecord("1New"));
  EXPECT_EQ(maint::SaveMenuBytes("NEWMENU.MNU", header, &none), maint::WriteOk);
  EXPECT_EQ(ReadHost(MenuPath("NEWMENU.MNU")), header);
  // The same "not there" stamp is built afresh, since the save above was given a pointer to the
  // old one. Now the file exists, so the second save must be refused and leave the first header in
  // place.
  none = menus::StampOf("NEWMENU.MNU", false, "");
  AnswerMessage();
  EXPECT_EQ(maint::SaveMenuBytes("NEWMENU.MNU", JoinRecord("2Mine"), &none), maint::WriteConflict);
  EXPECT_EQ(ReadHost(MenuPath("NEWMENU.MNU")), header);
}

}  // namespace

namespace {

TEST_F(MenuWriteTest, KeysFileMadeByTheFirstLoadIsNoConflict) {
  AnswerMessage();  // 901: no keys file yet, an empty one is made
  menus::LoadKeys();
  ASSERT_TRUE(SawMessage(901, "QUADRANT.KYS"));
  ASSERT_EQ(ReadHost(MenuPath("QUADRANT.KYS")), "");
  Menu keys;
  keys.left = {"", KeyLabel(1)};
  keys.right = {"", "\xF9\xF9\x01x\xF9"};
  // The load met a missing file but left an empty one behind. The save passes only if the stamp
  // describes that empty file and not the earlier absence.
  EXPECT_EQ(Write("QUADRANT.KYS", keys), maint::WriteOk);
  EXPECT_TRUE(platform::headless::ScriptDone());
}

}  // namespace
