// Running selections and programmable keys through the whole program: what is
// written, what is started, and where the user lands afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <sys/stat.h>
#include <fcntl.h>

#include "common/cp437.h"
#include "common/keycodes.h"
#include "common/markers.h"
#include "exec/restart.h"
#include "exec/sessionfiles.h"
#include "exec/state.h"
#include "menus/keys.h"
#include "menus/state.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "support/envvar.h"
#include "support/harness.h"

namespace {

using namespace common;
using harness::Installation;
using harness::RunProgram;
using harness::ScreenHas;
namespace hl = platform::headless;

const char* const MainMenu = R"(type: alpha
title: Main &1
selection: Set variables
command: &1=hello
command: %1=x
command: %#=a b
selection: Open sub
submenu: SUB
selection: Ask
prompt: File to show?
input: readme
command: cat %0
selection: Shell run
mode: shell
command: echo %0
selection: Exit run
command: true
)";

const char* const SubMenu = R"(type: numeric
title: Sub Menu
selection: One
mode: shell
command: true
selection: Two
command: true
selection: Three
command: true
submenu: DEEP
)";

const char* const DeepMenu = R"(type: numeric
title: Deep Menu
selection: Deep one
command: true
)";

const char* const Keys = R"(key: Alt-C Calendar
mode: shell
command: cal

key: Alt-Q Quick
mode: shell
command: quick
)";

int AltKey(char letter) { return 255 + LetterScanCodes[letter - 'A']; }

// A new process: every global as at its start (the keys are read again, too).
void NewProcess() { harness::ResetProgram(); }
// The process the batch's last line starts: a new one, handed the session.
void Reentry() {
  harness::HandOnSession();
  NewProcess();
}

std::string RestartWord() { return Cp437ToUtf8(std::string(1, RestartMark)); }

class Run : public ::testing::Test {
 protected:
  void SetUp() override {
    install.WriteMenu("MAIN.MNU", MainMenu);
    install.WriteMenu("SUB.MNU", SubMenu);
    install.WriteMenu("DEEP.MNU", DeepMenu);
    platform::HeadlessProcessCalls().clear();
  }

  const std::vector<platform::ProcessCall>& Calls() { return platform::HeadlessProcessCalls(); }
  // The batch as it runs: without the owner line at its end (see
  // SessionFilesRecordTheirHostAndProcess).
  std::string Batch() {
    std::string text = install.ReadFile(harness::SessionFile("bat"));
    const size_t owner = text.rfind("# " + std::string(exec::OwnerKey));
    return owner == std::string::npos ? text : text.substr(0, owner);
  }
  // The header and the selection's own lines, without the framing between them.
  std::string HeaderAndCommands() {
    const std::string batch = Batch();
    const std::string cd = "cd '" + install.Dir() + "' || exit\n";
    const size_t at = batch.find(cd);
    if (at == std::string::npos) return batch;
    const size_t header = batch.find('\n') + 1;
    return batch.substr(0, header) + batch.substr(at + cd.size());
  }
  bool BatchExists() { return install.Exists(harness::SessionFile("bat")); }
  bool RestartExists() { return install.Exists(harness::SessionFile("rst")); }

  testsupport::EnvVar comspec{"COMSPEC", "/bin/sh"};
  Installation install;
};

TEST_F(Run, AssignmentsOnlyWriteAndRunNothing) {
  hl::PushKeys("a");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_FALSE(BatchExists());
  EXPECT_TRUE(Calls().empty());
  // The variable shows in the title at once.
  EXPECT_TRUE(ScreenHas(" Main hello ")) << hl::ScreenText();
}

TEST_F(Run, EmptyBatchWithSubMenuOpensIt) {
  hl::PushKeys("b");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(ScreenHas(" Sub Menu "));
  EXPECT_FALSE(BatchExists());
  EXPECT_TRUE(Calls().empty());
}

TEST_F(Run, EscAtTheInputPromptRunsNothing) {
  bool asked = false;
  hl::PushKeys("c");
  hl::PushCall([&] { asked = ScreenHas("File to show?") && ScreenHas("readme"); });
  hl::PushKey(KeyEsc);
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(BatchExists());
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(ScreenHas(" Main "));
  EXPECT_FALSE(ScreenHas("File to show?"));
}

TEST_F(Run, TypedInputReachesTheBatchQuoted) {
  hl::PushKeys("c");
  hl::PushKeys("x;rm *.c");  // replaces the initial input
  hl::PushKey(KeyEnter);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_NE(Batch().find("\ncat 'x;rm'\n"), std::string::npos) << Batch();
}

