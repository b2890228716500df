// The command batch: batch lines, call prefixes, both dialects byte for byte, the
// shell dialect's quoting (also through a real /bin/sh), and refused files.
#include "exec/batch.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "common/cp437.h"
#include "common/keycodes.h"
#include "common/markers.h"
#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "files/fileutil.h"
#include "exec/restart.h"
#include "exec/substitute.h"
#include "exec/state.h"
#include "menus/keys.h"
#include "menus/menufile.h"
#include "menus/state.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "screen/keyboard.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"
#include "startup/dirs.h"
#include "startup/main.h"
#include "startup/setup.h"
#include "support/envvar.h"
#include "support/messages.h"
#include "support/state.h"
#include "support/tempdrive.h"

namespace {

namespace fs = std::filesystem;
namespace hl = platform::headless;
using exec::Dialect;
using testsupport::EnvVar;
using testsupport::ReadHost;

// A packed selection: initial input, prompt, mode byte + lines joined by "■", sub-menu.
std::string Packed(const std::vector<std::string>& lines, int mode = 0, const std::string& sub = "",
                   const std::string& input = "", const std::string& prompt = "") {
  // For the lines A and B in mode 1, sub-menu S, input i and prompt p this gives i, p, byte 1 with
  // A and B, and S, with a field mark between fields and a line mark between A and B.
  std::string commands;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) commands += common::LineMark;
    commands += lines[i];
  }
  const std::string f(1, common::FieldMark);
  // The mode is a raw byte, not a digit. Mode 0 is a NUL, so it has to go in through a counted
  // string, as a literal would end there.
  return input + f + prompt + f + std::string(1, static_cast<char>(mode)) + commands + f + sub;
}

// Runs packed selections on a temporary drive C: and reads back the batch file and the recorded
// process calls. The defaults are DOS 3.30, COMMAND.COM as command processor and the program in
// C:\MENUS; a test changes the setting it is about before it calls Run.
class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::Enable();
    hl::SetClock({2024, 3, 7, 4, 9, 5, 3});
    fs::create_directories(root + "/c/menus");
    drive.Map('C', "c");
    ASSERT_EQ(platform::SelectDrive('C'), 0);
    path.Set("/usr/bin:/bin");
    comspec.Set("COMMAND.COM");
    settings::DosVersion = "3.30";
    settings::ExeDir = "C:\\MENUS\\";
    settings::CallerBatch = "MENU.BAT";
    settings::BatchDir = "C:\\";
    settings::TempBase = "QUADRANX";
    settings::UserMenuDirs = "C:\\MENUS\\";
    screen::PendingKeys.clear();
    testsupport::NewRunOnMainMenu();
  }

  // Runs a selection; true when it ended the program (exit mode).
  bool Run(const std::string& packed) {
    // An exit-mode run replaces the process, which the headless platform reports by throwing
    // ProcessEnded; a shell-mode run, or one that was refused, returns normally.
    try {
      exec::RunSelection(packed);
    } catch (const hl::ProcessEnded&) {
      return true;
    }
    return false;
  }
  std::string BatchFile() const { return root + "/c/quadranx.bat"; }
  std::string Batch() const { return ReadHost(BatchFile()); }

  testsupport::TempDrive drive{"batch_test"};
  const std::string root = drive.Root();
  EnvVar path{"PATH", std::nullopt};
  EnvVar comspec{"COMSPEC", std::nullopt};
};

// ---- batch lines ----

struct LineCase {
  const char* line;
  const char* dos330;  // DOS dialect, 3.30
  const char* dos320;  // DOS dialect, 3.20
  const char* sh;
};

TEST_F(BatchTest, ProducedLinesInBothDialects) {
  // Parameters count from 0, so %1 is B.TXT and %5 is empty, and %% is one percent sign. A leading
  // ~ or a first word ending in .BAT marks a call: CALL in DOS 3.30, COMMAND /C in 3.20, no prefix
  // in the shell, where ~/ is kept because it is a home path. A .BAT with no name before it is no
  // call. %a is no parameter, so %a=1 is a command and not an assignment.
  const LineCase cases[] = {
      {"COPY %0 %1", "COPY A.TXT B.TXT", "COPY A.TXT B.TXT", "COPY 'A.TXT' 'B.TXT'"},
      {"ECHO %%1", "ECHO %B.TXT", "ECHO %B.TXT", "ECHO %'B.TXT'"},
      {"%1", "B.TXT", "B.TXT", "'B.TXT'"},
      {"%5", "", "", ""},
      {"   ", "", "", ""},
      {"  ECHO x", "ECHO x", "ECHO x", "ECHO x"},
      {"ECHO %PATH%", "ECHO %PATH%", "ECHO %PATH%", "ECHO %PATH%"},
      {"~FOO /X", "CALL FOO /X", "COMMAND /C FOO /X", "FOO /X"},
      {"~/bin/tool x", "CALL /bin/tool x", "COMMAND /C /bin/tool x", "~/bin/tool x"},
      {"SETUP.BAT 1", "CALL SETUP.BAT 1", "COMMAND /C SETUP.BAT 1", "SETUP.BAT 1"},
      {"setup.bat", "CALL setup.bat", "COMMAND /C setup.bat", "setup.bat"},
      {".BAT x", ".BAT x", ".BAT x", ".BAT x"},
      {"SETUP.BATS", "SETUP.BATS", "SETUP.BATS", "SETUP.BATS"},
      {"%a=1", "%a=1", "%a=1", "%a=1"},
      {"cat %#", "cat   A.TXT   B.TXT", "cat   A.TXT   B.TXT", "cat   'A.TXT'   'B.TXT'"},
      {"%#", "A.TXT   B.TXT", "A.TXT   B.TXT", "'A.TXT'   'B.TXT'"},
      {"echo &1 &DATEY&", "echo $HOME 2024-03-07", "echo $HOME 2024-03-07",
       "echo $HOME 2024-03-07"},
  };
  for (const auto& c : cases) {
    for (int variant = 0; variant < 3; ++variant) {
      // Set again for every variant. The line keeps its blanks for %# while the split drops them:
      // cat %# has the blank after cat plus the two leading ones, so three.
      exec::ParameterLine = "  A.TXT   B.TXT";
      exec::SplitParameters();
      // Not typed by the user, so the shell dialect inserts it bare and $HOME stays for the shell
      // to expand.
      exec::Variables[1] = "$HOME";
      settings::DosVersion = variant == 1 ? "3.20" : "3.30";
      Dialect dialect = variant == 2 ? Dialect::Sh : Dialect::Dos;
      const char* expected = variant == 0 ? c.dos330 : variant == 1 ? c.dos320 : c.sh;
      EXPECT_EQ(exec::ProcessBatchLine(c.line, dialect), expected)
          << c.line << " variant " << variant;
    }
  }
}

