// A selection's batch commands sent to a text file and received from one.
#include "maint/sendrecv.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/keycodes.h"
#include "exec/batch.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "settings/setup.h"
#include "support/state.h"
#include "support/tempdrive.h"

namespace {

namespace fs = std::filesystem;
using exec::Dialect;
using testsupport::ReadHost;
using testsupport::WriteHost;

// The test compares whole strings, so these two must match the questions of ReceiveCommandsText
// character for character.
const std::string Truncate = "Maximum number of commands reached - truncate";
const std::string TooLarge = "Command line too large - turncate";

// Commands in a selection are parted by the byte FE, and each becomes one line with the dialect's
// line end. The literals are split after \xFE because a hex escape takes in all hex digits that
// follow it, so a "b" written right behind would become part of the number.
TEST(CommandsText, OneHostLinePerCommand) {
  struct Case {
    std::string commands;
    Dialect dialect;
    std::string text;
  } cases[] = {
      {"a\xFE" "b\xFE", Dialect::Dos, "a\r\nb\r\n"},  // an empty last line is not written
      {"a\xFE" "b\xFE", Dialect::Sh, "a\nb\n"},
      {"a\xFE\xFE" "b", Dialect::Sh, "a\n\nb\n"},       // one in the middle is
      {"", Dialect::Dos, ""},
      {"\xFE\xFE", Dialect::Sh, ""},
      {"dir \x82\x94", Dialect::Dos, "dir \xC3\xA9\xC3\xB6\r\n"},  // UTF-8 in both dialects
  };
  for (const auto& c : cases)
    EXPECT_EQ(maint::CommandsText(c.commands, c.dialect), c.text) << c.commands;
}

// A list holds at most 99 commands of at most 254 characters. Text within both limits is taken
// without a question; beyond them the callback decides between cutting and keeping the old list.
// Blanks at a line's end go, so "two  " becomes "two", while an empty line in the middle stays as
// an empty command.
TEST(ReceiveCommandsText, LinesLimitsAndQuestions) {
  std::string lines150;
  for (int i = 1; i <= 150; ++i) lines150 += "echo " + std::to_string(i) + "\r\n";
  std::string kept99;
  // The separator stands between commands and not after the last, so the expected text starts
  // "echo 1", FE, "echo 2" and ends with "echo 99".
  for (int i = 1; i <= 99; ++i) kept99 += (i > 1 ? "\xFE" : "") + ("echo " + std::to_string(i));
  // With Y the 300 characters are cut to the first 254 and the line after them is still received.
  const std::string x300(300, 'x');
  struct Case {
    const char* what;
    std::string text;
    std::string answers;  // one per question, in order
    bool taken;
    // Each case starts from the list "old", so "old" here means that a refusal left the caller's
    // commands untouched.
    std::string commands;
    // An empty list means that no question may be asked.
    std::vector<std::string> questions;
  } cases[] = {
      {"CR LF", "one\r\ntwo  \r\n\r\nfour\r\n", "", true, "one\xFEtwo\xFE\xFE" "four", {}},
      {"LF", "one\ntwo\n", "", true, "one\xFEtwo", {}},
      {"lone CR, no end on the last line", "one\rtwo\r\nthree", "", true, "one\xFEtwo\xFEthree", {}},
      {"UTF-8 and bytes that are not", "\xC3\xA9t\xC3\xA9 \x82\xFF\n", "", true, "\x82t\x82 \x82\xFF", {}},
      {"marks that would split a selection", "a\xE2\x96\xA0" "b\xF9" "c\xAF\xE2\x99\xAA" "d\n", "",
       true, "abcd", {}},
      {"empty file", "", "", true, "", {}},
      {"150 lines, Y", lines150, "Y", true, kept99, {Truncate}},
      {"150 lines, N", lines150, "N", false, "old", {Truncate}},
      {"long line, Y", x300 + "\nnext\n", "Y", true, std::string(254, 'x') + "\xFEnext", {TooLarge}},
      {"long line, N", "first\n" + x300 + "\n", "N", false, "old", {TooLarge}},
      {"254 characters and blanks", std::string(254, 'y') + "  \n", "Y", true, std::string(254, 'y'),
       {TooLarge}},
      {"exactly 254", std::string(254, 'z'), "", true, std::string(254, 'z'), {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> asked;
    std::string commands = "old";
    // The callback stands in for the user. It takes the count before adding the question, so the
    // first question has n = 0 and gets answers[0]. A question beyond the prepared answers is
    // refused, and it shows up in the comparison of asked below.
    bool taken = maint::ReceiveCommandsText(c.text, commands, [&](const std::string& q) {
      size_t n = asked.size();
      asked.push_back(q);
      return n < c.answers.size() && c.answers[n] == 'Y';
    });
    EXPECT_EQ(taken, c.taken) << c.what;
    EXPECT_EQ(commands, c.commands) << c.what;
    EXPECT_EQ(asked, c.questions) << c.what;
  }
}

// Gives each test an empty drive C: in a temporary directory. Screen, key queue and settings are
// global, so a test pushes all its keys first and then makes the call that reads them.
class SendReceiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetScreen();
    drive.Map('C', "c");
    fs::create_directories(root + "/c");
    // A fatal failure in SetUp keeps the test body from running, so no test works on a drive that
    // was not selected.
    ASSERT_EQ(platform::SelectDrive('C'), 0);
    // The prompt offers a default name built from this setting, so a value left by another test
    // would change what the typed name meets.
    settings::CommandsDir = "";
  }
  // Queues the keys without delivering them; they are read once SendReceiveCommands runs.
  void Type(const std::string& text) {
    platform::headless::PushKeys(text);
    platform::headless::PushKey(common::KeyEnter);
  }
  // Must stay above root: members are initialised in the order of declaration, and root is read
  // from drive.
  testsupport::TempDrive drive{"sendrecv_test"};
  const std::string root = drive.Root();
};

TEST_F(SendReceiveTest, SendWritesTheCommandsAsText) {
  std::string commands = "echo one\xFE" "echo two\xFE";
  Type("c:\\out.bat");
  // In these tests 19 sends the commands to the file and 18 receives them from one.
  maint::SendReceiveCommands(commands, 19);
  EXPECT_TRUE(platform::headless::ScriptDone());
  // The expected text is built for the active dialect, so the test holds with either line end.
  EXPECT_EQ(ReadHost(root + "/c/out.bat"), maint::CommandsText(commands, exec::ActiveDialect()));
  EXPECT_EQ(commands, "echo one\xFE" "echo two\xFE");
  // An existing file is replaced only after the question.
  Type("C:\\OUT.BAT");
  // Had no question come up, this key would stay in the queue and ScriptDone would report it.
  platform::headless::PushKeys("y");
  std::string other = "other";
  maint::SendReceiveCommands(other, 19);
  EXPECT_TRUE(platform::headless::ScriptDone());
  EXPECT_EQ(ReadHost(root + "/c/out.bat"), maint::CommandsText("other", exec::ActiveDialect()));
}

TEST_F(SendReceiveTest, SendLeavesAReadOnlyFileAlone) {
  WriteHost(root + "/c/keep.bat", "mine\n");
  // Without a further option the call replaces the whole set of permissions, which takes the
  // owner's write permission away.
  fs::permissions(root + "/c/keep.bat", fs::perms::owner_read | fs::perms::group_read);
  std::string shown;
  std::string commands = "echo one";
  Type("c:\\keep.bat");
  platform::headless::PushKeys("y");  // overwrite it
  // The call has its place in the key queue: it runs after the "y" and before the blank, while the
  // message is still on the screen. Afterwards the message is gone.
  platform::headless::PushCall([&] { shown = platform::headless::ScreenText(); });
  platform::headless::PushKeys(" ");  // the message
  maint::SendReceiveCommands(commands, 19);
  EXPECT_TRUE(platform::headless::ScriptDone());
  EXPECT_NE(shown.find("Cannot write C:\\KEEP.BAT"), std::string::npos) << shown;
  EXPECT_EQ(ReadHost(root + "/c/keep.bat"), "mine\n");
  // Agreeing to overwrite must not lift the write protection either.
  EXPECT_EQ(fs::status(root + "/c/keep.bat").permissions() & fs::perms::owner_write,
            fs::perms::none);
}

TEST_F(SendReceiveTest, ReceiveReplacesTheCommandsOnlyWhenAllowed) {
  WriteHost(root + "/c/in.txt", "cd \\\r\ndir\r\n");
  struct Case {
    const char* what;
    std::string before;
    // Empty where the list was empty before: with nothing to lose there is no question, and a key
    // pushed here would be left over.
    std::string keys;  // after the file name
    std::string after;
  } cases[] = {
      {"no commands yet", "", "", "cd \\\xFE" "dir"},
      {"overwrite, Y", "old", "y", "cd \\\xFE" "dir"},
      {"overwrite, N", "old", "n", "old"},
  };
  for (const auto& c : cases) {
    std::string commands = c.before;
    Type("c:\\in.txt");
    platform::headless::PushKeys(c.keys);
    maint::SendReceiveCommands(commands, 18);
    EXPECT_TRUE(platform::headless::ScriptDone()) << c.what;
    EXPECT_EQ(commands, c.after) << c.what;
  }
  // Esc at the prompt, and a name that names no file, change nothing.
  std::string commands = "old";
  // The first call ends at this Esc. The second gets a name without a file and needs one more Esc
  // to end; the shared queue shows at the end that both were read.
  platform::headless::PushKey(common::KeyEsc);
  maint::SendReceiveCommands(commands, 18);
  Type("c:\\none.txt");
  platform::headless::PushKey(common::KeyEsc);
  maint::SendReceiveCommands(commands, 18);
  EXPECT_TRUE(platform::headless::ScriptDone());
  EXPECT_EQ(commands, "old");
}

TEST_F(SendReceiveTest, DefaultNameIsThePatternOfTheCommandsDirectory) {
  // Set after SetUp has cleared it. The prompt is then expected to offer the directory with
  // "*.BAT" added, and not the a.bat that lies there.
  settings::CommandsDir = "C:\\";
  WriteHost(root + "/c/a.bat", "x\n");
  std::string commands = "old";
  // Starts as false, so the test also fails when the queued call is never reached.
  bool sawDefault = false;
  platform::headless::PushCall([&] {
    sawDefault = platform::headless::RowText(23).find("C:\\*.BAT") != std::string::npos;
  });
  platform::headless::PushKey(common::KeyEsc);
  maint::SendReceiveCommands(commands, 18);
  EXPECT_TRUE(sawDefault);
  EXPECT_EQ(commands, "old");
}

}  // namespace
