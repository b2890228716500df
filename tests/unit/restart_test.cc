// The restart file: its exact layout, the round trip, damaged files, and the ways
// ExitProgram ends.
#include "exec/restart.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/keycodes.h"
#include "common/text.h"
#include "dialogs/password.h"
#include "dialogs/prompt.h"
#include "dialogs/state.h"
#include "exec/batch.h"
#include "exec/substitute.h"
#include "exec/state.h"
#include "menus/keys.h"
#include "menus/menufile.h"
#include "menus/state.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"
#include "startup/dirs.h"
#include "startup/setup.h"
#include "support/envvar.h"
#include "support/state.h"
#include "support/tempdrive.h"

namespace {

namespace fs = std::filesystem;
namespace hl = platform::headless;
using testsupport::ReadHost;

// Two upper-case digits per byte, high half first: 0xFE gives "FE". The unsigned type keeps bytes
// above 0x7F from becoming negative indexes.
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

void ClearState() {
  menus::Path.SetKeysShown(false);
  menus::Path.SetKeysSelection(1);
  dialogs::EntryHistory.clear();
  for (auto& v : exec::Variables) v.clear();
  testsupport::ClearMenuPath();
}

class RestartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::Enable();
    drive.Map('C', "c");
    ASSERT_EQ(platform::SelectDrive('C'), 0);
    settings::BatchDir = "C:\\";
    settings::TempBase = "QUADRANX";
    screen::InitWindows();
    screen::OpenWindow(screen::MenuWindow, 7,
                       {.border = screen::DoubleBorder, .saveUnder = screen::NoSaveUnder});
    exec::BatchToRun.clear();
    platform::HeadlessProcessCalls().clear();
    ClearState();
  }
  std::string RestartFile() const { return root + "/c/quadranx.rst"; }
  std::string BatchFile() const { return root + "/c/quadranx.bat"; }

  // Runs ExitProgram; the status it ended with.
  int Exit(const std::string& message, bool writeRestart, bool writeEmptyBatch) {
    try {
      exec::ExitProgram(message, {.writeRestart = writeRestart,
                                  .emptyBatch = writeEmptyBatch,
                                  .clearScreen = true});
    } catch (const hl::ProcessEnded& e) {
      return e.status;
    }
    return -99;
  }

  // Must stay declared before root, which is initialised from it; members initialise in
  // declaration order.
  testsupport::TempDrive drive{"restart_test"};
  const std::string root = drive.Root();
};

TEST_F(RestartTest, LayoutLineByLine) {
  menus::Path.SetKeysShown(true);
  menus::Path.SetKeysSelection(5);
  dialogs::EntryHistory = std::string(250, 'h') +
                          "\xFE"
                          "tail";
  exec::Variables[0] = "zero, \"quoted\"";
  exec::Variables[9] = "nine";
  menus::Path.Push("Main", 3, "");
  menus::Path.Push("SUB", 12, "SECRET");
  // Variables 1..8 are empty lines.
  std::string want =
      "-1,5\r\n" + std::string(250, 'h') + "\r\n\xFEtail\r\n" + "zero, \"quoted\"\r\n";
  for (int i = 1; i <= 8; ++i) want += "\r\n";
  want += "nine\r\n\"Main\",3,\"\"\r\n\"SUB\",12,\"" +
          Hex(dialogs::Scramble(dialogs::MenuKey, "SECRET")) + "\"\r\n";
  EXPECT_EQ(exec::RestartFileText(), want);
}

TEST_F(RestartTest, HistoryOfExactly250LeavesLineThreeEmpty) {
  dialogs::EntryHistory = std::string(250, 'x');
  std::string text = exec::RestartFileText();
  // 5 bytes for "0,1" and its line end, 252 for the 250 characters and theirs, 2 for the empty
  // third line. It is written even when empty because the variables are found by line position.
  EXPECT_EQ(text.substr(0, 5 + 252 + 2), "0,1\r\n" + std::string(250, 'x') + "\r\n\r\n");
}