TEST_F(BatchTest, AssignmentLinesSetValuesAndProduceNothing) {
  EnvVar prompt("PROMPT", "$p$g");
  for (Dialect dialect : {Dialect::Dos, Dialect::Sh}) {
    exec::ParameterLine = "A.TXT B.TXT";
    exec::SplitParameters();
    // The right side is expanded before it is stored, and the empty result means that the line
    // adds nothing to the batch.
    EXPECT_EQ(exec::ProcessBatchLine("%3=&DATEY&", dialect), "");
    EXPECT_EQ(exec::Parameters[3], "2024-03-07");
    // Leading blanks do not hide an assignment, and %PROMPT% is replaced by its value here, while
    // in a command line %PATH% goes through as written.
    EXPECT_EQ(exec::ProcessBatchLine("  %0=%PROMPT%", dialect), "");
    EXPECT_EQ(exec::Parameters[0], "$p$g");
    // Values are stored as they are, also in the sh dialect.
    EXPECT_EQ(exec::ProcessBatchLine("&2=x;y %1", dialect), "");
    EXPECT_EQ(exec::Variables[2], "x;y B.TXT");
    // Storing the whole line splits it again, so %1 changes from B.TXT to two, but the three
    // blanks stay in the line itself.
    EXPECT_EQ(exec::ProcessBatchLine("%#=one   two", dialect), "");
    EXPECT_EQ(exec::ParameterLine, "one   two");
    EXPECT_EQ(exec::Parameters[1], "two");
    EXPECT_EQ(exec::Parameters[2], "");
  }
  // The stored parameter is quoted where the sh dialect inserts it.
  exec::Parameters[4] = "a;b";
  EXPECT_EQ(exec::ProcessBatchLine("echo %4", Dialect::Sh), "echo 'a;b'");
  EXPECT_EQ(exec::ProcessBatchLine("echo %4", Dialect::Dos), "echo a;b");
}

TEST_F(BatchTest, ShellDialectDoesNotScanTypedValuesAgain) {
  // The value itself looks like two markers, %2 and &1, each with a value set, so a second scan
  // would show in the result.
  exec::Parameters[1] = "%2&1";
  exec::Parameters[2] = "two";
  exec::Variables[1] = "one";
  EXPECT_EQ(exec::ProcessBatchLine("echo %1", Dialect::Sh), "echo '%2&1'");
  // DOS scans what it inserted: %2 and then &1 are markers again.
  EXPECT_EQ(exec::ProcessBatchLine("echo %1", Dialect::Dos), "echo twoone");
  // A value holding its own marker still ends.
  exec::Parameters[1] = "%1%1";
  EXPECT_EQ(exec::ProcessBatchLine("x %1", Dialect::Sh), "x '%1%1'");
  // Scanning this value again puts back two markers for one, so the DOS pass needs a bound; the
  // test asks only that it returns with something.
  EXPECT_FALSE(exec::ProcessBatchLine("x %1", Dialect::Dos).empty());
}

TEST_F(BatchTest, DialectFromTheCommandProcessor) {
  // Only the last part of the path counts, without regard to case, and it must match as a whole:
  // COMMAND.COM.sh and xcommand.com are taken for shells.
  const std::pair<const char*, Dialect> cases[] = {
      {"COMMAND.COM", Dialect::Dos},   {"C:\\DOS\\command.com", Dialect::Dos},
      {"cmd.exe", Dialect::Dos},       {"/usr/local/bin/CMD.EXE", Dialect::Dos},
      {"/bin/sh", Dialect::Sh},        {"/bin/bash", Dialect::Sh},
      {"COMMAND.COM.sh", Dialect::Sh}, {"xcommand.com", Dialect::Sh},
  };
  for (const auto& [processor, dialect] : cases)
    EXPECT_EQ(exec::DialectOf(processor), dialect) << processor;
  comspec.Set(std::nullopt);
  EXPECT_EQ(platform::CommandProcessor(), "/bin/sh");
  EXPECT_EQ(exec::ActiveDialect(), Dialect::Sh);
}

// ---- quoting ----

TEST_F(BatchTest, TypedValuesAreQuotedWithWildcardsOutside) {
  // Wildcards stay outside the quotes so the shell still matches them; everything else goes
  // inside, as in *'.txt'. A quote in the value closes the string, follows as \' and opens a new
  // one: it's becomes 'it'\''s'. An empty value stays empty, with no quotes.
  const std::pair<const char*, const char*> cases[] = {
      {"a;b", "'a;b'"},
      {"$HOME", "'$HOME'"},
      {"it's", "'it'\\''s'"},
      {"say \"hi\"", "'say \"hi\"'"},
      {"back\\slash\\", "'back\\slash\\'"},
      {"*.txt", "*'.txt'"},
      {"[ab]?", "['ab']?"},
      {"*", "*"},
      {"", ""},
      {"$(touch x)", "'$(touch x)'"},
      {"`id`", "'`id`'"},
      {">out <in | x & y", "'>out <in | x & y'"},
      {"~root", "'~root'"},
  };
  for (const auto& [value, quoted] : cases) EXPECT_EQ(exec::QuoteTyped(value), quoted) << value;

  // Here each word is quoted by itself and the blanks between stay as they were, so the shell sees
  // the words as separate arguments.
  const std::pair<const char*, const char*> words[] = {
      {"a  b", "'a'  'b'"},
      {"  lead trail  ", "  'lead' 'trail'  "},
      {"   ", "   "},
      {"", ""},
      {"x;y *.c", "'x;y' *'.c'"},
  };
  for (const auto& [line, quoted] : words) EXPECT_EQ(exec::QuoteTypedWords(line), quoted) << line;

  // Quotes the whole text, wildcards too, and gives '' for nothing, so exactly one argument
  // results.
  EXPECT_EQ(exec::QuoteArgument(""), "''");
  EXPECT_EQ(exec::QuoteArgument("*'"), "'*'\\'''");
}