// A paste is text for a field: in a menu it chooses nothing (letters, "\\" home,
// "/" the system menu), at a question it answers nothing.
TEST_F(Run, PasteChoosesAndAnswersNothing) {
  hl::PushKeys("b");  // SUB
  hl::PushPaste("12\\/ab");
  bool stillSub = false;
  hl::PushCall([&] { stillSub = ScreenHas(" Sub Menu ") && harness::BarOn("1 One"); });
  hl::PushKey(KeyEsc);  // back to Main
  hl::PushKey(KeyEsc);  // the quit question
  hl::PushPaste("yY");
  bool stillAsked = false;
  hl::PushCall([&] { stillAsked = ScreenHas("Exit Quadrant"); });
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(stillSub) << hl::ScreenText();
  EXPECT_TRUE(stillAsked) << hl::ScreenText();
  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(install.Exists("quadranx.bat"));
  EXPECT_FALSE(ScreenHas("password"));
}

TEST_F(Run, PasteInAFieldIsTypedText) {
  hl::PushKeys("c");
  hl::PushPaste("x;rm *.c");  // replaces the initial input, as typing does
  hl::PushKey(KeyEnter);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_NE(Batch().find("\ncat 'x;rm'\n"), std::string::npos) << Batch();
}

// Lines pasted at the input prompt stay words apart: each line end is one blank.
TEST_F(Run, PastedLinesAtThePromptAreBlankSeparatedWords) {
  hl::PushKeys("c");
  hl::PushPaste("one\ntwo");
  bool shown = false;
  hl::PushCall([&] { shown = ScreenHas("one two") && !ScreenHas("onetwo"); });
  hl::PushKey(KeyEnter);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(shown) << hl::ScreenText();
  // %0 is the first word only.
  EXPECT_NE(Batch().find("\ncat 'one'\n"), std::string::npos) << Batch();
}

TEST_F(Run, ShellModeRunsAChildAndRedraws) {
  hl::PushKeys("d");
  EXPECT_EQ(RunProgram(), -1);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_FALSE(Calls()[0].replacing);
  EXPECT_EQ(Calls()[0].argv,
            (std::vector<std::string>{"/bin/sh", install.HostPath(harness::SessionFile("bat"))}));
  EXPECT_EQ(HeaderAndCommands(), "#!/bin/sh\necho \n");
  EXPECT_TRUE(ScreenHas(" Main "));
  EXPECT_TRUE(harness::BarOn("D Shell run"));
  EXPECT_NE(harness::Row(25).find("F1=Help"), std::string::npos);
  EXPECT_FALSE(RestartExists());
}

TEST_F(Run, ExitModeComesBackOnTheSameMenuAndSelection) {
  hl::PushKeys("b");  // SUB
  hl::PushKey(KeyDown);
  hl::PushKey(KeyEnter);  // Two: exit mode
  EXPECT_EQ(RunProgram(), 0);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_TRUE(Calls()[0].replacing);
  const std::string batch = Batch();
  EXPECT_EQ(batch.rfind("#!/bin/sh\nquadrant_return() {\n", 0), 0u) << batch;
  // The commands run in the start directory, and so does the next start.
  EXPECT_NE(batch.find("}\ntrap '' TSTP\ntrap quadrant_return EXIT INT QUIT\ncd '" +
                       install.Dir() + "' || exit\ntrue\nquadrant_return\n"),
            std::string::npos)
      << batch;
  EXPECT_NE(batch.find("\nset +v +x\ncd '" + install.Dir() + "'\nQUADRANT_SESSION="),
            std::string::npos)
      << batch;
  EXPECT_NE(batch.find("QUADRANT_SESSION=" + exec::SessionValue() + " exec '" +
                       install.HostPath("quadrant") + "' '/K' '" + RestartWord() + "'\n"),
            std::string::npos)
      << batch;
  ASSERT_TRUE(RestartExists());

  // The batch's last line starts the program again.
  Reentry();
  EXPECT_EQ(RunProgram({"/K", RestartWord()}), -1);
  EXPECT_TRUE(ScreenHas(" Sub Menu "));
  EXPECT_TRUE(harness::BarOn("2 Two"));
  EXPECT_FALSE(RestartExists());
}