TEST_F(RestartTest, RoundTrip) {
  menus::Path.SetKeysShown(true);
  menus::Path.SetKeysSelection(26);
  dialogs::EntryHistory = std::string(300, 'a') +
                          "\xFE"
                          "b,\"c\"";
  for (int i = 0; i <= 9; ++i) exec::Variables[i] = "v" + std::to_string(i) + ",\" \xAF";
  for (int i = 1; i <= 10; ++i) {
    // Passwords whose scrambled form holds quotes, commas and line ends.
    menus::Path.Push("M" + std::to_string(i), i * 9,
                     std::string("P\r\n\",") + static_cast<char>('A' + i));
  }
  const std::string text = exec::RestartFileText();
  const auto shown = menus::Path.KeysShown();
  std::string names[11], passwords[11];
  int selections[11];
  for (int i = 1; i <= 10; ++i) {
    names[i] = menus::Path.Name(i);
    passwords[i] = menus::Path.Password(i);
    selections[i] = menus::Path.Selection(i);
  }
  const std::string history = dialogs::EntryHistory;
  std::string variables[10];
  for (int i = 0; i <= 9; ++i) variables[i] = exec::Variables[i];

  ClearState();
  exec::ParseRestartFile(text);
  EXPECT_EQ(menus::Path.KeysShown(), shown);
  EXPECT_EQ(menus::Path.KeysSelection(), 26);
  EXPECT_EQ(dialogs::EntryHistory, history);
  for (int i = 0; i <= 9; ++i) EXPECT_EQ(exec::Variables[i], variables[i]) << i;
  ASSERT_EQ(menus::Path.Depth(), 10);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(menus::Path.Name(i), names[i]) << i;
    EXPECT_EQ(menus::Path.Selection(i), selections[i]) << i;
    EXPECT_EQ(menus::Path.Password(i), passwords[i]) << i;
  }
}

TEST_F(RestartTest, LineBreaksInsideValuesDoNotShiftTheLines) {
  exec::Variables[3] = "two\r\nlines";
  dialogs::EntryHistory = "a\nb";
  menus::Path.Push("MAIN", 4, "");
  const std::string text = exec::RestartFileText();
  // The plain lines keep their places (blanks stand for the breaks); the exact
  // values follow the path.
  EXPECT_NE(text.find("\r\ntwo  lines\r\n\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n\r\nVALUE3=" + Hex("two\r\nlines") +
                      "\r\nHISTORY=" + Hex("a\nb") + "\r\n"),
            std::string::npos)
      << text;
  ClearState();
  exec::ParseRestartFile(text);
  EXPECT_EQ(exec::Variables[3], "two\r\nlines");
  EXPECT_EQ(exec::Variables[4], "");
  EXPECT_EQ(dialogs::EntryHistory, "a\nb");
  ASSERT_EQ(menus::Path.Depth(), 1);
  EXPECT_EQ(menus::Path.Name(1), "MAIN");
  EXPECT_EQ(menus::Path.Selection(1), 4);
}

// A damaged text and the state expected after reading it. The level 1 fields are compared only
// when level is at least 1.
struct Damaged {
  const char* what;
  std::string text;
  bool keysShown;
  int keysSelection;
  int level;
  std::string name1;
  int selection1;
  std::string password1;
};

// Builds the 13 lines in front of the menu levels: key list, two history lines, ten variables.
// Whatever is appended starts at level 1.
std::string Head(const std::string& first = "0,1") {
  std::string head = first + "\r\n\r\n\r\n";
  for (int i = 0; i < 10; ++i) head += "\r\n";
  return head;
}