// The quoted lines run through a real shell: shell syntax stays text, patterns match.
TEST_F(BatchTest, TypedParametersReachTheShellAsData) {
  const std::string dir = root + "/sh";
  fs::create_directories(dir);
  for (const char* name : {"a.txt", "b.txt", "c.log"}) std::ofstream(dir + "/" + name) << "x";
  // Each of the first eight makes a file, pwned1 to pwned8, if the shell takes its text as syntax.
  const std::string typed[] = {";touch pwned1",   "$(touch pwned2)",     "`touch pwned3`",
                               ">pwned4",         "| touch pwned5",      "&& touch pwned6",
                               "'; touch pwned7", "\"$(touch pwned8)\"", "$HOME\\n"};
  std::vector<std::string> lines = {"#!/bin/sh"};
  for (const auto& value : typed) {
    // Set directly, not through the parameter line, because the split would cut these values at
    // their blanks.
    exec::Parameters[0] = value;
    lines.push_back(exec::ProcessBatchLine("printf '<%s>\\n' %0", Dialect::Sh));
  }
  exec::Parameters[0] = "*.txt";
  lines.push_back(exec::ProcessBatchLine("printf '<%s>\\n' %0", Dialect::Sh));
  exec::Parameters[0] = "[ab]?txt";
  lines.push_back(exec::ProcessBatchLine("printf '<%s>\\n' %0", Dialect::Sh));
  exec::ParameterLine = "x;y  *.log";
  lines.push_back(exec::ProcessBatchLine("printf '<%s>\\n' %#", Dialect::Sh));
  std::ofstream(dir + "/run.sh", std::ios::binary) << exec::BatchBytes(lines, Dialect::Sh);

  // The output goes one directory up: out.txt in here would be one more match for *.txt.
  std::string command = "cd '" + dir + "' && /bin/sh run.sh > ../out.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string expected;
  for (const auto& value : typed) expected += "<" + value + ">\n";
  expected += "<a.txt>\n<b.txt>\n<a.txt>\n<b.txt>\n<x;y>\n<c.log>\n";
  EXPECT_EQ(ReadHost(root + "/out.txt"), expected);
  for (int i = 1; i <= 8; ++i) EXPECT_FALSE(fs::exists(dir + "/pwned" + std::to_string(i))) << i;
}

// Typed text stays data wherever the author put it: inside double or single quotes,
// after a backslash, and through a variable assigned from it (which the author's
// own variables are not).
TEST_F(BatchTest, TypedTextIsDataInEveryQuotingContext) {
  const std::string dir = root + "/ctx";
  fs::create_directories(dir);
  const std::string typed[] = {"$(touch pwned1)", "`touch pwned2`", "x;touch pwned3;",
                               "'; touch pwned4; '", "\"; touch pwned5; \"", "a\\\"b\\",
                               "$HOME  two", "it's", "(touch pwned6)", "{HOME}"};
  // Each author line with what printf prints for a typed value v.
  struct Template {
    const char* line;
    std::string (*expected)(const std::string& v);
  };
  // %0 prints the first word and %# the whole line, so for the typed value with $HOME and two the
  // first template prints $HOME alone and the third both words with their two blanks. None of the
  // values reaches six words, so %5 is empty and the last template puts nothing between $ and
  // HOME, which must not join up into a variable.
  const Template templates[] = {
      {"printf '<%s>\\n' \"dq:%0\"", [](const std::string& v) { return "<dq:" + v.substr(0, v.find(' ')) + ">"; }},
      {"printf '<%s>\\n' 'sq:%0'", [](const std::string& v) { return "<sq:" + v.substr(0, v.find(' ')) + ">"; }},
      {"printf '<%s>\\n' \"q: %#\"", [](const std::string& v) { return "<q: " + v + ">"; }},
      {"printf '<%s>\\n' 'q: %#'", [](const std::string& v) { return "<q: " + v + ">"; }},
      {"printf '<%s>\\n' \\%0", [](const std::string& v) { return "<" + v.substr(0, v.find(' ')) + ">"; }},
      {"printf '<%s>\\n' \"&4\"", [](const std::string& v) { return "<" + v.substr(0, v.find(' ')) + ">"; }},
      {"printf '<%s>\\n' &4", [](const std::string& v) { return "<" + v.substr(0, v.find(' ')) + ">"; }},
      // The author's "$" before a value is a dollar sign, not an expansion of it.
      {"printf '<%s>\\n' \"$%#\"", [](const std::string& v) { return "<$" + v + ">"; }},
      {"printf '<%s>\\n' $%0", [](const std::string& v) { return "<$" + v.substr(0, v.find(' ')) + ">"; }},
      {"printf '<%s>\\n' \"$%5HOME\" $%5HOME", [](const std::string&) { return std::string("<$HOME>\n<$HOME>"); }},
  };
  std::vector<std::string> lines = {"#!/bin/sh"};
  std::string expected;
  for (const auto& value : typed) {
    exec::ParameterLine = value;
    exec::SplitParameters();
    for (const auto& t : templates) {
      // Assigning from a typed parameter marks the variable as typed, and that mark is what gets
      // &4 quoted in the templates.
      EXPECT_EQ(exec::ProcessBatchLine("&4=%0", Dialect::Sh), "");
      EXPECT_TRUE(exec::VariableTyped[4]);
      lines.push_back(exec::ProcessBatchLine(t.line, Dialect::Sh));
      expected += t.expected(value) + "\n";
    }
  }
  // The author's own variable is the author's shell text.
  EXPECT_EQ(exec::ProcessBatchLine("&5=$HOME;echo", Dialect::Sh), "");
  EXPECT_FALSE(exec::VariableTyped[5]);
  EXPECT_EQ(exec::ProcessBatchLine("x &5", Dialect::Sh), "x $HOME;echo");
  // A variable copied from a typed one stays typed.
  exec::Parameters[0] = "a b";
  exec::ProcessBatchLine("&4=%0", Dialect::Sh);
  // One typed part makes the whole value typed, the author's angle brackets included, so the
  // quotes go around all of it.
  exec::ProcessBatchLine("&6=<&4>", Dialect::Sh);
  EXPECT_TRUE(exec::VariableTyped[6]);
  EXPECT_EQ(exec::ProcessBatchLine("x &6", Dialect::Sh), "x '<a b>'");
  // The DOS dialect writes everything raw.
  EXPECT_EQ(exec::ProcessBatchLine("echo \"&6\"", Dialect::Dos), "echo \"<a b>\"");

  std::ofstream(dir + "/run.sh", std::ios::binary) << exec::BatchBytes(lines, Dialect::Sh);
  // HOME is given a value that no expected line contains, so any $HOME the shell expands spoils
  // the comparison.
  std::string command = "cd '" + dir + "' && HOME=/home/x /bin/sh run.sh > ../ctx.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadHost(root + "/ctx.txt");
  EXPECT_EQ(ReadHost(root + "/ctx.txt"), expected);
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(fs::exists(dir + "/pwned" + std::to_string(i))) << i;
}