TEST_F(Run, ExitModeSubMenuComesBackOneLevelDeeper) {
  hl::PushKeys("b3");  // SUB, then Three (exit mode with sub-menu DEEP)
  EXPECT_EQ(RunProgram(), 0);
  Reentry();
  hl::PushKey(KeyEsc);
  bool deep = false;
  hl::PushCall([&] { deep = true; });
  EXPECT_EQ(RunProgram({"/K", RestartWord()}), -1);
  EXPECT_TRUE(deep);
  // Esc went back from DEEP to SUB, where Three is still highlighted.
  EXPECT_TRUE(ScreenHas(" Sub Menu "));
  EXPECT_TRUE(harness::BarOn("3 Three"));
}

TEST_F(Run, ExitModeFromAProtectedThirdLevelComesBackWithoutAPrompt) {
  install.WriteMenu("SUB.MNU", R"(type: numeric
title: Sub Menu
selection: Locked
submenu: LOCKED
)");
  std::string locked = "type: numeric\ntitle: Locked Menu\npassword: PW\n";
  for (int i = 1; i <= 8; ++i)
    locked += "selection: Item " + std::to_string(i) + "\ncommand: true\n";
  install.WriteMenu("LOCKED.MNU", locked);
  int prompts = 0;
  hl::PushKeys("b1");  // SUB, then LOCKED, which asks its password
  hl::PushCall([&] { prompts += ScreenHas("Enter password") ? 1 : 0; });
  hl::PushKeys("pw");
  hl::PushKey(KeyEnter);
  hl::PushKeys("7");  // Item 7: exit mode
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(prompts, 1);
  ASSERT_TRUE(RestartExists());

  Reentry();
  bool back = false;
  hl::PushCall([&] {
    back = ScreenHas(" Locked Menu ") && harness::BarOn("7 Item 7") && !ScreenHas("Enter password");
  });
  EXPECT_EQ(RunProgram({"/K", RestartWord()}), -1);
  EXPECT_TRUE(back) << hl::ScreenText();
}

TEST_F(Run, PendingKeysTravelInTheReEntryLine) {
  // /K queues: e (exit run), then Alt-C and "@" that are still waiting when it runs.
  install.WriteMenu("QUADRANT.KYS", Keys);
  EXPECT_EQ(RunProgram({"/Ke@C@@"}), 0);
  EXPECT_NE(Batch().find("'/K@C@@'"), std::string::npos) << Batch();
}

TEST_F(Run, VariablesSurviveTheExitRun) {
  hl::PushKeys("ae");
  EXPECT_EQ(RunProgram(), 0);
  Reentry();
  EXPECT_EQ(RunProgram({"/K", RestartWord()}), -1);
  EXPECT_TRUE(ScreenHas(" Main hello "));
}

TEST_F(Run, OnlyTheMarkerAloneMakesAReEntry) {
  const struct {
    std::vector<std::string> args;
    const char* bar;  // highlighted after the start
    bool reentry;
  } cases[] = {
      {{}, "A Set variables", false},
      {{"SUB", RestartWord()}, "1 One", false},
      {{"/K", "/I", RestartWord()}, "A Set variables", false},
      {{"/K", RestartWord()}, "2 Two", true},
  };
  std::string restart = "0,1\r\n\r\n\r\n";
  for (int i = 0; i < 10; ++i) restart += "\r\n";
  restart += "\"Main\",1,\"\"\r\n\"SUB\",2,\"\"\r\n";
  for (const auto& c : cases) {
    NewProcess();
    harness::HandSession session = harness::MakeSession();
    install.WriteFile(session.restartFile, restart + session.tail);
    hl::PushKeys(" ");  // dismisses message 102 after /I
    RunProgram(c.args);
    EXPECT_TRUE(harness::BarOn(c.bar)) << c.bar;
    // A fresh start leaves the file for a later re-entry.
    EXPECT_EQ(install.Exists(session.restartFile), !c.reentry) << c.bar;
  }
}

TEST_F(Run, QuitRemovesTheSessionsBatch) {
  hl::PushKeys("e");
  EXPECT_EQ(RunProgram(), 0);
  Reentry();
  hl::PushKey(KeyEsc);
  hl::PushKeys("y");
  EXPECT_EQ(RunProgram({"/K", RestartWord()}), 0);
  EXPECT_FALSE(BatchExists());
  EXPECT_FALSE(RestartExists());
  EXPECT_EQ(Calls().size(), 1u);  // only the first run's hand-over
  EXPECT_GE(hl::PlainClears(), 1);  // the plain screen is left clear
}

