// The DOS dialect checked by a real DOS command processor: one exit-mode selection
// is written in both dialects by the batch writer; the DOS batch runs in DOSBox, the
// sh batch in /bin/sh, and both must leave the same file. Skipped, with the reason,
// where DOSBox is missing or cannot start.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "common/keycodes.h"
#include "common/markers.h"
#include "common/text.h"
#include "exec/batch.h"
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
#include "support/state.h"
#include "support/tempdrive.h"

namespace {

namespace fs = std::filesystem;
namespace hl = platform::headless;
using testsupport::EnvVar;
using testsupport::ReadHost;
using testsupport::WriteHost;

// The selection: typed words, an assignment of each kind, a call of another batch
// and lines around it. Its commands read the same to COMMAND.COM and to sh.
std::string Selection() {
  const std::vector<std::string> lines = {
      "&1=%0",
      "%2=gamma",
      "echo first %0 %1> out.txt",
      "echo var &1 param %2>> out.txt",
      "helper.bat %1",
      "echo after call>> out.txt",
  };
  std::string commands;
  for (const auto& line : lines) {
    if (!commands.empty()) commands += common::LineMark;
    commands += line;
  }
  const std::string f(1, common::FieldMark);
  return "alpha beta" + f + f + std::string(1, '\0') + commands + f;
}

// What both runs leave in out.txt (UTF-8, LF): the re-entry line reaches the caller
// in the program's directory with the pending keys and the restart marker.
const std::string Expected =
    "first alpha beta\n"
    "var alpha param gamma\n"
    "called beta\n"
    "after call\n"
    "menu /Kx@B " + common::Cp437ToUtf8(std::string(1, common::RestartMark)) + "\n";

// Runs argv in dir with extra variables, output to log; the exit status (or 128 +
// the signal).
int RunIn(const std::vector<std::string>& argv, const std::string& dir,
        const std::vector<std::pair<std::string, std::string>>& env, const std::string& log) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0 || chdir(dir.c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A file of dir by name without regard to case, as DOS names it; "" when missing.
std::string FileNamed(const std::string& dir, const std::string& name) {
  for (const auto& e : fs::directory_iterator(dir))
    if (common::UCase(e.path().filename().string()) == common::UCase(name)) return e.path();
  return {};
}

// The program's file on a PATH list, "" when none has it.
std::string FindProgram(const std::string& program, const std::string& list) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string file = list.substr(start, end - start) + "/" + program;
    if (end > start && access(file.c_str(), X_OK) == 0) return file;
    start = end + 1;
  }
  return {};
}

class DosDialectTest : public ::testing::Test {
 protected:
  // Writes the selection's batch with drive C: on dir for the processor named; the
  // processor call the program would replace itself with.
  std::vector<std::string> WriteBatch(const std::string& sub, const char* processor) {
    EnvVar comspec("COMSPEC", processor ? std::optional<std::string>(processor) : std::nullopt);
    hl::Enable();
    drive.Map('C', sub);
    fs::create_directories(Dir(sub) + "/prog");
    EXPECT_EQ(platform::SelectDrive('C'), 0);
    settings::DosVersion = "5.00";
    settings::ExeDir = "C:\\PROG\\";
    settings::CallerBatch = "MENU.BAT";
    settings::BatchDir = "C:\\";
    settings::TempBase = "QUADRANX";
    settings::UserMenuDirs = "C:\\PROG\\";
    screen::PendingKeys = "x" + common::ExtendedKey(48);  // x, Alt-B
    testsupport::NewRunOnMainMenu();
    bool ended = false;
    try {
      exec::RunSelection(Selection());
    } catch (const hl::ProcessEnded&) {
      ended = true;
    }
    EXPECT_TRUE(ended) << "the exit-mode run did not end the program";
    const auto& calls = platform::HeadlessProcessCalls();
    if (calls.empty() || !calls.back().replacing) {
      ADD_FAILURE() << "the program was not to be replaced by the command processor";
      return {};
    }
    return calls.back().argv;
  }

  std::string Dir(const std::string& sub) const { return drive.Root() + "/" + sub; }