TEST_F(RestartTest, DamagedFilesAreReadSafely) {
  const std::string goodPassword = Hex(dialogs::Scramble(dialogs::MenuKey, "PW"));
  std::string eleven;
  for (int i = 1; i <= 11; ++i) eleven += "\"L" + std::to_string(i) + "\",1,\"\"\r\n";
  const Damaged cases[] = {
      {"empty", "", false, 1, 0, "", 0, ""},
      {"line 1 only", "-1,7", true, 7, 0, "", 0, ""},
      {"line 1 not numbers", Head("abc,def"), false, 1, 0, "", 0, ""},
      {"selection beyond 26", Head("-1,99"), true, 1, 0, "", 0, ""},
      {"selection negative", Head("0,-4"), false, 1, 0, "", 0, ""},
      {"flag other than -1", Head("5,3"), true, 3, 0, "", 0, ""},
      {"eleven levels", Head() + eleven, false, 1, 10, "L1", 1, ""},
      {"name without quotes", Head() + "MAIN,2,", false, 1, 1, "MAIN", 2, ""},
      {"unterminated quote", Head() + "\"MAIN,2", false, 1, 1, "MAIN,2", 1, ""},
      {"name only", Head() + "\"MAIN\"", false, 1, 1, "MAIN", 1, ""},
      {"bad hex", Head() + "\"MAIN\",2,\"XYZ1\"", false, 1, 1, "MAIN", 2, ""},
      {"odd hex", Head() + "\"MAIN\",2,\"ABC\"", false, 1, 1, "MAIN", 2, ""},
      {"good hex, lower case", Head() + "\"MAIN\",2,\"" + goodPassword + "\"", false, 1, 1, "MAIN",
       2, "PW"},
      {"huge selection", Head() + "\"MAIN\",99999999999999,\"\"", false, 1, 1, "MAIN", 99, ""},
      {"negative selection", Head() + "\"MAIN\",-3,\"\"", false, 1, 1, "MAIN", 0, ""},
      {"empty level line ends the path", Head() + "\"A\",1,\"\"\r\n\r\n\"B\",1,\"\"", false, 1, 1,
       "A", 1, ""},
      {"LF line ends", "-1,2\n\n\n\n\n\n\n\n\n\n\n\n\n\"MAIN\",5,\"\"\n", true, 2, 1, "MAIN", 5,
       ""},
      {"CR line ends", "0,2\r\r\r\r\r\r\r\r\r\r\r\r\r\"MAIN\",5,\"\"\r", false, 2, 1, "MAIN", 5,
       ""},
      {"binary bytes", Head() + std::string("\"M\0\xFF\",1,\"\"", 10), false, 1, 1,
       std::string("M\0\xFF", 3), 1, ""},
      {"huge name",
       Head() + "\"" + std::string(100000, 'N') + "\",1,\"" + std::string(100000, 'A') + "\"",
       false, 1, 1, std::string(exec::RestartNameLimit, 'N'), 1, ""},
  };
  for (const auto& c : cases) {
    ClearState();
    menus::Path.Push("", 0, "stale");  // left above level 0
    menus::Path.Pop();
    exec::ParseRestartFile(c.text);
    EXPECT_EQ(menus::Path.KeysShown(), c.keysShown) << c.what;
    EXPECT_EQ(menus::Path.KeysSelection(), c.keysSelection) << c.what;
    EXPECT_EQ(menus::Path.Depth(), c.level) << c.what;
    if (c.level >= 1) {
      EXPECT_EQ(menus::Path.Name(1), c.name1) << c.what;
      EXPECT_EQ(menus::Path.Selection(1), c.selection1) << c.what;
      EXPECT_EQ(menus::Path.Password(1), c.password1) << c.what;
    }
  }
  // Lower-case hex digits read as well.
  std::string lower = goodPassword;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  ClearState();
  exec::ParseRestartFile(Head() + "\"MAIN\",2,\"" + lower + "\"");
  EXPECT_EQ(menus::Path.Password(1), "PW");
}

// Text typed at an input prompt reaches the file through the variables and the
// history; whatever it holds, it comes back as it was and moves no other field.
TEST_F(RestartTest, TypedTextNeverChangesTheLayout) {
  std::string every;
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  const std::string typed[] = {
      "A\",9,\"",           "\"MAIN\",1,\"\"",        "\r\n\"X\",5,\"\"\r\n", "\r",
      "\n\n\n",            "SESSION=0123456789ABCDEF", "TYPED=1111111111",       "",
      "VALUE0=41\r\n\r\nHISTORY=41", every,              std::string(250, 'x') + "\r\n"};
  for (const std::string& t : typed) {
    ClearState();
    exec::SessionSecret = "FEDCBA9876543210";
    for (int i = 0; i <= 9; ++i) {
      exec::Variables[i] = i % 2 ? t : t + std::to_string(i);
      exec::VariableTyped[i] = i % 3 == 0;
    }
    dialogs::EntryHistory = common::Left(t + "\xFE" + t, dialogs::EntryHistoryLimit);
    menus::Path.Clear();
    menus::Path.Push("MAIN", 3, "");
    menus::Path.Push("SUB", 7, common::Left(t, dialogs::PasswordLength));
    const std::string history = dialogs::EntryHistory;
    const std::string text = exec::RestartFileText();
    std::ofstream(RestartFile(), std::ios::binary) << text;

    ClearState();
    ASSERT_TRUE(exec::ReadRestartFile()) << testing::PrintToString(t);  // still this session's
    for (int i = 0; i <= 9; ++i) {
      EXPECT_EQ(exec::Variables[i], i % 2 ? t : t + std::to_string(i)) << i;
      EXPECT_EQ(exec::VariableTyped[i], i % 3 == 0) << i;
    }
    EXPECT_EQ(dialogs::EntryHistory, history);
    ASSERT_EQ(menus::Path.Depth(), 2) << testing::PrintToString(t);
    EXPECT_EQ(menus::Path.Name(1), "MAIN");
    EXPECT_EQ(menus::Path.Selection(1), 3);
    EXPECT_EQ(menus::Path.Name(2), "SUB");
    EXPECT_EQ(menus::Path.Selection(2), 7);
    EXPECT_EQ(menus::Path.Password(2), common::Left(t, dialogs::PasswordLength));
  }
  exec::SessionSecret.clear();
}