// Another session's restart file (a run of another terminal, or one killed long
// ago) is never taken: the marker alone, or a session whose secret differs, is a
// fresh start that asks the entry password.
TEST_F(Run, ARestartFileIsTakenOnlyByItsOwnSession) {
  std::string restart = "0,1\r\n\r\n\r\n";
  for (int i = 0; i < 10; ++i) restart += "\r\n";
  restart += "\"Main\",1,\"\"\r\n\"SUB\",2,\"\"\r\n";
  const harness::HandSession session = harness::MakeSession();
  for (const char* handed : {"", "0123456789AB.0000000000000000", "garbage"}) {
    NewProcess();
    install.WriteFile(session.restartFile, restart + session.tail);
    if (*handed)
      setenv(exec::SessionVariable, handed, 1);
    else
      unsetenv(exec::SessionVariable);
    RunProgram({"/K", RestartWord()});
    EXPECT_TRUE(harness::BarOn("A Set variables")) << handed;
    EXPECT_TRUE(install.Exists(session.restartFile)) << handed;
    EXPECT_EQ(getenv(exec::SessionVariable), nullptr);  // no child inherits it
  }
}

// Two sessions with one TempBase write files of their own.
TEST_F(Run, TwoSessionsOfOneTempBaseKeepTheirOwnFiles) {
  hl::PushKeys("e");
  EXPECT_EQ(RunProgram(), 0);
  const std::string first = harness::SessionFile("bat");
  NewProcess();
  hl::PushKeys("b2");
  EXPECT_EQ(RunProgram(), 0);
  const std::string second = harness::SessionFile("bat");
  EXPECT_NE(first, second);
  EXPECT_TRUE(install.Exists(first));
  EXPECT_TRUE(install.Exists(second));
  EXPECT_NE(install.ReadFile(first), install.ReadFile(second));
}

// Each session file ends with who holds the session: this host, this process
// and its start stamp (the process an exit-mode run's shell keeps).
TEST_F(Run, SessionFilesRecordTheirHostAndProcess) {
  hl::PushKeys("b");
  hl::PushKey(KeyDown);
  hl::PushKey(KeyEnter);  // an exit-mode run: batch and restart file
  EXPECT_EQ(RunProgram(), 0);
  const std::string record = platform::HostName() + " " + std::to_string(getpid()) + " " +
                             platform::ProcessStamp(getpid());
  const std::string batch = install.ReadFile(harness::SessionFile("bat"));
  const std::string restart = install.ReadFile(harness::SessionFile("rst"));
  EXPECT_EQ(batch.substr(batch.rfind('#')), "# OWNER=" + record + "\n") << batch;
  EXPECT_EQ(restart.substr(restart.rfind("OWNER=")), "OWNER=" + record + "\r\n") << restart;
  // The line changes nothing the re-entry reads.
  Reentry();
  EXPECT_EQ(RunProgram({"/K", RestartWord()}), -1);
  EXPECT_TRUE(ScreenHas(" Sub Menu "));
  EXPECT_TRUE(harness::BarOn("2 Two"));
  EXPECT_FALSE(RestartExists());
}

// The gone session is a child made with fork: a POSIX test.
#ifndef _WIN32
// A start takes away the files of sessions that are over: of this host when their
// process is gone (or its id now belongs to a younger process), of other hosts and
// without a record once they are a week old; a live session's, its own, and other
// names stay. So do the temporary files of writes killed there, by their own rule.
TEST_F(Run, AStartTakesAwayTheFilesOfSessionsThatAreOver) {
  const std::string host = platform::HostName();
  pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  const std::string goneStamp = platform::ProcessStamp(child);
  waitpid(child, nullptr, 0);
  const std::string me = std::to_string(getpid()), myStamp = platform::ProcessStamp(getpid());
  constexpr int64_t Day = 24 * 60 * 60;
  struct Case {
    std::string name;
    std::string text;
    int64_t age;
    bool stays;
  } cases[] = {
      // The temporary file of a write killed before its rename names its writer.
      {".quadrant-Gone01-" + host + "." + std::to_string(child) + "." + goneStamp, "x", 0, false},
      {".quadrant-Live01-" + host + "." + me + "." + myStamp, "x", 0, true},
      {".quadrant-Else01-elsewhere.example.1.5", "x", 0, true},
      {"quadranx-00000000000a.rst", "OWNER=" + host + " " + std::to_string(child) + " " + goneStamp + "\r\n", 0, false},
      {"quadranx-00000000000b.bat", "true\n# OWNER=" + host + " " + std::to_string(child) + "\n", 0, false},
      {"quadranx-00000000000c.rst", "OWNER=" + host + " " + me + " " + myStamp + "\r\n", 30 * Day, true},
      {"quadranx-00000000000d.bat", "# OWNER=" + host + " " + me + " 1\n", 0, false},
      {"quadranx-00000000000e.rst", "OWNER=elsewhere.example 1 5\r\n", 6 * Day, true},
      {"quadranx-00000000000f.rst", "OWNER=elsewhere.example 1 5\r\n", 8 * Day, false},
      {"quadranx-000000000010.bat", "true\n", 6 * Day, true},
      {"quadranx-000000000011.bat", "true\n", 8 * Day, false},
      {"quadranx-notasession.rst", "OWNER=" + host + " " + std::to_string(child) + "\r\n", 0, true},
      {"quadranx.rst", "OWNER=" + host + " " + std::to_string(child) + "\r\n", 0, true},
  };
  const time_t now = time(nullptr);
  for (const Case& c : cases) {
    install.WriteFile(c.name, c.text);
    timespec times[2] = {{now - c.age, 0}, {now - c.age, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, install.HostPath(c.name).c_str(), times, 0), 0);
  }
  hl::PushKeys("b");
  hl::PushKey(KeyDown);
  hl::PushKey(KeyEnter);
  EXPECT_EQ(RunProgram(), 0);
  for (const Case& c : cases) EXPECT_EQ(install.Exists(c.name), c.stays) << c.name;
  EXPECT_TRUE(BatchExists());  // the session's own files
  EXPECT_TRUE(RestartExists());
}
#endif