  testsupport::TempDrive drive{"dos_dialect_test"};
  // Where DOSBox is looked for: the PATH the tests were started with.
  const std::string hostPath = getenv("PATH") ? getenv("PATH") : "";
  EnvVar path{"PATH", "/usr/bin:/bin"};
};

TEST_F(DosDialectTest, BatchRunsInDosBoxAsInSh) {
  // The sh run: the processor call as the program makes it, the caller and the
  // called batch found on PATH.
  const std::vector<std::string> sh = WriteBatch("sh", nullptr);
  ASSERT_EQ(sh.size(), 2u);
  const std::string shDir = Dir("sh");
  WriteHost(shDir + "/helper.bat", "echo \"called $1\" >> out.txt\n");
  WriteHost(shDir + "/prog/MENU.BAT", "printf 'menu %s %s\\n' \"$1\" \"$2\" >> ../out.txt\n");
  chmod((shDir + "/helper.bat").c_str(), 0755);
  chmod((shDir + "/prog/MENU.BAT").c_str(), 0755);
  const std::string shPath = shDir + "/prog:" + shDir + ":/usr/bin:/bin";
  ASSERT_EQ(RunIn(sh, shDir, {{"PATH", shPath}}, drive.Root() + "/sh.log"), 0)
      << ReadHost(drive.Root() + "/sh.log");
  EXPECT_EQ(ReadHost(shDir + "/out.txt"), Expected) << ReadHost(sh[1]);

  // The DOS batch, for COMMAND.COM.
  const std::vector<std::string> dos = WriteBatch("dos", "COMMAND.COM");
  ASSERT_EQ(dos.size(), 3u);
  const std::string dosDir = Dir("dos");
  const std::string batch = fs::path(dos[2]).filename().string();
  ASSERT_EQ(fs::path(dos[2]).parent_path(), dosDir) << "the batch is not in the batch directory";
  EXPECT_EQ(ReadHost(dos[2]).substr(0, 11), "@ECHO OFF\r\n");
  WriteHost(dosDir + "/HELPER.BAT", "echo called %1>> out.txt\r\n");
  WriteHost(dosDir + "/prog/MENU.BAT", "echo menu %1 %2>> C:\\OUT.TXT\r\n");

  const std::string dosbox = FindProgram("dosbox", hostPath);
  if (dosbox.empty()) GTEST_SKIP() << "DOSBox is not installed (apt-get install dosbox)";
  // Echo is switched on before the call, so the log shows any line the batch's
  // header fails to keep quiet. PROBE.TXT tells that DOSBox ran commands at all.
  const std::string log = drive.Root() + "/dosbox.log";
  fs::create_directories(drive.Root() + "/home");
  int status = RunIn({"timeout", "20", dosbox, "-c", "mount c \"" + dosDir + "\"", "-c", "c:",
                    "-c", "echo ok> PROBE.TXT", "-c", "echo on", "-c",
                    "call " + common::UCase(batch) + " > LOG.TXT", "-c", "exit"},
                   drive.Root(),
                   {{"HOME", drive.Root() + "/home"}, {"SDL_VIDEODRIVER", "dummy"},
                    {"SDL_AUDIODRIVER", "dummy"}},
                   log);
  if (FileNamed(dosDir, "PROBE.TXT").empty()) {
    std::string output = ReadHost(log);
    if (output.size() > 600) output = output.substr(output.size() - 600);
    GTEST_SKIP() << "DOSBox cannot start here (status " << status << "): " << output;
  }
  EXPECT_EQ(status, 0) << "DOSBox did not finish: " << ReadHost(log);
  const std::string outFile = FileNamed(dosDir, "OUT.TXT");
  ASSERT_FALSE(outFile.empty()) << "the DOS batch wrote nothing";
  std::string bytes = ReadHost(outFile), text;
  for (char c : bytes)
    if (c != '\r') text += c;
  EXPECT_EQ(common::Cp437ToUtf8(text), Expected);
  EXPECT_NE(bytes.find("\r\n"), std::string::npos) << "not written by DOS";
  EXPECT_EQ(ReadHost(FileNamed(dosDir, "LOG.TXT")), "") << "the batch echoed its lines";
}

}  // namespace
