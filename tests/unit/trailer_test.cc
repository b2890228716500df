// The setup block behind the program file: finding it, patching it by replacing the
// whole file, and the setup files written and read beside it.
#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/text.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "settings/setup.h"
#include "startup/dirs.h"
#include "startup/main.h"
#include "startup/setup.h"
#include "support/messages.h"
#include "support/state.h"
#include "support/tempdrive.h"

// A save can be stopped dead between writing its temporary file and renaming it over
// the program: this process's rename() goes through here, and kills the process when
// asked to.
namespace {
volatile bool KillAtRename = false;
int KillAtRenameNumber = 0;  // > 0: the rename of that number in this process is fatal
int RenamesMade = 0;
}

extern "C" int rename(const char* from, const char* to) noexcept {
  if (KillAtRename) raise(SIGKILL);
  if (KillAtRenameNumber > 0 && ++RenamesMade == KillAtRenameNumber) raise(SIGKILL);
  using RenameCall = int (*)(const char*, const char*);
  static RenameCall real = reinterpret_cast<RenameCall>(dlsym(RTLD_NEXT, "rename"));
  return real(from, to);
}

namespace startup {
using namespace settings;
namespace {

namespace fs = std::filesystem;

// Beyond the settings in the record, these globals decide where SaveSetup and ReadPersonalSetup
// look for the setup file.
void ResetSetup() {
  testsupport::FreshSetup();
  PersonalSetup = false;
  TempBase = "QUADRANX";
  SetupFileDir.clear();
}

using testsupport::ReadHost;

void WriteHost(const std::string& path, const std::string& bytes, mode_t mode = 0755) {
  testsupport::WriteHost(path, bytes);
  // Sets the mode explicitly, so neither the umask nor the mode of an older file of that name
  // matters.
  chmod(path.c_str(), mode);
}

// The mask drops the file type and keeps the permission, set-id and sticky bits. If stat fails,
// the zeroed struct gives 0.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// The exit status of running the file with no arguments; -1 when it would not run.
int RunFile(const std::string& path) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit leaves the child without running the exit handlers it
    // shares with the test program.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A real executable that exits 0: the program the blocks are appended to.
std::string RealProgram() {
  // The program's place differs between systems. An empty result means that neither was found, and
  // SetUp then fails.
  for (const char* p : {"/bin/true", "/usr/bin/true"}) {
    std::string bytes = ReadHost(p);
    if (!bytes.empty()) return bytes;
  }
  return {};
}

// A record that is not the fresh one, so that a patch is visible.
std::string SavedRecord(const std::string& mainMenu) {
  // Both fields are padded to their width, so the record stays 488 bytes long. The batch directory
  // overwrites the star at 290, without which the record would load as a fresh one.
  std::string record = FreshSetupRecord();
  record.replace(90, 8, common::TextField(mainMenu, 8));
  record.replace(290, 64, common::TextField("C:\\BAT\\", 64));
  return record;
}

// C: is mapped to an empty temporary directory, so C:\PROG is the host file "prog" in it. Tests
// write files by host path and call the code under test with DOS paths.
class TrailerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::Enable();
    drive_.Map('C');
    platform::SelectDrive('C');
    ResetSetup();
    program_ = RealProgram();
    ASSERT_FALSE(program_.empty()) << "no /bin/true to build a program file from";
  }
  void TearDown() override {
    // The setting outlives the test, while the file it names is gone with the temporary directory.
    platform::headless::SetProgramFile("");
    ResetSetup();
  }
  std::string Host(const std::string& name) const { return dir_ + "/" + name; }
  // A program file carrying one block with the given record; its host path.
  std::string MakeProgram(const std::string& name, const std::string& record, mode_t mode = 0755) {
    // The system loads a program by its headers and ignores bytes appended behind it, so the file
    // still runs with a block on its end.
    WriteHost(Host(name), program_ + SetupBlockOf(record), mode);
    return Host(name);
  }

  testsupport::TempDrive drive_{"trailer_test"};
  // Taken from drive_, so it must be declared after it.
  const std::string dir_ = drive_.Root();
  std::string program_;
};