TEST_F(RestartTest, ANameNoLineCanCarryEndsThePathAboveIt) {
  for (const std::string& name :
       {std::string("A\",9,\""), std::string("X\r\nY"), std::string(exec::RestartNameLimit + 1, 'N')}) {
    menus::Path.Clear();
    menus::Path.Push("MAIN", 0, "");
    menus::Path.Push(name, 0, "");
    menus::Path.Push("DEEP", 0, "");
    const std::string text = exec::RestartFileText();
    ClearState();
    exec::ParseRestartFile(text);
    ASSERT_EQ(menus::Path.Depth(), 1) << name;
    EXPECT_EQ(menus::Path.Name(1), "MAIN");
  }
}

TEST_F(RestartTest, AVariableThatLooksLikeTheSecretIsNoSecret) {
  exec::SessionSecret = "FEDCBA9876543210";
  exec::Variables[0] = "SESSION=0000000000000000";
  std::ofstream(RestartFile(), std::ios::binary) << exec::RestartFileText();
  exec::Variables[0].clear();
  EXPECT_TRUE(exec::ReadRestartFile());
  EXPECT_EQ(exec::Variables[0], "SESSION=0000000000000000");

  // And one written by another session is not taken, whatever its values say.
  exec::SessionSecret = "0000000000000000";
  std::ofstream(RestartFile(), std::ios::binary) << Head() << "\"MAIN\",1,\"\"\r\n";
  EXPECT_FALSE(exec::ReadRestartFile());
  std::ofstream(RestartFile(), std::ios::binary)
      << "0,1\r\n\r\n\r\nSESSION=0000000000000000\r\n";
  EXPECT_FALSE(exec::ReadRestartFile());
  exec::SessionSecret.clear();
}

TEST_F(RestartTest, HugeValuesAreCut) {
  std::string text = "0,1\r\n" + std::string(100000, 'h') + "\r\n" + std::string(100000, 'i') +
                     "\r\n" + std::string(100000, 'v') + "\r\n";
  exec::ParseRestartFile(text);
  EXPECT_EQ(dialogs::EntryHistory, std::string(dialogs::EntryHistoryLimit, 'h'));
  EXPECT_EQ(exec::Variables[0], std::string(exec::RestartValueLimit, 'v'));
}

TEST_F(RestartTest, ReadingDeletesTheFileAndAMissingFileChangesNothing) {
  menus::Path.Push("", 0, "");
  menus::Path.Push("KEEP", 0, "");
  exec::ReadRestartFile();
  EXPECT_EQ(menus::Path.Depth(), 2);
  EXPECT_EQ(menus::Path.Name(2), "KEEP");

  std::ofstream(RestartFile(), std::ios::binary)
      << Head() << "\"MAIN\",3,\"\"\r\n\"SUB\",7,\"\"\r\n";
  exec::ReadRestartFile();
  EXPECT_EQ(menus::Path.Depth(), 2);
  EXPECT_EQ(menus::Path.Name(2), "SUB");
  EXPECT_EQ(menus::Path.Selection(2), 7);
  EXPECT_FALSE(fs::exists(RestartFile()));
}