// Typed text inside the author's command substitution, itself in double quotes or
// not, is data too: $(...) and `...` open a place of their own.
TEST_F(BatchTest, TypedTextIsDataInsideCommandSubstitution) {
  const std::string dir = root + "/subst";
  fs::create_directories(dir);
  // ${IFS} stands for blanks without being one, so the value reaches %0 in one piece, yet the
  // shell would split touch from the file name if it ever ran the text.
  const std::pair<const char*, const char*> cases[] = {
      {"printf '<%s>\\n' \"$(printf %s %#)\"", "a;touch${IFS}pwned1"},
      {"printf '<%s>\\n' \"`printf %s %#`\"", "a;touch${IFS}pwned2"},
      {"printf '<%s>\\n' \"$(printf %s \"%#\")\"", "$(touch${IFS}pwned3)"},
      {"printf '<%s>\\n' $(printf %s %0)", "a;touch${IFS}pwned4"},
      {"printf '<%s>\\n' `printf %s '%0'`", "a'`touch${IFS}pwned5`'\\$HOME"},
      {"printf '<%s>\\n' \"$( (printf %s \"%#\") )\"", "b);touch${IFS}pwned6;(\""},
      // A subshell in a command substitution is no arithmetic.
      {"printf '<%s>\\n' \"$(cd / && (printf %s %0))\"", "a;touch${IFS}pwned7"},
      // A subshell's ")" does not end the substitution around it.
      {"printf '<%s>\\n' \"$( (true); printf %s %0)\"", "a;touch${IFS}pwned8"},
  };
  for (const auto& [line, typed] : cases) {
    exec::ParameterLine = typed;
    exec::SplitParameters();
    std::ofstream(dir + "/run.sh", std::ios::binary)
        << exec::BatchBytes({"#!/bin/sh", exec::ProcessBatchLine(line, Dialect::Sh)}, Dialect::Sh);
    std::string command = "cd '" + dir + "' && /bin/sh run.sh > ../subst.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << line;
    // When the typed text comes back as it was, the shell has neither expanded, split nor run any
    // of it.
    EXPECT_EQ(ReadHost(root + "/subst.txt"), "<" + std::string(typed) + ">\n") << line;
  }
  for (int i = 1; i <= 8; ++i) EXPECT_FALSE(fs::exists(dir + "/pwned" + std::to_string(i))) << i;
}

// ---- whole batches ----

TEST_F(BatchTest, ExitModeDos330) {
  // An x, an at sign and Alt+B. On the command line the at sign is doubled and Alt+B is written
  // @B, hence /Kx@@@B.
  screen::PendingKeys = "x@" + common::ExtendedKey(common::LetterScanCodes[1]);
  exec::ParameterLine.clear();
  EXPECT_TRUE(Run(Packed({"COPY A B"}, 0, "", "", "")));
  // Behind the commands stands the way back: echo off again, the program's drive and directory,
  // then the caller with the keys still pending. CD gets the directory without its trailing
  // backslash.
  EXPECT_EQ(Batch(),
            "@ECHO OFF\r\nCOPY A B\r\n@ECHO OFF\r\nC:\r\nCD \\MENUS\r\n"
            "MENU.BAT /Kx@@@B \xFF\r\n");
  ASSERT_EQ(platform::HeadlessProcessCalls().size(), 1u);
  const auto& call = platform::HeadlessProcessCalls()[0];
  EXPECT_TRUE(call.replacing);
  EXPECT_EQ(call.argv, (std::vector<std::string>{"COMMAND.COM", "/C", BatchFile()}));
  // The restart file was written for the way back.
  EXPECT_TRUE(fs::exists(root + "/c/quadranx.rst"));
}

TEST_F(BatchTest, ExitModeDos320StartsWithEchoOffAndCls) {
  // Before 3.30 DOS has no @ prefix, so ECHO OFF shows itself and CLS removes it from the screen.
  settings::DosVersion = "3.20";
  EXPECT_TRUE(Run(Packed({"COPY A B", "DIR"})));
  EXPECT_EQ(Batch(),
            "ECHO OFF\r\nCLS\r\nCOPY A B\r\nDIR\r\nECHO OFF\r\nC:\r\nCD \\MENUS\r\n"
            "MENU.BAT /K \xFF\r\n");
}

TEST_F(BatchTest, ExitModeProgramInTheRootAndOnThePath) {
  // In the root the backslash has to stay: CD alone would show the directory, not change it.
  settings::ExeDir = "C:\\";
  EXPECT_TRUE(Run(Packed({"X"})));
  EXPECT_EQ(Batch(), "@ECHO OFF\r\nX\r\n@ECHO OFF\r\nC:\r\nCD \\\r\nMENU.BAT /K \xFF\r\n");

  settings::ExeDir = "C:\\MENUS\\";
  // With the program's directory on the PATH the caller is found from anywhere, so the drive and
  // CD lines are left out.
  path.Set("/usr/bin:" + root + "/c/menus:/bin");
  EXPECT_TRUE(Run(Packed({"X"})));
  EXPECT_EQ(Batch(), "@ECHO OFF\r\nX\r\n@ECHO OFF\r\nMENU.BAT /K \xFF\r\n");
}

TEST_F(BatchTest, ShellModeWithoutHeader) {
  testsupport::EditMenu([](menus::Menu& menu) { menu.count = 0; });
  // Mode 3 runs the batch as a child and writes no ECHO OFF line at its head; mode 1, used further
  // down, writes it. The assignment sets %1 for the next line and leaves no line of its own.
  EXPECT_FALSE(Run(Packed({"COPY A B", "%1=x", "DIR %1"}, 3)));
  EXPECT_EQ(Batch(), "COPY A B\r\nDIR x\r\n");
  ASSERT_EQ(platform::HeadlessProcessCalls().size(), 1u);
  EXPECT_FALSE(platform::HeadlessProcessCalls()[0].replacing);
  EXPECT_EQ(platform::HeadlessProcessCalls()[0].argv,
            (std::vector<std::string>{"COMMAND.COM", "/C", BatchFile()}));
  // The parameters are gone after the run, and the menu frame is back.
  EXPECT_EQ(exec::Parameters[1], "");
  EXPECT_FALSE(fs::exists(root + "/c/quadranx.rst"));
  EXPECT_EQ(hl::RowText(1).substr(0, 3), "╔");
}