TEST_F(TrailerTest, SaveReplacesTheRecordOnly) {
  // An unusual mode shows whether the new file takes over the old one's permissions: a default
  // such as 0755 would fail below.
  std::string host = MakeProgram("prog", FreshSetupRecord(), 0751);
  std::string before = ReadHost(host);
  std::string record = SavedRecord("Office");

  ASSERT_TRUE(WriteSetupIntoFile("C:\\PROG", record, SetupSearchDistance));
  std::string after = ReadHost(host);
  ASSERT_EQ(after.size(), before.size());
  std::string expected = before;
  // Counted from the end of the file: 13 bytes of version text, and before them the 488 of the
  // record.
  expected.replace(before.size() - 13 - 488, 488, record);
  EXPECT_EQ(after, expected);
  EXPECT_EQ(ModeOf(host), 0751u);
  EXPECT_EQ(RunFile(host), 0);

  // The same record again gives the same bytes.
  ASSERT_TRUE(WriteSetupIntoFile("C:\\PROG", record, SetupSearchDistance));
  EXPECT_EQ(ReadHost(host), after);
  // Nothing is left beside it.
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir_)) ++entries;
  // The program is the one entry left, so the temporary copy was renamed and not left lying about.
  EXPECT_EQ(entries, 1);
}