TEST_F(Run, ProgrammableKeyRunsFromAnyMenu) {
  install.WriteMenu("QUADRANT.KYS", Keys);
  hl::PushKey(AltKey('C'));
  hl::PushKeys("b");
  hl::PushKey(AltKey('Q'));
  EXPECT_EQ(RunProgram(), -1);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(HeaderAndCommands(), "#!/bin/sh\nquick\n");
  EXPECT_TRUE(ScreenHas(" Sub Menu "));  // the run came back to the menu it started from
}

TEST_F(Run, KeyWithoutActionShowsMessage301) {
  install.WriteMenu("QUADRANT.KYS", Keys);
  bool shown = false;
  hl::PushKey(AltKey('B'));
  hl::PushCall([&] {
    shown = ScreenHas("No action defined for programmable key: Alt-B") && ScreenHas("301");
  });
  hl::PushKey(KeyEnter);
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(Run, MissingKeysFileShows901ThenCreatesItThen301) {
  bool shown901 = false, shown301 = false;
  hl::PushKey(AltKey('C'));
  hl::PushCall([&] { shown901 = ScreenHas("Programmable keys (QUADRANT.KYS) not in C:\\"); });
  hl::PushKey(KeyEnter);
  hl::PushKey(AltKey('C'));
  hl::PushCall([&] { shown301 = ScreenHas("No action defined for programmable key: Alt-C"); });
  hl::PushKey(KeyEnter);
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(shown901) << hl::ScreenText();
  EXPECT_TRUE(shown301);
  EXPECT_TRUE(install.Exists("quadrant.kys"));
  EXPECT_EQ(install.ReadFile("quadrant.kys"), "");
  EXPECT_TRUE(Calls().empty());
}

TEST_F(Run, KeysListShowsTheLabelsAndRunsTheChosenKey) {
  install.WriteMenu("QUADRANT.KYS", Keys);
  // A re-entry with the keys list shown, its bar on Alt-C.
  std::string restart = "-1,3\r\n";
  for (int i = 0; i < 12; ++i) restart += "\r\n";
  restart += "\"MAIN\",1,\"\"\r\n";
  harness::HandSession session = harness::MakeSession();
  install.WriteFile(session.restartFile, restart + session.tail);
  bool listed = false;
  hl::PushCall([&] {
    listed = ScreenHas(" Programmable Keys ") && ScreenHas("Alt-A") && ScreenHas("Alt-B") &&
             ScreenHas("Alt-C Calendar") && ScreenHas("Alt-Q Quick") && ScreenHas("Alt-Z") &&
             harness::BarOn("Alt-C Calendar");
  });
  hl::PushKey(KeyEnter);  // runs Alt-C
  bool listAgain = false;
  hl::PushCall([&] { listAgain = ScreenHas(" Programmable Keys "); });
  hl::PushKey(KeyEsc);  // back to the menu
  EXPECT_EQ(RunProgram({"/K", RestartWord()}), -1);
  EXPECT_TRUE(listed) << hl::ScreenText();
  EXPECT_TRUE(listAgain);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(HeaderAndCommands(), "#!/bin/sh\ncal\n");
  EXPECT_TRUE(ScreenHas(" Main "));
  EXPECT_FALSE(ScreenHas(" Programmable Keys "));
}

}  // namespace