TEST_F(BatchTest, ShellModeBelowDos300RunsTheBareNameInTheBatchDirectory) {
  settings::DosVersion = "2.11";
  fs::create_directories(root + "/c/work");
  fs::create_directories(root + "/c/tmp");
  settings::BatchDir = "C:\\TMP\\";
  // The user's directory differs from the batch's, so a change made for the run and not undone
  // would show at the end.
  files::ChangeDirectory("C:\\WORK");
  EXPECT_FALSE(Run(Packed({"X"}, 1)));
  ASSERT_EQ(platform::HeadlessProcessCalls().size(), 1u);
  EXPECT_EQ(platform::HeadlessProcessCalls()[0].argv.back(), root + "/c/tmp/quadranx.bat");
  // Back where it was.
  EXPECT_EQ(files::CurrentDirectory("C"), "\\WORK");
}

// From DOS 3.00 on the batch runs by its full name, where the user is.
TEST_F(BatchTest, ShellModeFromDos300RunsTheFullNameWhereTheUserIs) {
  fs::create_directories(root + "/c/work");
  fs::create_directories(root + "/c/tmp");
  settings::BatchDir = "C:\\TMP\\";
  path.Set(root + "/c/tmp:/bin");  // on the path: a bare name would not be looked for there
  for (const char* version : {"3.00", "3.10"}) {
    settings::DosVersion = version;
    platform::HeadlessProcessCalls().clear();
    files::ChangeDirectory("C:\\WORK");
    EXPECT_FALSE(Run(Packed({"X"}, 1))) << version;
    ASSERT_EQ(platform::HeadlessProcessCalls().size(), 1u) << version;
    EXPECT_EQ(platform::HeadlessProcessCalls()[0].argv.back(), root + "/c/tmp/quadranx.bat")
        << version;
  }
  EXPECT_EQ(files::CurrentDirectory("C"), "\\WORK");
}

TEST_F(BatchTest, ShDialectExitMode) {
  comspec.Set("/bin/sh");
  // An apostrophe in the path has to come out quoted. Settings hold CP437, the shell batch UTF-8.
  settings::CallerBatch = common::Utf8ToCp437(root + "/it's/quadrant");
  screen::PendingKeys = "@" + common::ExtendedKey(common::LetterScanCodes[2]) +
                        common::ExtendedKey(common::ScanF1) + "q";
  EXPECT_TRUE(Run(Packed({"ls %0 %1 %#", "&1=%0", "echo &1"}, 0, "", "a;b  *.txt")));
  const std::string nbsp = common::Cp437ToUtf8(std::string(1, common::RestartMark));
  // Without a session directory the way back goes to the program's directory.
  const std::string tail = "exec '" + root + "/it'\\''s/quadrant' '/K@@@C@+3Bq' '" + nbsp +
                           "'\n"
                           "}\n"
                           "trap '' TSTP\n"
                           "trap quadrant_return EXIT INT QUIT\n";
  // &1 was assigned from typed text, so it is quoted. The last call leads to the way back when the
  // commands run to their end.
  const std::string commands =
      "ls 'a;b' *'.txt' 'a;b'  *'.txt'\n"
      "echo 'a;b'\n"
      "quadrant_return\n";
  // The way back is a function set up before the commands, with a trap on EXIT, INT and QUIT, so
  // it runs even when they stop early. It clears those traps first so that it does not run twice,
  // and ends in exec, which puts the caller in the shell's place.
  EXPECT_EQ(Batch(), "#!/bin/sh\n"
                     "quadrant_return() {\n"
                     "trap - EXIT INT QUIT\n"
                     "set +v +x\n"
                     "cd '" + root + "/c/menus'\n" + tail + commands);
  // A session's commands and its next start stand in the session's directory.
  exec::SessionDir = root + "/it's here";
  screen::PendingKeys = "@" + common::ExtendedKey(common::LetterScanCodes[2]) +
                        common::ExtendedKey(common::ScanF1) + "q";
  EXPECT_TRUE(Run(Packed({"ls %0 %1 %#", "&1=%0", "echo &1"}, 0, "", "a;b  *.txt")));
  // The commands get a cd of their own, since the one in the way back runs only at the end. The ||
  // exit keeps them from running in the wrong directory, and the EXIT trap still leads back.
  EXPECT_EQ(Batch(), "#!/bin/sh\n"
                     "quadrant_return() {\n"
                     "trap - EXIT INT QUIT\n"
                     "set +v +x\n"
                     "cd '" + root + "/it'\\''s here'\n" + tail +
                     "cd '" + root + "/it'\\''s here' || exit\n" + commands);
  const auto& call = platform::HeadlessProcessCalls().at(0);
  EXPECT_TRUE(call.replacing);
  EXPECT_EQ(call.argv, (std::vector<std::string>{"/bin/sh", BatchFile()}));
}

// The shells a batch may meet as COMSPEC; those not installed are skipped.
std::vector<std::string> InstalledShells() {
  std::vector<std::string> found;
  // busybox needs its applet name, so its entry becomes two words; callers put an entry into the
  // command line unquoted.
  for (const char* shell : {"dash", "bash", "zsh", "mksh", "busybox"}) {
    const std::string probe = std::string("command -v ") + shell + " > /dev/null 2>&1";
    if (std::system(probe.c_str()) == 0)
      found.push_back(std::string(shell) == "busybox" ? "busybox sh" : shell);
    else
      std::printf("skipped: %s is not installed\n", shell);
  }
  return found;
}