TEST_F(TrailerTest, DamagedOrForeignBlocksAreLeftAlone) {
  const std::string fresh = FreshSetupRecord();
  const std::string block = SetupBlockOf(fresh);
  struct Case {
    const char* name;
    std::string tail;  // what follows the program's own bytes
  };
  // Marker, record length and version text must all fit, and the block must lie near the end. 1001
  // bytes behind it are too many, while a later test has 1000 accepted.
  const Case cases[] = {
      {"another release", "SetupEnd" + fresh + "Quadrant 1.3 "},
      {"marker missing", "SetupEnX" + fresh + "Quadrant 1.2 "},
      {"record too short", "SetupEnd" + fresh.substr(1) + "Quadrant 1.2 "},
      {"version text cut", block.substr(0, block.size() - 1)},
      {"marker without record", "SetupEnd"},
      {"record without version", "SetupEnd" + fresh},
      {"no block", ""},
      {"block too far from the end", block + std::string(1001, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHost(Host("prog"), program_ + c.tail);
    std::string before = ReadHost(Host("prog"));
    EXPECT_FALSE(WriteSetupIntoFile("C:\\PROG", SavedRecord("Office"), SetupSearchDistance));
    EXPECT_EQ(ReadHost(Host("prog")), before);
    int offset = 0;
    // Asks the search itself too, so the refusal is known to come from there and not from a failed
    // write.
    EXPECT_FALSE(FindSetupBlock(before, SetupSearchDistance, offset));
  }
}

TEST_F(TrailerTest, FilesThatAreNotThereFail) {
  // In turn a missing file, a missing directory, a drive that is not mapped, and a path that names
  // a directory.
  EXPECT_FALSE(WriteSetupIntoFile("C:\\MISSING", SavedRecord("X"), SetupSearchDistance));
  EXPECT_FALSE(WriteSetupIntoFile("C:\\NODIR\\PROG", SavedRecord("X"), SetupSearchDistance));
  EXPECT_FALSE(WriteSetupIntoFile("Q:\\PROG", SavedRecord("X"), SetupSearchDistance));
  EXPECT_FALSE(WriteSetupIntoFile("C:\\", SavedRecord("X"), SetupSearchDistance));
  // Files shorter than a block, down to nothing.
  for (std::string bytes : {std::string(), std::string("Quadrant 1.2 "),
                            std::string("SetupEnd") + "Quadrant 1.2 "}) {
    // The last of these files has both the marker and the version text but no record between them.
    WriteHost(Host("tiny"), bytes);
    EXPECT_FALSE(WriteSetupIntoFile("C:\\TINY", SavedRecord("X"), SetupSearchDistance));
    EXPECT_EQ(ReadHost(Host("tiny")), bytes);
  }
}

// One byte too many or too few would move the version text away from its place, and the block
// would not be found again.
TEST_F(TrailerTest, RecordOfTheWrongLengthIsRefused) {
  std::string host = MakeProgram("prog", FreshSetupRecord());
  std::string before = ReadHost(host);
  EXPECT_FALSE(WriteSetupIntoFile("C:\\PROG", SavedRecord("X") + "!", SetupSearchDistance));
  EXPECT_FALSE(WriteSetupIntoFile("C:\\PROG", SavedRecord("X").substr(1), SetupSearchDistance));
  EXPECT_EQ(ReadHost(host), before);
}

// The search must settle on the block nearest the end and leave the one before it untouched, byte
// for byte.
TEST_F(TrailerTest, LastOfTwoBlocksIsTheOne) {
  const std::string first = SetupBlockOf(SavedRecord("First"));
  const std::string second = SetupBlockOf(SavedRecord("Second"));
  WriteHost(Host("prog"), program_ + first + second);
  ASSERT_TRUE(WriteSetupIntoFile("C:\\PROG", SavedRecord("Third"), SetupSearchDistance));
  EXPECT_EQ(ReadHost(Host("prog")), program_ + first + SetupBlockOf(SavedRecord("Third")));
}

TEST_F(TrailerTest, BlockWithBytesAppendedBehindItIsFound) {
  const std::string junk(1000, 'j');
  WriteHost(Host("prog"), program_ + SetupBlockOf(FreshSetupRecord()) + junk);
  ASSERT_TRUE(WriteSetupIntoFile("C:\\PROG", SavedRecord("Office"), SetupSearchDistance));
  // The bytes behind the block must be carried over into the new file as well.
  EXPECT_EQ(ReadHost(Host("prog")), program_ + SetupBlockOf(SavedRecord("Office")) + junk);
}

TEST_F(TrailerTest, SaveKilledBeforeTheRenameLeavesTheOldProgram) {
  std::string host = MakeProgram("prog", FreshSetupRecord());
  std::string before = ReadHost(host);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    KillAtRename = true;
    WriteSetupIntoFile("C:\\PROG", SavedRecord("Office"), SetupSearchDistance);
    _exit(3);  // the save got past its rename: the kill never came
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the save did not reach its rename";
  EXPECT_EQ(ReadHost(host), before);
  EXPECT_EQ(ModeOf(host), 0755u);
  EXPECT_EQ(RunFile(host), 0);
  // The killed save left its whole temporary copy behind.
  auto leftovers = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind(".quadrant-", 0) == 0) names.push_back(e.path());
    return names;
  };
  std::vector<std::string> left = leftovers();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(fs::file_size(left[0]), before.size());
  // Its name says which process of this host wrote it: that one is gone, so the
  // next save takes the copy away at once.
  EXPECT_TRUE(WriteSetupIntoFile("C:\\PROG", SavedRecord("Office"), SetupSearchDistance));
  EXPECT_EQ(ReadHost(host).size(), before.size());
  EXPECT_TRUE(leftovers().empty());
  EXPECT_EQ(RunFile(host), 0);
}