TEST_F(RestartTest, WrittenFileIsPrivateAndReadsBack) {
  umask(022);
  menus::Path.Push("MAIN", 2, "");
  ASSERT_TRUE(exec::WriteRestartFile());
  struct stat st {};
  ASSERT_EQ(stat(RestartFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadHost(RestartFile()), exec::RestartFileText());
}

TEST_F(RestartTest, SymbolicLinkAtTheRestartFileIsReported) {
  const std::string victim = root + "/victim";
  std::ofstream(victim) << "keep";
  ASSERT_EQ(symlink(victim.c_str(), RestartFile().c_str()), 0);
  bool sawMessage = false;
  // Queued ahead of Enter, so the screen is searched while the message is still up and before the
  // key dismisses it.
  hl::PushCall([&] {
    sawMessage =
        hl::ScreenText().find("Could not write file C:\\QUADRANX.RST") != std::string::npos &&
        hl::ScreenText().find("906") != std::string::npos;
  });
  hl::PushKey(common::KeyEnter);
  EXPECT_FALSE(exec::WriteRestartFile());
  EXPECT_TRUE(sawMessage);
  EXPECT_EQ(ReadHost(victim), "keep");
}

TEST_F(RestartTest, QuitEmptiesTheBatchAndEndsNormally) {
  std::ofstream(BatchFile()) << "echo left over\n";
  exec::BatchToRun = "C:\\QUADRANX.BAT";  // a run that was not taken
  // Quitting overrides the pending batch: no process starts, and the old batch file stays in place
  // but is emptied.
  EXPECT_EQ(Exit("Type 'menu' when you want to reinvoke Quadrant", false, true), 0);
  EXPECT_EQ(ReadHost(BatchFile()), "");
  EXPECT_TRUE(platform::HeadlessProcessCalls().empty());
  EXPECT_FALSE(fs::exists(RestartFile()));
  ASSERT_EQ(hl::PrintedLines().size(), 1u);
  EXPECT_EQ(hl::PrintedLines()[0], "Type 'menu' when you want to reinvoke Quadrant");
}

TEST_F(RestartTest, EmptyBatchOverASymbolicLinkIsReported) {
  const std::string victim = root + "/victim";
  std::ofstream(victim) << "keep";
  ASSERT_EQ(symlink(victim.c_str(), BatchFile().c_str()), 0);
  // Answers the error message. ScriptDone then shows that the key was used, so a message did wait;
  // the status is still 0.
  hl::PushKey(common::KeyEnter);
  EXPECT_EQ(Exit("", false, true), 0);
  EXPECT_TRUE(hl::ScriptDone());
  EXPECT_EQ(ReadHost(victim), "keep");
}

TEST_F(RestartTest, NoBatchWhereNoneCanBeCreatedIsNoNews) {
  // With no such directory there can be no old batch to empty, so the failure is passed over
  // silently.
  settings::BatchDir = "C:\\GONE\\";
  EXPECT_EQ(Exit("", false, true), 0);  // no message waits for a key
  EXPECT_TRUE(hl::ScriptDone());
}

// A start takes the session handed on only on a re-entry, and only when both its
// tag and its secret are hexadecimal digits of the right count.
TEST_F(RestartTest, TheSessionHandedOnIsTakenOnlyWhenSound) {
  testsupport::EnvVar comspec("COMSPEC", "/bin/sh");
  const std::string tag = "0123456789ab", secret = "0123456789abcdef";
  const struct {
    std::string handed;
    bool reentry, taken;
  } cases[] = {
      {tag + "." + secret, true, true},
      {tag + "." + secret, false, false},
      {"0123456789ag." + secret, true, false},
      {tag + ".0123456789abcdeg", true, false},
      {tag + "." + secret + "0", true, false},
  };
  for (const auto& c : cases) {
    testsupport::EnvVar session(exec::SessionVariable, c.handed);
    exec::StartSession(c.reentry);
    EXPECT_EQ(exec::SessionValue() == common::UCase(c.handed), c.taken) << c.handed;
    EXPECT_EQ(exec::SessionTag.size(), 12u) << c.handed;
  }
  // The other tests run without a session.
  exec::SessionTag.clear();
  exec::SessionSecret.clear();
  exec::SessionDir.clear();
}

TEST_F(RestartTest, ExitModeHandsOverToTheProcessor) {
  testsupport::EnvVar comspec("COMSPEC", "/bin/sh");
  std::ofstream(BatchFile()) << "true\n";
  exec::BatchToRun = "C:\\QUADRANX.BAT";
  menus::Path.Push("MAIN", 0, "");
  EXPECT_EQ(Exit("", true, false), 0);
  ASSERT_EQ(platform::HeadlessProcessCalls().size(), 1u);
  EXPECT_TRUE(platform::HeadlessProcessCalls()[0].replacing);
  EXPECT_EQ(platform::HeadlessProcessCalls()[0].argv,
            (std::vector<std::string>{"/bin/sh", BatchFile()}));
  EXPECT_EQ(ReadHost(BatchFile()), "true\n");
  EXPECT_TRUE(fs::exists(RestartFile()));
}

}  // namespace