// Whatever the author's lines do, an exit-mode batch starts the program again from
// the session's directory, and every line runs there.
TEST_F(BatchTest, TheWayBackRunsWhateverTheLinesDo) {
  const std::vector<std::string> shells = InstalledShells();
  if (shells.empty()) GTEST_SKIP() << "no shell to run the batch with";
  const std::string session = root + "/it's here";
  fs::create_directories(session);
  const std::string record = root + "/back.txt";
  const std::string caller = root + "/caller";
  // The caller writes down where it was started, its first argument and the session variable; that
  // record proves that the way back ran.
  std::ofstream(caller) << "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$PWD\" \"$1\" \"$QUADRANT_SESSION\" > "
                        << exec::QuoteArgument(record) << "\n";
  fs::permissions(caller, fs::perms::owner_all);
  settings::CallerBatch = common::Utf8ToCp437(caller);
  exec::SessionDir = session;
  exec::SessionTag = "0123456789AB";
  exec::SessionSecret = "0123456789ABCDEF";
  const char* lines[] = {
      "echo \"oops",                  // a syntax error that eats the rest of the file
      "fi",                           // one that ends the parse at once
      "exit 3",                       // the author leaves early
      "cd / && false",                // the directory changes, the command fails
      "ls /no-such-dir-q/*.none",     // zsh aborts on a pattern without matches
      "set -e; false; echo never",    // errexit
      ": \"${QUADRANT_UNSET_Q?gone}\"",  // an expansion error ends the shell
      "true",
  };
  for (const std::string& shell : shells) {
    for (const char* line : lines) {
      SCOPED_TRACE(shell + ": " + line);
      // Removed for each round, as a record left by the round before would hide a way back that
      // did not run.
      fs::remove(record);
      fs::remove(session + "/where.txt");
      // The first line writes down the directory before the line under test can end the shell,
      // which shows where the commands run.
      const std::string bytes =
          exec::BatchFileBytes(exec::HeaderLines(Dialect::Sh), {"pwd > where.txt", line}, true,
                               Dialect::Sh);
      std::ofstream(BatchFile(), std::ios::binary) << bytes;
      // Starting in / means that only the batch itself can have gone to the session directory. The
      // exit status is ignored, since several lines fail on purpose.
      const std::string command =
          "cd / && " + shell + " " + exec::QuoteArgument(BatchFile()) + " > /dev/null 2>&1 < /dev/null";
      (void)std::system(command.c_str());
      EXPECT_EQ(ReadHost(session + "/where.txt"), session + "\n");
      EXPECT_EQ(ReadHost(record),
                session + "|/K|" + exec::SessionTag + "." + exec::SessionSecret + "\n")
          << bytes;
    }
  }
}

// A shell-mode batch that fails leaves its message on the screen until Enter; one
// that succeeds, or that the user ended with Ctrl-C, returns at once.
TEST_F(BatchTest, AFailedShellModeRunWaitsForEnter) {
  const std::vector<std::string> shells = InstalledShells();
  if (shells.empty()) GTEST_SKIP() << "no shell to run the batch with";
  exec::SessionDir = root;
  // Status 130 is 128 + 2, what a shell reports for a command ended by Ctrl-C.
  const struct {
    const char* line;
    bool waits;
  } cases[] = {{"true", false}, {"false", true}, {"echo \"oops", true},
               {"exit 130", false}, {"ls /no-such-dir-q", true}, {"exit 0", false}};
  const std::string out = root + "/out.txt";
  for (const std::string& shell : shells) {
    for (const auto& c : cases) {
      SCOPED_TRACE(shell + ": " + c.line);
      std::ofstream(BatchFile(), std::ios::binary)
          << exec::BatchFileBytes({}, {"echo ran", c.line}, false, Dialect::Sh);
      const std::string command = "cd / && echo | " + shell + " " +
                                  exec::QuoteArgument(BatchFile()) + " > " +
                                  exec::QuoteArgument(out) + " 2>&1";
      (void)std::system(command.c_str());
      const std::string printed = ReadHost(out);
      EXPECT_EQ(printed.rfind("ran\n", 0), 0u) << printed;
      EXPECT_EQ(printed.find("Press Enter to return to Quadrant") != std::string::npos, c.waits)
          << printed;
    }
  }
}

TEST_F(BatchTest, ShDialectShellModeIsUtf8WithoutReturnLines) {
  comspec.Set("/bin/sh");
  exec::SessionDir = "/srv/work";
  // The EXIT trap gets the status of the last command as $1. It takes itself off, then waits for
  // Enter unless the status is 0 or 130.
  const std::string done =
      "quadrant_done() {\n"
      "trap - EXIT\n"
      "if [ \"$1\" -ne 0 ] && [ \"$1\" -ne 130 ]; then\n"
      "printf '\\n%s ' 'Press Enter to return to Quadrant'\n"
      "read -r quadrant_reply\n"
      "fi\n"
      "}\n"
      "trap 'quadrant_done $?' EXIT\n"
      "cd '/srv/work' || exit\n";
  EXPECT_FALSE(Run(Packed({"echo \x82t\x82"}, 1)));
  EXPECT_EQ(Batch(), "#!/bin/sh\n" + done + "echo été\n");
  // Mode 3 drops the #!/bin/sh line and keeps the trap and the cd.
  EXPECT_FALSE(Run(Packed({"true"}, 3)));
  EXPECT_EQ(Batch(), done + "true\n");
}

TEST_F(BatchTest, SelectionsThatProduceNothingWriteNothing) {
  for (int mode : {0, 1}) {
    // All of these lines are assignments or empty, so no command remains and the run ends before a
    // file is written or a process started, in both modes.
    EXPECT_FALSE(Run(Packed({"%1=a", "&2=b", "%#=c d", ""}, mode)));
    EXPECT_FALSE(fs::exists(BatchFile()));
    EXPECT_TRUE(platform::HeadlessProcessCalls().empty());
    EXPECT_EQ(exec::Variables[2], "b");
    EXPECT_EQ(exec::ParameterLine, "");
  }
  EXPECT_FALSE(Run(Packed({}, 0)));
  EXPECT_FALSE(fs::exists(BatchFile()));
}

TEST_F(BatchTest, ExitModeSubMenuIsPushedOrRefusedAtFullDepth) {
  EXPECT_TRUE(Run(Packed({"X"}, 0, "DEEPER")));
  EXPECT_EQ(menus::Path.Depth(), 2);
  EXPECT_EQ(menus::Path.Name(2), "DEEPER");
  EXPECT_EQ(menus::Path.Selection(2), 1);
  // The level is pushed before the restart file is written, so the next start finds it there.
  EXPECT_NE(ReadHost(root + "/c/quadranx.rst").find("\"DEEPER\",1,\"\""), std::string::npos);

  menus::Path.Clear();
  for (int i = 1; i <= 10; ++i) menus::Path.Push("M" + std::to_string(i), 0, "");
  hl::PushKey(common::KeyEnter);  // dismisses message 201
  // At full depth message 201 is shown and the sub-menu dropped, but the commands still run.
  EXPECT_TRUE(Run(Packed({"X"}, 0, "DEEPER")));
  EXPECT_TRUE(hl::ScriptDone());
  EXPECT_EQ(menus::Path.Depth(), 10);
  EXPECT_EQ(menus::Path.Name(10), "M10");
}