// A read-only file system refuses even root. The mount is made in a private mount
// namespace of a child, where one can be had.
TEST_F(TrailerTest, ReadOnlyDirectoryFailsCleanly) {
  std::string host = MakeProgram("prog", FreshSetupRecord());
  std::string before = ReadHost(host);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pipeFds[0]);
    auto skip = [&](const std::string& why) {
      std::string text = why + ": " + std::strerror(errno);
      (void)!write(pipeFds[1], text.data(), text.size());
      _exit(77);
    };
    uid_t uid = getuid();
    gid_t gid = getgid();
    if (unshare(CLONE_NEWNS) != 0) {
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) skip("no mount namespace");
      auto put = [&](const char* file, const std::string& text) {
        std::ofstream out(file);
        out << text;
        return static_cast<bool>(out);
      };
      put("/proc/self/setgroups", "deny");
      if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
          !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        skip("no user id map");
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) skip("no private mounts");
    if (mount(dir_.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr) != 0) skip("no bind mount");
    if (mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      skip("no read-only remount");
    bool written = WriteSetupIntoFile("C:\\PROG", SavedRecord("Office"), SetupSearchDistance);
    if (written) _exit(1);
    // The refusal says why in the system's words.
    int refused = platform::ReplaceFile("C:\\NEW.SET", "x");
    if (refused != platform::StatusWriteProtected ||
        platform::StatusReason(refused) != "Read-only file system")
      _exit(2);
    _exit(0);
  }
  close(pipeFds[1]);
  std::string reason;
  char buffer[256];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) reason.append(buffer, n);
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "read-only bind mount not available: " << reason;
  EXPECT_NE(WEXITSTATUS(status), 1) << "the save claimed success on a read-only file system";
  EXPECT_NE(WEXITSTATUS(status), 2) << "a read-only file system was not told as one";
  EXPECT_EQ(ReadHost(host), before);
}

// ---- reading the program's own record ----

TEST_F(TrailerTest, ProgramRecordIsReadFromTheTrailer) {
  std::string record = SavedRecord("Office");
  // The host path goes in here, not the DOS path that WriteSetupIntoFile takes.
  platform::headless::SetProgramFile(MakeProgram("prog", record));
  std::string got;
  ASSERT_TRUE(ReadProgramRecord(got));
  EXPECT_EQ(got, record);

  bool reinit = false;
  LoadSetupDefaults(reinit);
  EXPECT_FALSE(reinit);
  EXPECT_EQ(MainMenu, "Office");
  EXPECT_EQ(BatchDir, "C:\\BAT\\");
  // Not fresh: the shipped password labels stay as they are.
  EXPECT_EQ(SystemPassword, " System   ");
}

TEST_F(TrailerTest, ProgramWithoutTrailerStartsFresh) {
  WriteHost(Host("prog"), program_);
  platform::headless::SetProgramFile(Host("prog"));
  std::string got;
  EXPECT_FALSE(ReadProgramRecord(got));
  // Values that are neither default nor fresh make the reset visible.
  MainMenu = "Other";
  BatchDir = "C:\\X\\";
  bool reinit = false;
  LoadSetupDefaults(reinit);
  EXPECT_EQ(MainMenu, "Main");
  EXPECT_EQ(BatchDir, "");
  EXPECT_EQ(SystemPassword, "");
  EXPECT_EQ(BuildSetupRecord(), [] {
    ResetSetup();
    return BuildSetupRecord();
  }());
}

// ---- SaveSetup ----

TEST_F(TrailerTest, SaveSetupWritesProgramAndSetupFile) {
  std::string host = MakeProgram("prog", FreshSetupRecord());
  // Program and system directory are the same here, so there is one program file to patch. The
  // next test has two.
  ExeDir = "C:\\";
  ExeName = "PROG";
  SystemDir = "C:\\";
  MainMenu = "Office";
  SaveSetup();
  std::string record = BuildSetupRecord();
  std::string after = ReadHost(host);
  EXPECT_EQ(after.substr(after.size() - 13 - 488, 488), record);
  std::string setupFile;
  ASSERT_EQ(platform::ReadWholeFile("C:\\QUADRANX.SET", setupFile), 0);
  // The setup file is the bare record, without marker or version text.
  EXPECT_EQ(setupFile, record);
  EXPECT_TRUE(platform::headless::ScriptDone());
}

// A second copy of the program lies in the system directory. Both must get the record, and the
// setup file goes to the system directory, not beside the running program.
TEST_F(TrailerTest, SaveSetupUpdatesTheCopyInTheSystemDirectory) {
  fs::create_directory(Host("sys"));
  std::string host = MakeProgram("prog", FreshSetupRecord());
  std::string copy = MakeProgram("sys/prog", FreshSetupRecord());
  ExeDir = "C:\\";
  ExeName = "PROG";
  SystemDir = "C:\\SYS\\";
  MainMenu = "Office";
  SaveSetup();
  std::string record = BuildSetupRecord();
  for (const std::string& file : {host, copy}) {
    std::string bytes = ReadHost(file);
    EXPECT_EQ(bytes.substr(bytes.size() - 13 - 488, 488), record) << file;
  }
  std::string setupFile;
  ASSERT_EQ(platform::ReadWholeFile("C:\\SYS\\QUADRANX.SET", setupFile), 0);
  EXPECT_EQ(setupFile, record);
}

