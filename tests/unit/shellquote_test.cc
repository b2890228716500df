// The sh dialect's quoting writer against every POSIX shell at hand: typed text in
// each form of parameter expansion, arithmetic, the directory macros and
// environment values, and variables assigned from them, arrive byte for byte and
// run nothing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "exec/batch.h"
#include "exec/restart.h"
#include "exec/state.h"
#include "exec/substitute.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "support/envvar.h"
#include "support/state.h"
#include "support/tempdrive.h"

namespace {

namespace fs = std::filesystem;
using exec::Dialect;
using testsupport::EnvVar;
using testsupport::ReadHost;
using testsupport::WriteHost;

struct Shell {
  std::string label;
  std::string command;  // the program and its options, as sh words
};

bool OnHostPath(const std::string& program) {
  const char* path = getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// /bin/sh, dash and bash always; busybox, mksh and zsh (as sh) where installed.
const std::vector<Shell>& Shells() {
  static const std::vector<Shell> shells = [] {
    const Shell all[] = {{"/bin/sh", "/bin/sh"},
                         {"dash", "dash"},
                         {"bash", "bash"},
                         {"bash --posix", "bash --posix"},
                         {"busybox sh", "busybox sh"},
                         {"mksh", "mksh"},
                         {"zsh as sh", "zsh --emulate sh"}};
    std::vector<Shell> found;
    for (const auto& s : all) {
      const std::string program = s.command.substr(0, s.command.find(' '));
      if (program[0] == '/' ? access(program.c_str(), X_OK) == 0 : OnHostPath(program))
        found.push_back(s);
      else
        std::printf("skipping the shell %s: not installed\n", s.label.c_str());
    }
    return found;
  }();
  return shells;
}

class ShellQuoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "the sh dialect's batch runs in POSIX shells: none on Windows";
#endif
    platform::headless::Enable();
    testsupport::NewRunOnMainMenu();
    for (auto& v : exec::Variables) v.clear();
    for (int i = 0; i <= 10; ++i) exec::VariableTyped[i] = exec::VariableLiteral[i] = false;
    drive.Map('C');
    fs::create_directories(Odd());
    drive.Map('D', OddName);
    ASSERT_EQ(platform::SelectDrive('D'), 0);
  }

  // A directory whose name is shell syntax: it must never run.
  static constexpr const char* OddName = "BOB'S $(touch pwned) `touch pwned2` ${HOME}";
  std::string Odd() const { return root + "/" + OddName; }

  // Processes the batch lines with the typed line, runs what they produce in each
  // shell, in an empty directory, and checks what it prints and that nothing was
  // made there.
  void Expect(const std::string& typed, const std::vector<std::string>& batchLines,
              const std::string& expected) {
    exec::ParameterLine = typed;
    exec::SplitParameters();
    std::vector<std::string> lines = exec::HeaderLines(Dialect::Sh);
    for (const auto& line : batchLines) {
      std::string produced = exec::ProcessBatchLine(line, Dialect::Sh);
      if (!produced.empty()) lines.push_back(produced);
    }
    const std::string script = exec::BatchBytes(lines, Dialect::Sh);
    WriteHost(root + "/run.sh", script);
    for (const auto& shell : Shells()) {
      const std::string work = root + "/work";
      fs::remove_all(work);
      fs::create_directories(work);
      const std::string command = "cd '" + work + "' && HOME=/home/q " + shell.command +
                                  " ../run.sh > ../out.txt 2> ../err.txt";
      const int status = std::system(command.c_str());
      EXPECT_EQ(ReadHost(root + "/out.txt"), expected)
          << shell.label << "\nscript:\n" << script << "stderr: " << ReadHost(root + "/err.txt");
      EXPECT_EQ(status, 0) << shell.label << "\n" << script;
      EXPECT_TRUE(fs::is_empty(work)) << shell.label << " made files\n" << script;
    }
  }

  testsupport::TempDrive drive{"shellquote_test"};
  const std::string root = drive.Root();
};

constexpr const char* Print = "printf '<%s>\\n'";

std::string Lines(const std::vector<std::string>& values) {
  std::string out;
  for (const auto& v : values) out += "<" + v + ">\n";
  return out;
}

// Typed text that closes braces, quotes and substitutions of every kind.
const std::string Nasty = "a}b'\"c$(touch${IFS}p1)`touch${IFS}p2`\\{x}$HOME;";