// A typed sub-menu name joins the menu path and the restart file only when a menu
// can have it; any other is refused before anything runs.
// Environment values reach the run where the author wrote %NAME%: in a variable's
// assignment and in the sub-menu's name.
TEST_F(BatchTest, EnvironmentValuesInAnAssignmentAndTheSubMenu) {
  EnvVar value{"QUADRANT_TEST_VALUE", "hello"};
  EnvVar sub{"QUADRANT_TEST_SUB", "TOOLS"};
  EXPECT_TRUE(Run(Packed({"&1=%QUADRANT_TEST_VALUE%", "ECHO &1"}, 0, "%QUADRANT_TEST_SUB%")));
  EXPECT_NE(Batch().find("\r\nECHO hello\r\n"), std::string::npos) << Batch();
  EXPECT_EQ(menus::Path.Depth(), 2);
  EXPECT_EQ(menus::Path.Name(2), "TOOLS");
}

TEST_F(BatchTest, SubMenuNoMenuCanHaveIsRefusedBeforeTheRun) {
  // The prompt fills the parameter line, and %# passes it on as the sub-menu's name. A quote and
  // commas in the name would read as further fields in the restart file, whose entries look like
  // "DEEPER",1,"".
  struct Case {
    std::string typed;
    bool taken;
  } cases[] = {
      {"A\",9,\"", false}, {"A B", false}, {"NOTES.TXT", false}, {"MY_MENU", false},
      {"SUB*", false}, {"sub-2", true},     {"$&#%'()-@", true},
      {"ABCDEFGHIJ", true},  // the first 8 characters, as DOS takes a name
  };
  for (const auto& c : cases) {
    for (int mode : {0, 1}) {
      SCOPED_TRACE(c.typed + " mode " + std::to_string(mode));
      testsupport::NewRunOnMainMenu();
      fs::remove(BatchFile());
      platform::HeadlessProcessCalls().clear();
      testsupport::MessageLog messages;
      hl::PushKeys(c.typed);
      hl::PushKey(common::KeyEnter);
      // With a good name in exit mode there is no message: the program ends before the menu is
      // opened, so no answer is queued.
      if (!c.taken || mode == 1) messages.Answer();  // 405, or 200 for a menu not there
      bool ended = false;
      try {
        ended = Run(Packed({"echo %0"}, mode, "%#", "", "Menu?"));
      } catch (const hl::ScriptExhausted&) {
        ADD_FAILURE() << "waited for a key: " << hl::ScreenText();
      }
      EXPECT_TRUE(hl::ScriptDone()) << c.typed;
      // ABCDEFGHIJ becomes ABCDEFGH, and the nine signs of the case before it lose their @.
      const std::string name = common::Left(c.typed, 8);
      if (c.taken) {
        EXPECT_EQ(ended, mode == 0);
        EXPECT_EQ(platform::HeadlessProcessCalls().size(), 1u);
        if (mode == 0) {
          EXPECT_EQ(menus::Path.Name(2), name);
        }
        continue;
      }
      EXPECT_TRUE(messages.Saw(405, "Menu " + name + " is invalid")) << c.typed;
      EXPECT_FALSE(ended) << c.typed;
      EXPECT_FALSE(fs::exists(BatchFile())) << c.typed;
      EXPECT_TRUE(platform::HeadlessProcessCalls().empty()) << c.typed;
      EXPECT_EQ(menus::Path.Depth(), 1) << c.typed;
      EXPECT_EQ(exec::ParameterLine, "") << c.typed;
    }
  }
}

// The key that dismisses message 201 is used up; it must not run again after the
// re-entry.
TEST_F(BatchTest, KeyThatDismissesMessage201DoesNotTravelAgain) {
  menus::Path.Clear();
  for (int i = 1; i <= 10; ++i) menus::Path.Push("M" + std::to_string(i), 0, "");
  screen::PendingKeys = "qr";  // "q" dismisses the message
  EXPECT_TRUE(Run(Packed({"X"}, 0, "DEEPER")));
  // Only the r is left to travel: the q was read by the message, and the keys are taken for the
  // batch after that.
  EXPECT_EQ(Batch(), "@ECHO OFF\r\nX\r\n@ECHO OFF\r\nC:\r\nCD \\MENUS\r\nMENU.BAT /Kr \xFF\r\n");
  EXPECT_EQ(menus::Path.Depth(), 10);
}

TEST_F(BatchTest, SymbolicLinkAtTheBatchIsNotFollowed) {
  const std::string victim = root + "/victim";
  std::ofstream(victim) << "keep";
  // A link lies where the batch is to be written; the run must give up rather than write through
  // it to victim.
  ASSERT_EQ(symlink(victim.c_str(), BatchFile().c_str()), 0);
  bool sawMessage = false;
  hl::PushCall([&] {
    sawMessage =
        hl::ScreenText().find("Could not write file C:\\QUADRANX.BAT") != std::string::npos;
  });
  hl::PushKey(common::KeyEnter);
  EXPECT_FALSE(Run(Packed({"X"})));
  EXPECT_TRUE(sawMessage);
  EXPECT_EQ(ReadHost(victim), "keep");
  EXPECT_TRUE(platform::HeadlessProcessCalls().empty());
  // Without a batch there is no way back to prepare, so no restart file is left behind.
  EXPECT_FALSE(fs::exists(root + "/c/quadranx.rst"));
}