// A save killed at either of its renames: the program file, which the next start
// reads, is written first, so the setup file is at worst behind it, until the next
// save brings it up.
TEST_F(TrailerTest, SaveSetupKilledBetweenItsRenamesLeavesOnlyTheCopyBehind) {
  ExeDir = "C:\\";
  ExeName = "PROG";
  SystemDir = "C:\\";
  auto recordOf = [&](const std::string& bytes) {
    return bytes.size() < 501 ? std::string() : bytes.substr(bytes.size() - 13 - 488, 488);
  };
  for (int killAt : {1, 2}) {
    SCOPED_TRACE(killAt);
    MainMenu = "Old";
    const std::string old = BuildSetupRecord();
    std::string host = MakeProgram("prog", old);
    WriteHost(Host("quadranx.set"), old, 0600);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      KillAtRenameNumber = killAt;
      MainMenu = "New";
      SaveSetup();
      _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "no rename number " << killAt;
    const std::string program = recordOf(ReadHost(host)), copy = ReadHost(Host("quadranx.set"));
    if (killAt == 1) {
      EXPECT_EQ(program, old);
      EXPECT_EQ(copy, old);
    } else {
      EXPECT_EQ(common::Mid(program, 91, 8), "New     ");
      EXPECT_EQ(copy, old);
    }
    // What the next start reads is the program's record; its next save makes the
    // two alike.
    platform::headless::SetProgramFile(host);
    std::string next;
    ASSERT_TRUE(ReadProgramRecord(next));
    EXPECT_EQ(next, program);
    bool fresh = false;
    TakeSetupRecord(next, fresh);
    SaveSetup();
    EXPECT_EQ(recordOf(ReadHost(host)), ReadHost(Host("quadranx.set")));
    platform::headless::SetProgramFile("");
  }
}

TEST_F(TrailerTest, SaveSetupWithoutProgramFileTellsAndStillWritesSetupFile) {
  ExeDir = "C:\\";
  ExeName = "PROG";
  SystemDir = "C:\\";
  MainMenu = "Office";
  testsupport::MessageLog messages;
  messages.Answer();
  SaveSetup();
  EXPECT_TRUE(platform::headless::ScriptDone()) << "message 903 was not shown";
  EXPECT_TRUE(messages.Saw(903, "Setup could not be saved. C:\\PROG: No such file or directory"));
  EXPECT_EQ(MainMenu, "Office");
  std::string setupFile;
  ASSERT_EQ(platform::ReadWholeFile("C:\\QUADRANX.SET", setupFile), 0);
  EXPECT_EQ(setupFile, BuildSetupRecord());
}