TEST_F(ShellQuoteTest, TypedTextInEveryParameterExpansion) {
  const std::string v = Nasty;
  struct Case {
    std::string line;
    std::vector<std::string> printed;
  };
  const std::string p = Print;
  const Case cases[] = {
      {p + " \"${X:-%0}\" ${X:-%0} \"${X-%0}\" ${X-%0}", {v, v, v, v}},
      {"Y=1; " + p + " \"${Y:+%0}\" ${Y:+%0} \"${Y+%0}\"", {v, v, v}},
      {p + " \"${X:=%0}\" \"$X\"", {v, v}},
      {"V=%0tail; " + p + " \"${V#%0}\" ${V#%0} \"${V##%0}\"", {"tail", "tail", "tail"}},
      {"V=head%0; " + p + " \"${V%%0}\" ${V%%0} \"${V%%%0}\"", {"head", "head", "head"}},
      // Typed text as the name of a parameter is no name: the text stays as written.
      {p + " \"${#%0}\" \"${%0}\" ${%0:-x}", {"${#" + v + "}", "${" + v + "}", "${" + v + ":-x}"}},
      // Nested, in the author's quotes or not.
      {p + " \"${X:-${Y:-%0}}\" ${X:-\"${Y:-%0}\"} \"${X:-\"%0\"}\" \"${X:-'%0'}\"",
       {v, v, v, "'" + v + "'"}},
      {p + " \"${X:-$(printf %s %0)}\" ${X:-$(printf %s \"%0\")}", {v, v}},
      {"V=%0; " + p + " \"${V#'%0'}\" \"${#V}\"", {"", std::to_string(v.size())}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Expect(v, {c.line}, Lines(c.printed));
  }
  // Typed wildcards are text in the author's quotes, also in a pattern.
  Expect("*?[x]", {"V=%0; " + p + " \"${X:-%0}\" \"${V#%0}\" \"${V%%0}\""},
         Lines({"*?[x]", "", ""}));
  // The typed line keeps its words outside quotes and its blanks inside them.
  Expect("a b  c", {p + " ${X:-%#} \"${X:-%#}\""}, Lines({"a", "b", "c", "a b  c"}));
}

TEST_F(ShellQuoteTest, ArithmeticTakesOnlyANumber) {
  Expect("41", {std::string(Print) + " $((%0 + 1)) \"$((%0 * 2))\" $(( (%0) ))"},
         Lines({"42", "82", "41"}));
  // Nested parentheses close inside the arithmetic, not the arithmetic itself.
  Expect("41", {std::string(Print) + " $(( ((1)) + %0 ))"}, Lines({"42"}));
  // Anything else is an error of the shell, never an expression that runs.
  for (const std::string typed : {"$(touch${IFS}p1)", "a[$(touch${IFS}p2)]", "1;touch", "x"}) {
    exec::ParameterLine = typed;
    exec::SplitParameters();
    const std::string line = exec::ProcessBatchLine("echo $((%0 + 1))", Dialect::Sh);
    EXPECT_EQ(line, "echo $(('not a number' + 1))") << typed;
  }
}

TEST_F(ShellQuoteTest, DirectoryMacrosAreHostPathsAndData) {
  const std::string dir = Odd();
  const std::string p = Print;
  Expect("", {p + " &DIR& \"&DIR&\" '&DIR&' \"${X:-&DIR&}\" &dird& &DIRC&"},
         Lines({dir, dir, dir, dir, dir, root}));
  Expect("", {"cd \"&DIR&\" && pwd"}, dir + "\n");
  // A variable assigned from one keeps the mark.
  Expect("", {"&1=&DIR&", "&2=in &DIR&!", p + " &1 \"&2\""}, Lines({dir, "in " + dir + "!"}));
  EXPECT_TRUE(exec::VariableTyped[1] && exec::VariableLiteral[1]);
  // The DOS dialect keeps the DOS path, raw.
  EXPECT_EQ(exec::ProcessBatchLine("echo &DIR& &DIRC&", Dialect::Dos), "echo \\ \\");
}

// A host name CP437 cannot carry (characters it lacks, bytes that are no UTF-8)
// still arrives byte for byte, wherever the author put the macro.
TEST_F(ShellQuoteTest, DirectoryMacrosKeepEveryHostByte) {
  const std::string name = "\xe6\x97\xa5\xe6\x9c\xac \xff\xfe it's \xc3\xa9";
  fs::create_directories(root + "/" + name);
  drive.Map('E', name);
  ASSERT_EQ(platform::SelectDrive('E'), 0);
  const std::string dir = root + "/" + name;
  Expect("", {std::string(Print) + " &DIR& \"&DIR&\" '&DIR&' \"${X:-&DIR&}\" ${X:-&DIR&}"},
         Lines({dir, dir, dir, dir, dir}));
}

TEST_F(ShellQuoteTest, EnvironmentValuesAreLiteralData) {
  EnvVar value("QUADRANT_TEST_VALUE", "$(touch p1) `touch p2` *.x ${HOME} 'q\"");
  const std::string v = "$(touch p1) `touch p2` *.x ${HOME} 'q\"";
  Expect("", {"&6=%QUADRANT_TEST_VALUE%", std::string(Print) + " &6 \"&6\" ${X:-&6}"},
         Lines({v, v, v}));
  EXPECT_TRUE(exec::VariableTyped[6] && exec::VariableLiteral[6]);
  // With typed text in it the variable is typed: its wildcards are patterns again.
  Expect("t", {"&7=%0%QUADRANT_TEST_VALUE%", std::string(Print) + " \"&7\""}, Lines({"t" + v}));
  EXPECT_TRUE(exec::VariableTyped[7]);
  EXPECT_FALSE(exec::VariableLiteral[7]);
  // The author's own "%" still names the environment in a value; a typed one does not.
  Expect("%QUADRANT_TEST_VALUE%", {"&8=%0", std::string(Print) + " &8"},
         Lines({"%QUADRANT_TEST_VALUE%"}));
}

// Text from outside is never read again for markers, directly or through a
// variable; the DOS dialect still substitutes as DOS does.
TEST_F(ShellQuoteTest, OutsideTextIsNotReadAgainForMarkers) {
  const std::string typed = "one two three %1 &4 &DIR& %PATH%";
  Expect(typed, {"&3=%3", "&5=%4", "&6=%5", "&7=%6", std::string(Print) + " &3 \"&5\" %3 &6 &7"},
         Lines({"%1", "&4", "%1", "&DIR&", "%PATH%"}));
  exec::Variables[4] = "four";
  exec::VariableTyped[4] = false;
  EXPECT_EQ(exec::ProcessBatchLine("&3=%3", Dialect::Dos), "");
  EXPECT_EQ(exec::Variables[3], "two");
  EXPECT_EQ(exec::ProcessBatchLine("echo %4", Dialect::Dos), "echo four");
}

// An author's backslash before a parameter goes with that one value, not with the
// value right behind it.
TEST_F(ShellQuoteTest, ABackslashBeforeAParameterGoesOnlyThere) {
  Expect("a b c", {std::string(Print) + " \\%0%1 x%2"}, Lines({"ab", "xc"}));
}

// A signed number is a number in arithmetic too.
TEST_F(ShellQuoteTest, ArithmeticTakesASignedNumber) {
  Expect("-5 +5", {std::string(Print) + " $((%0 + 1)) $((%1 * 2))"}, Lines({"-4", "10"}));
}

// Typed text changes no shape of the line: a value right after a name in braces
// extends no name (lower case, digits and "_" are name characters too), a macro
// or an environment reference whose name is partly typed is none, and an empty
// typed value after the author's "$" keeps that "$" a plain one.
TEST_F(ShellQuoteTest, TheLinesShapeAroundTypedText) {
  const std::string p = Print;
  Expect("Y", {p + " \"${X%0}\" \"${x_1%0}\""}, Lines({"${XY}", "${x_1Y}"}));
  Expect("IR", {p + " \"&D%0&\""}, Lines({"&DIR&"}));
  EnvVar name("QTEST_NAME", "value");
  Expect("ME", {"&4=%QTEST_NA%0%", p + " \"&4\""}, Lines({"%QTEST_NAME%"}));
  Expect("", {"&4=(echo hi)", p + " \"$%0&4\""}, Lines({"$(echo hi)"}));
}

// The marks survive an exit-mode run: written to the restart file and read back,
// the variables are inserted as before.
TEST_F(ShellQuoteTest, MarksSurviveTheRestartFile) {
  exec::ParameterLine = "a;b *";
  exec::SplitParameters();
  for (const char* line : {"&1=&DIR&", "&2=%0", "&3=$HOME;x"})
    EXPECT_EQ(exec::ProcessBatchLine(line, Dialect::Sh), "");
  const std::string before = exec::ProcessBatchLine("echo &1 &2 &3", Dialect::Sh);
  const std::string text = exec::RestartFileText();
  for (int i = 0; i <= 10; ++i) exec::VariableTyped[i] = exec::VariableLiteral[i] = false;
  exec::ParseRestartFile(text);
  EXPECT_TRUE(exec::VariableLiteral[1]);
  EXPECT_TRUE(exec::VariableTyped[2] && !exec::VariableLiteral[2]);
  EXPECT_FALSE(exec::VariableTyped[3]);
  EXPECT_EQ(exec::ProcessBatchLine("echo &1 &2 &3", Dialect::Sh), before);
  EXPECT_EQ(before, "echo " + exec::QuoteArgument(Odd()) + " 'a;b' $HOME;x");
}

}  // namespace