TEST_F(BatchTest, BatchAndRestartFilesAreOwnerOnly) {
  // This mask alone would allow 0644, so the 0600 below has to come from the code that makes the
  // files.
  umask(022);
  EXPECT_TRUE(Run(Packed({"X"})));
  for (const char* name : {"/c/quadranx.bat", "/c/quadranx.rst"}) {
    struct stat st {};
    ASSERT_EQ(stat((root + name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }
}

TEST_F(BatchTest, ProtectedSelectionAsksItsPassword) {
  const std::string plain = Packed({"X"}, 1);
  // The mark stays in plain; the password, its end mark and the packed selection are scrambled
  // together under the key for selections.
  const std::string stored =
      std::string(1, common::ProtectedMark) +
      dialogs::Scramble(dialogs::SelectionKey, std::string("PW") + common::PasswordEnd + plain);
  // Esc at the prompt: nothing runs.
  bool asked = false;
  hl::PushCall(
      [&] { asked = hl::ScreenText().find("Enter password for selection") != std::string::npos; });
  hl::PushKey(common::KeyEsc);
  EXPECT_FALSE(Run(stored));
  EXPECT_TRUE(asked);
  EXPECT_TRUE(dialogs::Cancelled);
  EXPECT_FALSE(fs::exists(BatchFile()));
  // The right password runs it.
  hl::PushKeys("pw");
  // The password is stored as PW and typed as pw: case does not matter at the prompt.
  hl::PushKey(common::KeyEnter);
  EXPECT_FALSE(Run(stored));
  EXPECT_FALSE(dialogs::Cancelled);
  EXPECT_EQ(Batch(), "@ECHO OFF\r\nX\r\n");
  EXPECT_EQ(menus::Path.PasswordInForce(), "");
  // A level password that matches opens it without a prompt.
  ASSERT_EQ(menus::Path.Depth(), 1);
  // No keys are queued from here on, so a prompt would have nothing to read; the run gets by on
  // the level's password.
  menus::Path.SetLevelPassword("PW");
  EXPECT_FALSE(Run(stored));
  EXPECT_TRUE(hl::ScriptDone());
}

TEST_F(BatchTest, InputPromptFillsTheParametersAndEscRunsNothing) {
  // End moves behind the offered text, so the line becomes one two and splits into %0 and %1.
  hl::PushKey(common::KeyEnd);  // keeps the initial input
  hl::PushKeys(" two");
  hl::PushKey(common::KeyEnter);
  EXPECT_FALSE(Run(Packed({"echo %0+%1"}, 3, "", "one", "Which?")));
  EXPECT_EQ(Batch(), "echo one+two\r\n");

  fs::remove(BatchFile());
  hl::PushKey(common::KeyEsc);
  EXPECT_FALSE(Run(Packed({"echo %0"}, 3, "", "one", "Which?")));
  EXPECT_TRUE(dialogs::Cancelled);
  EXPECT_FALSE(fs::exists(BatchFile()));
  EXPECT_EQ(exec::ParameterLine, "");
}

TEST_F(BatchTest, SystemMenuRunsInBothDialects) {
  const std::string f(1, common::FieldMark);
  auto packed = [&](const std::string& commands, const std::string& prompt) {
    return f + prompt + f + std::string(1, '\0') + commands + f;
  };
  // DOS: the lines as they stand.
  hl::PushKeys("dir /w");
  hl::PushKey(common::KeyEnter);
  // The typed line is called, so that a batch file named there returns, and PAUSE keeps the output
  // up until a key.
  EXPECT_TRUE(Run(packed(exec::SystemRunCommands(Dialect::Dos), "Command?")));
  EXPECT_EQ(Batch(),
            "@ECHO OFF\r\nCALL dir /w\r\nPAUSE\r\n@ECHO OFF\r\nC:\r\nCD \\MENUS\r\n"
            "MENU.BAT /K \xFF\r\n");
  {
    // The prompt is marked for the inner COMMAND and set back after it, so its present value has
    // to be written into the batch.
    EnvVar prompt("PROMPT", "$p$g");
    EXPECT_TRUE(Run(packed(exec::SystemExitCommands(Dialect::Dos), "")));
    const std::string lines =
        "@ECHO OFF\r\nSET PROMPT=[Quadrant]$p$g\r\nECHO Type 'exit' when you want to return "
        "to Quadrant\r\nCOMMAND\r\nSET PROMPT=$p$g\r\n@ECHO OFF\r\n";
    EXPECT_EQ(Batch().substr(0, lines.size()), lines);
  }

  // Sh: the typed line runs as shell syntax (it is the system password's user's
  // own command), then the batch waits for Enter and starts the caller.
  comspec.Set("/bin/sh");
  settings::CallerBatch = "true";
  // Only an unquoted line can run as a pipeline: hello through tr h j is jello. Quoted as a typed
  // value it would be a single command name.
  hl::PushKeys("echo hello | tr h j > ran.txt");
  hl::PushKey(common::KeyEnter);
  EXPECT_TRUE(Run(packed(exec::SystemRunCommands(Dialect::Sh), "Command?")));
  std::string command = "cd '" + root + "/c' && echo | /bin/sh quadranx.bat > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadHost(root + "/c/ran.txt"), "jello\n");
  EXPECT_TRUE(Run(packed(exec::SystemExitCommands(Dialect::Sh), "")));
  EXPECT_NE(Batch().find("\necho \"Type 'exit' when you want to return to Quadrant\"\n"
                         "\"${SHELL:-/bin/sh}\"\n"),
            std::string::npos)
      << Batch();
}

TEST_F(BatchTest, KeysForTheCommandLine) {
  using common::ExtendedKey;
  const std::string altA = ExtendedKey(common::LetterScanCodes[0]);
  const std::string f1 = ExtendedKey(common::ScanF1);
  // An at sign is the escape, so it is doubled; Alt+A becomes @A, and the last two at signs become
  // four.
  EXPECT_EQ(exec::KeysForCommandLine("a@b" + altA + "@@", Dialect::Sh), "a@@b@A@@@@");
  // A key with no letter of its own is @+ and its scan code in hex, 3B for F1.
  EXPECT_EQ(exec::KeysForCommandLine(f1 + "x", Dialect::Sh), "@+3Bx");
  // Blanks and control characters would split the word or not travel.
  EXPECT_EQ(exec::KeysForCommandLine("a z\r\x1b", Dialect::Sh), "a@-20z@-0D@-1B");
  EXPECT_EQ(exec::KeysForCommandLine("a z", Dialect::Dos), "a z");
  EXPECT_EQ(exec::KeysForCommandLine(f1 + "x", Dialect::Dos), f1 + "x");
  // A NUL with no scan code after it is half a key and is dropped in both dialects.
  EXPECT_EQ(exec::KeysForCommandLine(std::string(1, '\0'), Dialect::Sh), "");
  EXPECT_EQ(exec::KeysForCommandLine("x" + std::string(1, '\0'), Dialect::Dos), "x");
  // Start-up reads them back to the same keys, whatever they are.
  const std::string down = ExtendedKey(common::ScanDown);
  // The last set holds text that looks like the codes themselves. Its at signs are doubled on the
  // way out, so @-41 comes back as four characters and not as one key.
  for (const std::string& keys : {"a@" + altA + "@@z", "a z" + down + down + f1 + "\r\x1b\x7f",
                                  std::string("@-41@+3B ") + altA + "\xff"})
    EXPECT_EQ(startup::TranslateKeys(exec::KeysForCommandLine(keys, Dialect::Sh)), keys);
}

}  // namespace