TEST_F(TrailerTest, SaveSetupSetupFileNames) {
  fs::create_directory(Host("bin"));
  MakeProgram("bin/prog", FreshSetupRecord());
  ExeDir = "C:\\BIN\\";
  ExeName = "PROG";
  struct Case {
    const char* name;
    std::string tempFileName, systemDir, expectedFile;
  };
  // An unset variable in the name leads to QUADRANX.SET. C: has its root as current directory and
  // the program lies in C:\BIN, so the last case can tell the two places apart.
  const Case cases[] = {
      {"plain name", "MINE", "C:\\BIN\\", "C:\\BIN\\MINE.SET"},
      {"environment reference", "%QUADRANT_TEST_UNSET_NAME%", "C:\\BIN\\",
       "C:\\BIN\\QUADRANX.SET"},
      // Not the current directory (C:\): beside the program.
      {"no system directory yet", "QUADRANX", "", "C:\\BIN\\QUADRANX.SET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two cases expect the same file, so a leftover from one could pass for the result of the
    // next.
    fs::remove(Host("bin/mine.set"));
    fs::remove(Host("bin/quadranx.set"));
    TempFileName = c.tempFileName;
    SystemDir = c.systemDir;
    SaveSetup();
    std::string setupFile;
    ASSERT_EQ(platform::ReadWholeFile(c.expectedFile, setupFile), 0);
    EXPECT_EQ(setupFile, BuildSetupRecord());
  }
  EXPECT_FALSE(fs::exists(Host("quadranx.set")));
}

// With a personal setup the settings belong to one user: they go to that user's file, and neither
// the program nor the common setup file may change.
TEST_F(TrailerTest, PersonalSetupLeavesTheProgramAlone) {
  std::string host = MakeProgram("prog", FreshSetupRecord());
  std::string before = ReadHost(host);
  fs::create_directory(Host("home"));
  ExeDir = "C:\\";
  ExeName = "PROG";
  SystemDir = "C:\\";
  PersonalSetup = true;
  TempBase = "JOE";
  SetupFileDir = "C:\\HOME\\";
  MainMenu = "Joes";
  SaveSetup();
  EXPECT_EQ(ReadHost(host), before);
  std::string setupFile;
  ASSERT_EQ(platform::ReadWholeFile("C:\\HOME\\JOE.SET", setupFile), 0);
  EXPECT_EQ(setupFile, BuildSetupRecord());
  EXPECT_FALSE(fs::exists(Host("quadranx.set")));

  // Its only copy lost: that is told.
  SetupFileDir = "C:\\NOWHERE\\";
  // No program file is written in this mode, so a failed setup file is reported, and the message
  // needs a key.
  platform::headless::PushKey(27);
  SaveSetup();
  EXPECT_TRUE(platform::headless::ScriptDone()) << "message 903 was not shown";
}

TEST_F(TrailerTest, ReinitialisationResetsAndSaves) {
  std::string host = MakeProgram("prog", SavedRecord("Office"));
  platform::headless::SetProgramFile(host);
  bool reinit = false;
  LoadSetupDefaults(reinit);
  ASSERT_EQ(MainMenu, "Office");
  ExeDir = "C:\\";
  ExeName = "PROG";
  SystemDir = "C:\\";
  // Differs from the default of 112, so the reset can be seen.
  Colours[1] = 1;
  // The flag goes both ways: true asks for the reset and stays true when it is done. A refused
  // password turns it to false, as the next test shows.
  reinit = true;
  LoadSetupDefaults(reinit);  // no system password set: no question
  EXPECT_TRUE(reinit);
  EXPECT_EQ(MainMenu, "Main");
  EXPECT_EQ(BatchDir, "");
  EXPECT_EQ(SystemDir, "");
  EXPECT_EQ(Colours[1], 112);
  std::string after = ReadHost(host);
  EXPECT_EQ(after.substr(after.size() - 13 - 488, 488), BuildSetupRecord());
  // The next start reads the saved, no longer fresh record.
  std::string got;
  ASSERT_TRUE(ReadProgramRecord(got));
  // The emptied batch directory is now stored as blanks. The star is gone, and the next start
  // takes the record as saved.
  EXPECT_NE(got[290], '*');
}

TEST_F(TrailerTest, RefusedReinitialisationChangesNothing) {
  std::string record = SavedRecord("Office");
  // The field now holds a password between AFh and AEh, eight bytes padded to ten, so the reset
  // must ask first.
  record.replace(418, 10, common::TextField("\xAF" "secret\xAE", 10));
  std::string host = MakeProgram("prog", record);
  std::string before = ReadHost(host);
  platform::headless::SetProgramFile(host);
  bool reinit = false;
  LoadSetupDefaults(reinit);
  ExeDir = "C:\\";
  ExeName = "PROG";
  SystemDir = "C:\\";
  // Taken after the first load, so the comparison below covers just what the refused reset did.
  std::string values = BuildSetupRecord();
  platform::headless::PushKey(27);  // Esc at the password question
  reinit = true;
  LoadSetupDefaults(reinit);
  EXPECT_FALSE(reinit);
  EXPECT_EQ(BuildSetupRecord(), values);
  EXPECT_EQ(ReadHost(host), before);
  EXPECT_FALSE(fs::exists(Host("quadranx.set")));
}

// ---- the personal setup file ----

TEST_F(TrailerTest, PersonalSetupFileIsRead) {
  fs::create_directory(Host("home"));
  SetupFileDir = "C:\\HOME\\";
  TempBase = "JOE";
  MainMenu = "Joes";
  ScreenSave = 30;
  CreatorPassword = "\xAF" "theirs";
  std::string record = BuildSetupRecord();
  // 98 is where MainMenu ends and SystemDir begins, so later fields are missing from the file.
  WriteHost(Host("home/joe.set"), record.substr(0, 98), 0644);  // up to MainMenu only
  ResetSetup();
  SetupFileDir = "C:\\HOME\\";
  TempBase = "JOE";
  // Not a default, so a missing field that was emptied or reset would be noticed.
  BatchDir = "C:\\KEEP\\";
  CreatorPassword = "\xAF" "mine";
  ReadPersonalSetup();
  EXPECT_EQ(MainMenu, "Joes");
  EXPECT_EQ(ScreenSave, 30);
  EXPECT_EQ(BatchDir, "C:\\KEEP\\");
  EXPECT_EQ(CreatorPassword, "\xAF" "mine");

  // The whole record with the creator's field changes everything but that one.
  WriteHost(Host("home/joe.set"), record + "trailing bytes", 0644);
  ReadPersonalSetup();
  // This time the field is in the file and blank, which empties the setting. A missing field had
  // kept it.
  EXPECT_EQ(BatchDir, "");
  EXPECT_EQ(CreatorPassword, "\xAF" "mine");
}

// The name found the very file, and the system directory is the administrator's:
// a personal setup file's values for them are not taken.
TEST_F(TrailerTest, PersonalSetupFileKeepsTheSharedNameAndSystemDirectory) {
  fs::create_directory(Host("home"));
  TempFileName = "OTHER";
  SystemDir = "C:\\THEIRS\\";
  MainMenu = "Joes";
  std::string record = BuildSetupRecord();
  WriteHost(Host("home/joe.set"), record, 0644);
  ResetSetup();
  SetupFileDir = "C:\\HOME\\";
  TempBase = "JOE";
  TempFileName = "%USER%";
  SystemDir = "C:\\SYS\\";
  ReadPersonalSetup();
  EXPECT_EQ(MainMenu, "Joes");
  EXPECT_EQ(TempFileName, "%USER%");
  EXPECT_EQ(SystemDir, "C:\\SYS\\");
}

// The directory exists and just the file is missing. That is no error: the values stay and nothing
// is printed.
TEST_F(TrailerTest, PersonalSetupFileMissingKeepsTheValues) {
  SetupFileDir = "C:\\";
  TempBase = "JOE";
  MainMenu = "Kept";
  ReadPersonalSetup();
  EXPECT_EQ(MainMenu, "Kept");
  EXPECT_TRUE(platform::headless::PrintedLines().empty());
}

TEST_F(TrailerTest, PersonalSetupInUnusableDirectoryEndsTheProgram) {
  SetupFileDir = "C:\\NOWHERE\\";
  TempBase = "JOE";
  TempFileName = "%QUADRANT_TEST_UNSET_NAME%JOE";
  try {
    // Under the headless platform the end of the program arrives as an exception, so the test can
    // look at the status and the printed line.
    ReadPersonalSetup();
    FAIL() << "the program went on";
  } catch (const platform::headless::ProcessEnded& ended) {
    EXPECT_NE(ended.status, 0);
  }
  auto lines = platform::headless::PrintedLines();
  ASSERT_EQ(lines.size(), 1u);
  // The message gives the name as configured and then what it came to, here TempBase, so the user
  // can see which variable is missing.
  EXPECT_EQ(lines[0],
            "Blank or invalid environment variable: %QUADRANT_TEST_UNSET_NAME%JOE = JOE");
}

}  // namespace
}  // namespace startup
