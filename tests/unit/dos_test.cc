// The drive table, DOS path mapping, find-first/find-next and whole-file access
// over temporary host directories.
#include "platform/dos.h"
#include "platform/process.h"

#include <dirent.h>
#include <signal.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "support/envvar.h"
#include "support/tempdrive.h"

namespace {

namespace fs = std::filesystem;
using testsupport::EnvVar;
using testsupport::MakeTempDir;
using testsupport::ReadHost;
using testsupport::WriteHost;

// The working directory of the process as the host sees it, to check that it follows the current
// DOS drive and directory. Empty when getcwd fails.
std::string HostCwd() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? buf : "";
}

// Two temporary directories stand for the drives C: and D:, with C: current and at its root. The
// host names mix upper and lower case on purpose, so that a DOS path finds them only if case is
// ignored.
class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root + "/MENUS");
    fs::create_directories(root + "/Sub/Deep");
    WriteHost(root + "/MENUS/MAIN.MNU", "main");
    WriteHost(root + "/readme.txt", "hello");
    WriteHost(root + "/notes", "notes");
    WriteHost(root + "/Sub/Deep/file.dat", "deep");
    cDrive.Map('C');
    dDrive.Map('D');
    ASSERT_EQ(platform::SelectDrive('C'), 0);
  }
  // Must come before root and other, which are initialised from these two drives.
  testsupport::TempDrive cDrive{"dos_test"}, dDrive{"dos_test"};
  const std::string root = cDrive.Root(), other = dDrive.Root();
};

// ---- path mapping ----

struct PathCase {
  const char* dos;
  // With true, a last name that does not exist is no error, as long as the directory above it
  // does.
  bool forCreate;
  // The DOS error codes used throughout: 0 success, 2 file not found, 3 path not found, 5 access
  // denied, 15 invalid drive, 18 no more files.
  int status;
  const char* host;  // below root; nullptr when not checked
};

TEST_F(DosTest, MapsDosPathsToHostPaths) {
  // Names found on the host keep their spelling there, while a name that does not exist yet
  // becomes lower case. With status 2 the host path is still filled in, as for NEW.MNU. In
  // "C:\SUB\..\..\..\MENUS" the first ".." leaves SUB, the other two stay at the root, and the
  // result is /MENUS.
  const PathCase cases[] = {
      {"C:\\MENUS\\MAIN.MNU", false, 0, "/MENUS/MAIN.MNU"},
      {"c:\\menus\\main.mnu", false, 0, "/MENUS/MAIN.MNU"},
      {"C:/MENUS/MAIN.MNU", false, 0, "/MENUS/MAIN.MNU"},
      {"C:\\README.TXT", false, 0, "/readme.txt"},
      {"C:\\SUB\\DEEP\\..\\..\\README.TXT", false, 0, "/readme.txt"},
      {"C:\\.\\SUB\\.\\DEEP", false, 0, "/Sub/Deep"},
      // ".." stops at the drive's root.
      {"C:\\..\\..\\README.TXT", false, 0, "/readme.txt"},
      {"C:\\SUB\\..\\..\\..\\MENUS", false, 0, "/MENUS"},
      {"C:\\..", false, 0, ""},
      {"C:\\", false, 0, ""},
      {"C:\\NOTES.", false, 0, "/notes"},  // "NAME." is "NAME"
      {"C:\\README.", false, 2, nullptr},
      {"C:\\NEW.", true, 0, "/new"},
      {"C:\\MENUS\\NEW.MNU", false, 2, "/MENUS/new.mnu"},
      {"C:\\MENUS\\NEW.MNU", true, 0, "/MENUS/new.mnu"},
      {"C:\\MENUS\\MAIN.MNU", true, 0, "/MENUS/MAIN.MNU"},
      {"C:\\NOPE\\X", false, 3, nullptr},
      {"C:\\NOPE\\X", true, 3, nullptr},
      {"C:\\README.TXT\\X", false, 3, nullptr},
      {"C:\\MENUS\\A*.MNU", true, 3, nullptr},
      {"C:\\NEW\\", true, 3, nullptr},
      {"Q:\\X", false, 15, nullptr},
      {"1:\\X", false, 15, nullptr},
      {"", false, 3, nullptr},
  };
  for (const auto& c : cases) {
    std::string host;
    EXPECT_EQ(platform::HostPath(c.dos, host, c.forCreate), c.status) << c.dos;
    if (c.host) {
      EXPECT_EQ(host, root + c.host) << c.dos;
    }
  }
}

// A Linux directory can hold names that differ only in case, so an exact match has to be tried
// before a match that ignores case.
TEST_F(DosTest, ExactSpellingWinsOverOtherCase) {
  WriteHost(root + "/Data", "mixed");
  WriteHost(root + "/DATA", "upper");
  std::string host;
  ASSERT_EQ(platform::HostPath("C:\\Data", host), 0);
  EXPECT_EQ(host, root + "/Data");
  ASSERT_EQ(platform::HostPath("C:\\DATA", host), 0);
  EXPECT_EQ(host, root + "/DATA");
  // Neither name is spelled this way, so the choice must not hang on the order in which the host
  // lists the directory. The one expected, DATA, comes first in byte order.
  ASSERT_EQ(platform::HostPath("C:\\data", host), 0);  // either, but always the same one
  EXPECT_EQ(host, root + "/DATA");
}

TEST_F(DosTest, NulByteEndsThePathAsInDos) {
  std::string host;
  // Joined from pieces because a NUL inside a literal would end it when converted to a string. If
  // the rest were not ignored, "\..\X" would lead to another file.
  std::string path = std::string("C:\\README.TXT") + '\0' + "\\..\\X";
  ASSERT_EQ(platform::HostPath(path, host), 0);
  EXPECT_EQ(host, root + "/readme.txt");
}

// Each drive remembers a directory of its own, as in DOS, while the host process has just one
// working directory. That one follows the current drive only.
TEST_F(DosTest, PerDriveCurrentDirectories) {
  fs::create_directories(other + "/X");
  ASSERT_EQ(platform::ChangeDir("C:\\SUB"), 0);
  // Drives are numbered as in DOS: 0 is the current one, 1 is A:, so 3 is C: and 4 is D:. The
  // result has neither a drive letter nor a leading backslash.
  EXPECT_EQ(platform::GetCurrentDirectory(0), "SUB");  // host names upper-cased
  EXPECT_EQ(platform::GetCurrentDirectory(3), "SUB");
  // getcwd returns a path with its links resolved, so the expected path is resolved too, in case
  // the temporary directory lies behind a link.
  EXPECT_EQ(HostCwd(), fs::canonical(root + "/Sub").string());

  // Changing another drive's directory keeps the current drive.
  ASSERT_EQ(platform::ChangeDir("D:\\X"), 0);
  EXPECT_EQ(platform::GetCurrentDrive(), 'C');
  EXPECT_EQ(platform::GetCurrentDirectory(4), "X");
  EXPECT_EQ(HostCwd(), fs::canonical(root + "/Sub").string());

  std::string host;
  ASSERT_EQ(platform::HostPath("DEEP\\FILE.DAT", host), 0);
  EXPECT_EQ(host, root + "/Sub/Deep/file.dat");
  ASSERT_EQ(platform::HostPath("..\\README.TXT", host), 0);
  EXPECT_EQ(host, root + "/readme.txt");
  // Without a backslash after the colon the path starts from D:'s own directory, X, although C: is
  // current.
  ASSERT_EQ(platform::HostPath("D:NEW.TXT", host, true), 0);
  EXPECT_EQ(host, other + "/X/new.txt");
  // A bare drive letter means the current directory of that drive, not its root.
  ASSERT_EQ(platform::HostPath("C:", host), 0);
  EXPECT_EQ(host, root + "/Sub");

  ASSERT_EQ(platform::SelectDrive('d'), 0);
  EXPECT_EQ(platform::GetCurrentDrive(), 'D');
  EXPECT_EQ(platform::GetCurrentDirectory(0), "X");
  EXPECT_EQ(HostCwd(), fs::canonical(other + "/X").string());

  // No drive is named, so this is the root of D:, which was selected above.
  ASSERT_EQ(platform::ChangeDir("\\"), 0);
  EXPECT_EQ(platform::GetCurrentDirectory(0), "");
  ASSERT_EQ(platform::ChangeDir(".."), 0);  // at the root: stays there
  EXPECT_EQ(platform::GetCurrentDirectory(0), "");
  // C: still has the directory it was given before D: became current.
  EXPECT_EQ(platform::GetCurrentDirectory(3), "SUB");
}

TEST_F(DosTest, ChangeDirAndSelectDriveErrors) {
  EXPECT_EQ(platform::ChangeDir("C:\\README.TXT"), 3);
  EXPECT_EQ(platform::ChangeDir("C:\\NOPE"), 3);
  EXPECT_EQ(platform::ChangeDir(""), 3);
  EXPECT_EQ(platform::ChangeDir("Q:\\"), 15);
  EXPECT_EQ(platform::SelectDrive('Q'), 15);
  EXPECT_EQ(platform::GetCurrentDrive(), 'C');
  // A: is 1, so Q: is 17.
  EXPECT_EQ(platform::GetCurrentDirectory(17), "");  // Q: unmapped
  EXPECT_EQ(platform::GetCurrentDirectory(99), "");
  // None of the failed calls above moved C: away from its root.
  EXPECT_EQ(platform::GetCurrentDirectory(0), "");
}

// A mapped directory can vanish while the program runs. Each operation on it must then return an
// error code, and none may create the directory again.
TEST_F(DosTest, DriveWhoseDirectoryWasRemoved) {
  std::string gone = MakeTempDir("dos_test");
  platform::SetDrive('E', gone);
  ASSERT_EQ(platform::ChangeDir("E:\\"), 0);
  fs::remove_all(gone);
  int attributes = 0;
  std::string host, dta;
  EXPECT_EQ(platform::GetAttributes("E:\\", attributes), 3);
  EXPECT_EQ(platform::GetAttributes("E:\\X", attributes), 3);
  EXPECT_EQ(platform::HostPath("E:\\X", host, true), 3);
  EXPECT_EQ(platform::ChangeDir("E:\\"), 3);
  EXPECT_EQ(platform::FindFirstFile("E:\\*.*", 0x10, dta), 3);
  // 5 is drive E:. Free space has no error codes, so -1 stands for failure.
  EXPECT_EQ(platform::DiskFreeSpace(5), -1);
  EXPECT_EQ(platform::WritePrivateFile("E:\\X", "x"), 3);
  // The drive is still a drive: selecting it works, files on it do not.
  EXPECT_EQ(platform::SelectDrive('E'), 0);
  // The name is relative, so it is looked up on E:, the current drive since the line above.
  EXPECT_EQ(platform::ReadWholeFile("X", host), 3);
}

TEST_F(DosTest, StartDriveIsTheLongestPrefixOfTheWorkingDirectory) {
  // The lower-case "d" counts as D:. An entry without "=" and one whose name is not a letter must
  // be passed over without spoiling the rest.
  std::string table = "C=" + root + ",d=" + root + "/Sub,Z=/,bogus,9=/tmp";
  {
    EnvVar drives("QUADRANT_DRIVES", table);
    // This directory lies below all three drives: /, root and root/Sub. D: has the longest of
    // these paths, so the program starts on D: in DEEP.
    ASSERT_EQ(chdir((root + "/Sub/Deep").c_str()), 0);
    // The variable is read here once. The table built from it stays in force after the block ends
    // and the object that set it is gone.
    platform::InitDrives();
  }

  EXPECT_EQ(platform::GetCurrentDrive(), 'D');
  EXPECT_EQ(platform::GetCurrentDirectory(0), "DEEP");
  EXPECT_EQ(platform::GetCurrentDirectory(3), "");
  EXPECT_EQ(platform::DriveHostDir('C'), root);
  EXPECT_EQ(platform::DriveHostDir('H'), "");  // the variable replaces the defaults

  std::string dos;
  // The file is also C:\SUB\DEEP\FILE.DAT; the way back takes the drive that lies deepest.
  ASSERT_TRUE(platform::DosPathOf(root + "/Sub/Deep/file.dat", dos));
  EXPECT_EQ(dos, "D:\\DEEP\\FILE.DAT");
  ASSERT_TRUE(platform::DosPathOf(root + "/MENUS", dos));
  EXPECT_EQ(dos, "C:\\MENUS");
  ASSERT_TRUE(platform::DosPathOf(root, dos));
  EXPECT_EQ(dos, "C:\\");
  // The host path is tidied first: /etc/../usr becomes /usr and then Z:\USR.
  ASSERT_TRUE(platform::DosPathOf("/etc/../usr", dos));
  EXPECT_EQ(dos, "Z:\\USR");
  // An empty directory removes the drive. Only Z: covered /usr, so that path has no DOS name from
  // here on.
  platform::SetDrive('Z', "");
  EXPECT_FALSE(platform::DosPathOf("/usr", dos));
  EXPECT_FALSE(platform::DosPathOf("", dos));
}

TEST_F(DosTest, RelativeDrivesCountFromTheStartDirectory) {
  // C: is set first and moves the working directory; D: must not follow it.
  ASSERT_EQ(chdir(other.c_str()), 0);
  {
    // The ".." are worked out on the text alone: neither sub nor x exists below the start
    // directory, yet E: becomes its x.
    EnvVar drives("QUADRANT_DRIVES", "C=" + root + "/Sub,D=.,E=sub/../x,F=..");
    platform::InitDrives();
  }
  EXPECT_EQ(platform::DriveHostDir('C'), root + "/Sub");
  EXPECT_EQ(platform::DriveHostDir('D'), other);
  EXPECT_EQ(platform::DriveHostDir('E'), other + "/x");
  EXPECT_EQ(platform::DriveHostDir('F'), fs::path(other).parent_path().string());
  // The start directory lies on D: and also below F:, its parent. D: has the longer path and wins.
  EXPECT_EQ(platform::GetCurrentDrive(), 'D');
}

TEST_F(DosTest, DefaultTableWithoutTheVariable) {
  {
    EnvVar drives("QUADRANT_DRIVES", std::nullopt);
    platform::InitDrives();
  }

  EXPECT_EQ(platform::DriveHostDir('Z'), "/");
  // /proc/self/exe is the Linux link to the running program, so by default C: is the directory of
  // the program itself.
  EXPECT_EQ(platform::DriveHostDir('C'), fs::path(fs::read_symlink("/proc/self/exe")).parent_path().string());
  // HOME may be unset or empty where the tests run, and then there is nothing to compare with.
  const char* home = getenv("HOME");
  if (home && *home) {
    EXPECT_EQ(platform::DriveHostDir('H'), fs::path(home).lexically_normal().string());
  }
  EXPECT_EQ(platform::DriveHostDir('D'), "");
  // The program file is on drive C:.
  std::string self = platform::ProgramFile();
  EXPECT_EQ(self.substr(0, 3), "C:\\");
}

// U: of the default table: the user's own directory, made for its owner alone
// when first needed, refused when it is not the user's alone.
TEST_F(DosTest, UserDriveIsMadePrivateAndRefusedWhenShared) {
  testsupport::TempDrive state{"dos_test_state"};
  const std::string dir = state.Root() + "/deeper/quadrant";
  struct Case {
    const char* name;
    const char* xdg;    // XDG_STATE_HOME below the temporary root; nullptr: HOME's
    int mode;           // of an existing directory; 0: none yet
    bool otherOwner;    // owned by another user (needs root)
    int status;         // of U:\BADFILE: 2 not found, 5 refused
  } cases[] = {
      {"made when first needed", "/deeper", 0, false, 2},
      {"HOME's .local/state when XDG_STATE_HOME is unset", nullptr, 0, false, 2},
      {"an existing private directory", "/deeper", 0700, false, 2},
      {"writable by the group", "/deeper", 0770, false, 5},
      {"writable by everybody", "/deeper", 0777, false, 5},
      {"owned by another user", "/deeper", 0700, true, 5},
  };
  for (const Case& c : cases) {
    if (c.otherOwner && geteuid() != 0) continue;  // only root can give a directory away
    fs::remove_all(state.Root() + "/deeper");
    fs::remove_all(state.Root() + "/.local");
    const std::string expect =
        c.xdg ? dir : state.Root() + "/.local/state/quadrant";
    if (c.mode) {
      fs::create_directories(expect);
      ASSERT_EQ(chmod(expect.c_str(), static_cast<mode_t>(c.mode)), 0);
      if (c.otherOwner) {
        ASSERT_EQ(chown(expect.c_str(), 65534, 65534), 0);
      }
    }
    {
      EnvVar drives("QUADRANT_DRIVES", std::nullopt);
      EnvVar home("HOME", state.Root());
      EnvVar xdg("XDG_STATE_HOME",
                 c.xdg ? std::optional<std::string>(state.Root() + c.xdg) : std::nullopt);
      platform::InitDrives();
    }
    EXPECT_EQ(platform::DriveHostDir('U'), expect) << c.name;
    EXPECT_FALSE(fs::exists(expect) && !c.mode) << c.name << ": made before it is needed";
    int attributes = 0;
    EXPECT_EQ(platform::GetAttributes("U:\\BADFILE", attributes), c.status) << c.name;
    EXPECT_EQ(platform::DriveRefusal('U').empty(), c.status == 2) << c.name;
    struct stat st {};
    ASSERT_EQ(stat(expect.c_str(), &st), 0) << c.name;
    if (!c.mode) {
      EXPECT_EQ(st.st_mode & 0777, 0700u) << c.name;
    }
  }
  // A home that does not exist is not made: U: is refused instead.
  {
    EnvVar drives("QUADRANT_DRIVES", std::nullopt);
    EnvVar home("HOME", state.Root() + "/missing");
    EnvVar xdg("XDG_STATE_HOME", std::nullopt);
    platform::InitDrives();
    EXPECT_FALSE(platform::DriveRefusal('U').empty());
  }
  EXPECT_FALSE(fs::exists(state.Root() + "/missing"));
  // HOME unset, empty or relative: H: and U: come from the password file's home.
  std::string passwdHome;
  if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
    passwdHome = entry->pw_dir;
  for (std::optional<std::string> value : {std::optional<std::string>(), std::optional<std::string>(""),
                                           std::optional<std::string>("relative/home")}) {
    if (passwdHome.empty()) break;  // this user has no such home here
    EnvVar drives("QUADRANT_DRIVES", std::nullopt);
    EnvVar home("HOME", value);
    EnvVar xdg("XDG_STATE_HOME", std::nullopt);
    platform::InitDrives();
    EXPECT_EQ(platform::DriveHostDir('H'), passwdHome) << value.value_or("unset");
    EXPECT_EQ(platform::DriveHostDir('U'), passwdHome + "/.local/state/quadrant")
        << value.value_or("unset");
  }
  // A table of its own replaces U: like any drive.
  {
    EnvVar drives("QUADRANT_DRIVES", "C=" + root);
    platform::InitDrives();
  }
  EXPECT_EQ(platform::DriveHostDir('U'), "");
}

TEST_F(DosTest, EnvironmentSeesPathAndHomeAsDosPaths) {
  // Four entries, of which two survive: /outside/bin lies on no drive and the third is empty. The
  // others are joined with ";" in place of ":", and D:\BIN is listed although no such directory
  // exists.
  EnvVar path("PATH", root + "/MENUS:/outside/bin::" + other + "/Bin");
  EnvVar home("HOME", root + "/Sub");
  EXPECT_EQ(platform::GetEnv("PATH"), "C:\\MENUS;D:\\BIN");
  EXPECT_EQ(platform::GetEnv("HOME"), "C:\\SUB");
  // A name with the list separator in it is left out, not split in two.
  path.Set(root + "/a;b:" + root + "/MENUS");
  EXPECT_EQ(platform::GetEnv("PATH"), "C:\\MENUS");
  home.Set("/outside");
  // A HOME outside all drives has no DOS form, so it reads as empty.
  EXPECT_EQ(platform::GetEnv("HOME"), "");
}

// ---- attributes and find ----

TEST_F(DosTest, AttributesOfFilesDirectoriesAndPatterns) {
  int attributes = -1;
  EXPECT_EQ(platform::GetAttributes("C:\\MENUS", attributes), 0);
  // 10h is the DOS attribute bit for a directory.
  EXPECT_EQ(attributes, 0x10);
  EXPECT_EQ(platform::GetAttributes("C:\\MENUS\\", attributes), 0);
  EXPECT_EQ(platform::GetAttributes("C:\\", attributes), 0);
  EXPECT_EQ(attributes, 0x10);
  EXPECT_EQ(platform::GetAttributes("C:\\README.TXT", attributes), 0);
  EXPECT_EQ(attributes, 0);
  // The trailing backslash asks for a directory, and readme.txt is a file.
  EXPECT_EQ(platform::GetAttributes("C:\\README.TXT\\", attributes), 3);
  EXPECT_EQ(platform::GetAttributes("C:\\MISSING.TXT", attributes), 2);
  EXPECT_EQ(platform::GetAttributes("C:\\*.TXT", attributes), 3);
  EXPECT_EQ(platform::GetAttributes("C:\\A|B", attributes), 3);
  EXPECT_EQ(platform::GetAttributes("C:\\NOPE\\X", attributes), 3);
  EXPECT_EQ(platform::GetAttributes("Q:\\X", attributes), 15);
  // With no write bit left, the file gets the DOS read-only attribute, 01h.
  chmod((root + "/readme.txt").c_str(), 0444);
  EXPECT_EQ(platform::GetAttributes("C:\\README.TXT", attributes), 0);
  EXPECT_EQ(attributes, 0x01);
}

// Every name a search reports, in order.
std::vector<std::string> FindAll(const std::string& pattern, int attributes, int& status) {
  // Runs one search to its end. The status of the first call goes to the caller, and later results
  // are kept apart in s so that they do not overwrite it.
  std::vector<std::string> names;
  std::string dta;
  status = platform::FindFirstFile(pattern, attributes, dta);
  int s = status;
  while (s == 0) {
    // The find area is 43 bytes long; its last 13, from offset 30, hold the name: 8 characters, a
    // period, 3 more and the closing NUL.
    EXPECT_EQ(dta.size(), 43u);
    // Built from the pointer, so the name stops at its NUL and the bytes after it are not taken
    // along.
    names.emplace_back(dta.c_str() + 30);
    s = platform::FindNextFile(dta);
  }
  // A search that began well must end with 18. One that failed at once never enters the loop and
  // keeps its first code.
  EXPECT_EQ(s, status == 0 ? 18 : status);
  return names;
}

struct FindCase {
  const char* pattern;
  // With 0 only files are reported; 10h adds directories to them, including "." and ".." below the
  // root.
  int attributes;
  int status;
  std::vector<std::string> names;
};

TEST_F(DosTest, FindMatchesAsDosDoes) {
  // Besides names DOS can show, this directory gets some that do not fit 8.3: too long a name or
  // extension, a leading period, two periods, a space. They must not appear in any result.
  std::string dir = root + "/FIND";
  for (const char* name : {"MAIN.MNU", "other.mnu", "README", "LONGNAME.TEXT", "verylongname.txt",
                           ".hidden", "A.B.C", "two words.txt", "X.1"})
    WriteHost(dir + "/" + name, "x");
  fs::create_directories(dir + "/sub");
  WriteHost(dir + "/sub/IN.TXT", "x");
  WriteHost(dir + "/sub/.profile", "x");

  // Names come back in upper case and sorted, whatever order the host lists them in. "*.*" also
  // finds names without an extension, while "*" alone finds only those, so README matches it and
  // MAIN.MNU does not. "MA?.MNU" allows three characters at most and misses MAIN.
  const FindCase cases[] = {
      {"C:\\FIND\\*.MNU", 0, 0, {"MAIN.MNU", "OTHER.MNU"}},
      {"c:\\find\\*.mnu", 0, 0, {"MAIN.MNU", "OTHER.MNU"}},
      {"C:\\FIND\\*.*", 0, 0, {"MAIN.MNU", "OTHER.MNU", "README", "X.1"}},
      {"C:\\FIND\\*.*", 0x10, 0, {".", "..", "MAIN.MNU", "OTHER.MNU", "README", "SUB", "X.1"}},
      {"C:\\FIND\\*", 0x10, 0, {".", "..", "README", "SUB"}},
      {"C:\\FIND\\M*X.MNU", 0, 0, {"MAIN.MNU"}},    // "*" ends the name part
      {"C:\\FIND\\MAIN?.MNU", 0, 0, {"MAIN.MNU"}},  // "?" matches a missing character
      {"C:\\FIND\\MA?.MNU", 0, 18, {}},
      {"C:\\FIND\\*.MN", 0, 18, {}},
      {"C:\\FIND\\README.*", 0, 0, {"README"}},
      {"C:\\FIND\\X.?", 0, 0, {"X.1"}},
      {"C:\\FIND\\MAIN.MNU", 0, 0, {"MAIN.MNU"}},
      {"C:\\FIND\\SUB", 0, 18, {}},
      {"C:\\FIND\\SUB", 0x10, 0, {"SUB"}},
      {"C:\\FIND\\SUB\\*.*", 0x10, 0, {".", "..", "IN.TXT"}},
      {"C:\\FIND\\SUB\\*.*", 0, 0, {"IN.TXT"}},
      {"C:\\FIND\\SUB\\.", 0x10, 0, {"."}},
      {"C:\\*.*", 0x10, 0, {"FIND", "MENUS", "NOTES", "README.TXT", "SUB"}},  // no "." at the root
      {"C:\\FIND\\*.XYZ", 0, 18, {}},
      {"C:\\FIND\\A|B", 0, 3, {}},
      {"C:\\FIND\\", 0, 3, {}},
      {"C:\\NOPE\\*.*", 0, 3, {}},
      {"C:\\README.TXT\\*.*", 0, 3, {}},
      {"Q:\\*.*", 0, 15, {}},
  };
  for (const auto& c : cases) {
    int status = -1;
    auto names = FindAll(c.pattern, c.attributes, status);
    EXPECT_EQ(status, c.status) << c.pattern;
    EXPECT_EQ(names, c.names) << c.pattern;
  }
}

// Every transfer area a search hands out, its details asked for at once when deferred.
std::vector<std::string> FindAreas(const std::string& pattern, int attributes, bool deferred,
                                   int& status) {
  std::vector<std::string> areas;
  std::string dta;
  status = platform::FindFirstFile(pattern, attributes, dta, deferred);
  for (int s = status; s == 0; s = platform::FindNextFile(dta)) {
    if (deferred) platform::CompleteFindData(dta);
    areas.push_back(dta.substr(21));  // what the search reports, not its own bytes
  }
  return areas;
}

// A search that leaves the details for later lists the same entries, and the
// details it fills in when asked are those an eager search gives; FindAnyFile gives
// the status of the search.
TEST_F(DosTest, DeferredDetailsAndFindAnyAgreeWithTheEagerSearch) {
  std::string dir = root + "/LAZY";
  WriteHost(dir + "/MAIN.MNU", "main");
  WriteHost(dir + "/big.txt", std::string(5000, 'x'));
  WriteHost(dir + "/ro.txt", "ro");
  chmod((dir + "/ro.txt").c_str(), 0444);
  WriteHost(dir + "/.hidden", "x");
  WriteHost(dir + "/verylongname.txt", "x");
  fs::create_directories(dir + "/sub");
  fs::create_directories(dir + "/SUB2/inner");
  ASSERT_EQ(symlink("sub", (dir + "/linkdir").c_str()), 0);
  ASSERT_EQ(symlink("big.txt", (dir + "/link.txt").c_str()), 0);
  ASSERT_EQ(symlink("gone", (dir + "/dangling.txt").c_str()), 0);
  WriteHost(dir + "/Util", "a file the name UTIL does not open");
  fs::create_directories(dir + "/util");
  WriteHost(dir + "/vIEW", "nor this one");
  fs::create_directories(dir + "/View");
  for (int i = 0; i < 1100; ++i) {  // more than one part of a huge directory
    char name[16];
    snprintf(name, sizeof name, "h%04d.dat", i);
    WriteHost(dir + "/HUGE/" + name, std::string(i % 7, 'x'));
  }
  WriteHost(dir + "/HUGE/readme.dat", "lower");
  WriteHost(dir + "/HUGE/README.DAT", "upper!");

  const std::pair<const char*, int> searches[] = {
      {"C:\\LAZY\\*.*", 0},          {"C:\\LAZY\\*.*", 0x10},    {"C:\\LAZY\\*.TXT", 0},
      {"C:\\LAZY\\L*", 0x10},        {"C:\\LAZY\\SUB2\\*.*", 0}, {"C:\\LAZY\\SUB2\\*.*", 0x10},
      {"C:\\LAZY\\DANGLING.TXT", 0}, {"C:\\LAZY\\*.XYZ", 0},     {"C:\\LAZY\\HUGE\\*.DAT", 0},
      {"C:\\LAZY\\NOPE\\*.*", 0},    {"C:\\LAZY\\A|B", 0},       {"Q:\\*.*", 0},
      {"C:\\LAZY\\U*", 0},           {"C:\\LAZY\\U*", 0x10},        {"C:\\LAZY\\V*", 0},
  };
  for (const auto& [pattern, attributes] : searches) {
    int eagerStatus = -1, lazyStatus = -1;
    auto eager = FindAreas(pattern, attributes, false, eagerStatus);
    auto lazy = FindAreas(pattern, attributes, true, lazyStatus);
    EXPECT_EQ(lazyStatus, eagerStatus) << pattern;
    EXPECT_EQ(lazy, eager) << pattern;
    EXPECT_EQ(platform::FindAnyFile(pattern, attributes), eagerStatus) << pattern;
  }
  int status = -1;
  auto areas = FindAreas("C:\\LAZY\\RO.TXT", 0, true, status);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0][0], 0x01);  // read-only, learnt only from the details
}

// Until the details are asked for, the name and the directory bit are there; the
// details of an entry can be asked for only while it is the search's current one.
TEST_F(DosTest, DeferredDetailsComeOnlyWhenAskedFor) {
  WriteHost(root + "/LATE/data.bin", std::string(300, 'x'));
  fs::create_directories(root + "/LATE/dir");
  std::string dta;
  ASSERT_EQ(platform::FindFirstFile("C:\\LATE\\*.*", 0x10, dta, true), 0);
  auto size = [&] { return static_cast<unsigned char>(dta[26]) | static_cast<unsigned char>(dta[27]) << 8; };
  ASSERT_EQ(platform::FindNextFile(dta), 0);  // past "." and ".."
  ASSERT_EQ(platform::FindNextFile(dta), 0);
  EXPECT_EQ(std::string(dta.c_str() + 30), "DATA.BIN");
  EXPECT_EQ(dta[21], 0);
  EXPECT_EQ(size(), 0);
  std::string copy = dta;
  platform::CompleteFindData(dta);
  EXPECT_EQ(size(), 300);
  ASSERT_EQ(platform::FindNextFile(dta), 0);
  EXPECT_EQ(std::string(dta.c_str() + 30), "DIR");
  EXPECT_EQ(dta[21], 0x10);
  platform::CompleteFindData(copy);  // an entry gone by: left as it was
  EXPECT_EQ(copy.substr(21, 9), std::string(9, '\0'));
}

TEST_F(DosTest, FindRelativeToTheCurrentDirectory) {
  ASSERT_EQ(platform::ChangeDir("C:\\MENUS"), 0);
  int status = -1;
  EXPECT_EQ(FindAll("*.MNU", 0, status), std::vector<std::string>{"MAIN.MNU"});
  // A drive without a backslash searches its current directory, MENUS, not the root.
  EXPECT_EQ(FindAll("C:*.MNU", 0, status), std::vector<std::string>{"MAIN.MNU"});
  EXPECT_EQ(FindAll("..\\*.TXT", 0, status), std::vector<std::string>{"README.TXT"});
}

// Both host files would be shown as README.TXT. A list with the same name twice could not tell
// them apart.
TEST_F(DosTest, NamesDifferingOnlyInCaseShowOnce) {
  WriteHost(root + "/CASE/readme.txt", "a");
  WriteHost(root + "/CASE/README.TXT", "b");
  int status = -1;
  EXPECT_EQ(FindAll("C:\\CASE\\*.*", 0, status), std::vector<std::string>{"README.TXT"});
}

// Host names one DOS name stands for: a search shows the name once, with the
// attribute and size of the entry the same name opens.
TEST_F(DosTest, ASearchDescribesTheEntryTheNameOpens) {
  struct Spelling {
    const char* name;
    bool directory;
  };
  struct CaseGroup {
    const char* dir;
    std::vector<Spelling> spellings;
    const char* opens;  // the host name the DOS name resolves to
  } cases[] = {
      {"G1", {{"readme.txt", false}, {"README.TXT", false}}, "README.TXT"},
      {"G2", {{"Util", false}, {"util", true}}, "util"},
      {"G3", {{"Util", true}, {"util", false}}, "util"},
      {"G4", {{"Notes.txt", false}, {"nOTES.TXT", false}}, "Notes.txt"},
      {"G5", {{"nOTES", false}, {"NoteS", true}}, "NoteS"},
  };
  for (const auto& c : cases) {
    std::string dir = root + "/" + c.dir;
    int size = 1;
    for (const auto& sp : c.spellings) {
      // Sizes tell the files apart.
      if (sp.directory)
        fs::create_directories(dir + "/" + sp.name);
      else
        WriteHost(dir + "/" + sp.name, std::string(size, 'x'));
      ++size;
    }
    std::string dosName;
    for (char ch : std::string(c.opens)) dosName += static_cast<char>(toupper(ch));
    std::string host;
    ASSERT_EQ(platform::HostPath("C:\\" + std::string(c.dir) + "\\" + dosName, host), 0);
    EXPECT_EQ(host, dir + "/" + c.opens) << c.dir;
    bool opensDirectory = fs::is_directory(host);

    std::string dta;
    ASSERT_EQ(platform::FindFirstFile("C:\\" + std::string(c.dir) + "\\*.*", 0x10, dta), 0);
    std::vector<std::string> names;
    int attribute = -1;
    uint32_t length = 0;
    for (int s = 0; s == 0; s = platform::FindNextFile(dta)) {
      names.emplace_back(dta.c_str() + 30);
      if (names.back() != dosName) continue;
      attribute = static_cast<unsigned char>(dta[21]);
      length = static_cast<unsigned char>(dta[26]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", dosName})) << c.dir;
    EXPECT_EQ(attribute, opensDirectory ? 0x10 : 0) << c.dir;
    if (!opensDirectory) {
      EXPECT_EQ(length, fs::file_size(host)) << c.dir;
    }
    // Without directories asked for, a name that opens a directory is not a file.
    int status = -1;
    auto files = FindAll("C:\\" + std::string(c.dir) + "\\*.*", 0, status);
    EXPECT_EQ(files.size(), opensDirectory ? 0u : 1u) << c.dir;
  }
}

// A directory larger than a search sorts at once: every name once, none lost, in
// name order, the spelling the lookup prefers wherever in the directory it stands.
TEST_F(DosTest, AHugeDirectoryIsHandedOutInNameOrder) {
  std::string dir = root + "/HUGE";
  std::set<std::string> expected;
  for (int i = 0; i < 2500; ++i) {
    char name[16];
    snprintf(name, sizeof name, "f%04d.txt", i);
    WriteHost(dir + "/" + name, "x");
    snprintf(name, sizeof name, "F%04d.TXT", i);
    expected.insert(name);
  }
  WriteHost(dir + "/readme.txt", "lower");
  WriteHost(dir + "/README.TXT", "upper!");
  expected.insert("README.TXT");
  std::string dta;
  ASSERT_EQ(platform::FindFirstFile("C:\\HUGE\\*.TXT", 0, dta), 0);
  std::multiset<std::string> seen;
  std::vector<std::string> order;
  for (int s = 0; s == 0; s = platform::FindNextFile(dta)) {
    seen.insert(dta.c_str() + 30);
    order.push_back(dta.c_str() + 30);
    if (std::string(dta.c_str() + 30) == "README.TXT") {
      EXPECT_EQ(static_cast<unsigned char>(dta[26]), 6u);  // "upper!"
    }
  }
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), expected);
  EXPECT_EQ(seen.size(), expected.size());
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST_F(DosTest, FindDataLayout) {
  // More than 65535, so the upper half of the size field is needed: 70000 is 1 * 65536 + 4464.
  WriteHost(root + "/LAYOUT/DATA.BIN", std::string(70000, 'x'));
  fs::create_directories(root + "/LAYOUT/DIR");
  // The first entry is the access time, which is left alone; the second, the modification time, is
  // filled in below.
  struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
  struct tm tm {};
  // struct tm counts years from 1900 and months from 0.
  tm.tm_year = 1995 - 1900;
  tm.tm_mon = 6;  // July
  tm.tm_mday = 14;
  tm.tm_hour = 13;
  tm.tm_min = 45;
  tm.tm_sec = 30;
  // Lets mktime find out whether daylight saving time applies. The find area holds local time, so
  // the hour must come out as 13 in any time zone.
  tm.tm_isdst = -1;
  times[1].tv_sec = mktime(&tm);
  ASSERT_EQ(utimensat(AT_FDCWD, (root + "/LAYOUT/DATA.BIN").c_str(), times, 0), 0);

  std::string dta;
  ASSERT_EQ(platform::FindFirstFile("C:\\LAYOUT\\D*.*", 0x10, dta), 0);
  ASSERT_EQ(dta.size(), 43u);
  // char may be signed, so the value passes through unsigned char; otherwise a byte of 80h or more
  // would fill the upper bits with ones.
  auto byte = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(dta[i])); };
  EXPECT_EQ(std::string(dta.c_str() + 30), "DATA.BIN");
  EXPECT_EQ(byte(21), 0u);
  // The size is stored in four bytes, lowest first.
  EXPECT_EQ(byte(26) | byte(27) << 8 | byte(28) << 16 | byte(29) << 24, 70000u);
  unsigned time = byte(22) | byte(23) << 8, date = byte(24) | byte(25) << 8;
  // DOS keeps seconds in steps of two, so 30 is stored as 15. The word is 13 * 2048 + 45 * 32 + 15
  // = 28079.
  EXPECT_EQ(time, (13u << 11) | (45u << 5) | 15u);
  // Years count from 1980 and months from 1, so the word is 15 * 512 + 7 * 32 + 14 = 7918.
  EXPECT_EQ(date, ((1995u - 1980u) << 9) | (7u << 5) | 14u);
  EXPECT_EQ(byte(42), 0u);
  ASSERT_EQ(platform::FindNextFile(dta), 0);
  EXPECT_EQ(std::string(dta.c_str() + 30), "DIR");
  EXPECT_EQ(byte(21), 0x10u);
  EXPECT_EQ(byte(30 + 3), 0u);  // the shorter name is terminated, no stale bytes
  // This byte held the period of DATA.BIN before.
  EXPECT_EQ(byte(30 + 4), 0u);
  EXPECT_EQ(platform::FindNextFile(dta), 18);
  // Asking again after the end gives the same answer and does not start over.
  EXPECT_EQ(platform::FindNextFile(dta), 18);
}

// The area comes from the caller and may hold anything: too few bytes, 43 bytes no search has
// written, or what a search without a match left. Each must end the search like a normal last
// call.
TEST_F(DosTest, FindNextOnAForeignOrShortAreaEnds) {
  std::string empty;
  EXPECT_EQ(platform::FindNextFile(empty), 18);
  std::string garbage(43, '\x5A');
  EXPECT_EQ(platform::FindNextFile(garbage), 18);
  std::string dta;
  EXPECT_EQ(platform::FindFirstFile("C:\\NOPE.*", 0, dta), 18);
  EXPECT_EQ(platform::FindNextFile(dta), 18);
}

// Each search keeps its place by its own area, so a second one started in between does not disturb
// the first.
TEST_F(DosTest, TwoSearchesRunSideBySide) {
  std::string a, b;
  ASSERT_EQ(platform::FindFirstFile("C:\\*.*", 0x10, a), 0);
  ASSERT_EQ(platform::FindFirstFile("C:\\SUB\\*.*", 0x10, b), 0);
  EXPECT_EQ(std::string(a.c_str() + 30), "MENUS");
  EXPECT_EQ(std::string(b.c_str() + 30), ".");
  ASSERT_EQ(platform::FindNextFile(a), 0);
  EXPECT_EQ(std::string(a.c_str() + 30), "NOTES");
  ASSERT_EQ(platform::FindNextFile(b), 0);
  EXPECT_EQ(std::string(b.c_str() + 30), "..");
}

TEST_F(DosTest, FreeSpaceAndVersion) {
  EXPECT_GT(platform::DiskFreeSpace(0), 0);
  EXPECT_GT(platform::DiskFreeSpace(3), 0);
  // 17 is Q:, which is not mapped; 27 lies past Z: and -1 before the first drive.
  EXPECT_EQ(platform::DiskFreeSpace(17), -1);
  EXPECT_EQ(platform::DiskFreeSpace(27), -1);
  EXPECT_EQ(platform::DiskFreeSpace(-1), -1);
  // Neither start value is the expected one, so both must be written by the call.
  int major = 0, minor = -1;
  platform::GetDosVersion(major, minor);
  EXPECT_EQ(major, 5);
  EXPECT_EQ(minor, 0);
}

// ---- whole files ----

TEST_F(DosTest, ReadsWholeFilesWithinBounds) {
  std::string data;
  ASSERT_EQ(platform::ReadWholeFile("C:\\MENUS\\MAIN.MNU", data), 0);
  EXPECT_EQ(data, "main");
  EXPECT_EQ(platform::ReadWholeFile("C:\\MENUS\\NONE.MNU", data), 2);
  EXPECT_EQ(platform::ReadWholeFile("C:\\NOPE\\NONE.MNU", data), 3);
  // A directory exists but cannot be read as a file, hence 5 and not 2.
  EXPECT_EQ(platform::ReadWholeFile("C:\\MENUS", data), 5);
  EXPECT_EQ(platform::ReadWholeFile("Q:\\X", data), 15);
  EXPECT_EQ(platform::FileSize("C:\\README.TXT"), 5);
  EXPECT_EQ(platform::FileSize("C:\\NONE"), -1);
  EXPECT_EQ(platform::FileSize("C:\\MENUS"), -1);

  // A huge file is refused, not read (sparse, so it costs no disk).
  int fd = open((root + "/huge.bin").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // Sets the length without writing data. The size has to be checked before the content is read,
  // and 8 is the DOS code for too little memory.
  ASSERT_EQ(ftruncate(fd, 65LL * 1024 * 1024), 0);
  close(fd);
  // A new value, to show that the refused read leaves the caller's string alone.
  data = "unchanged";
  EXPECT_EQ(platform::ReadWholeFile("C:\\HUGE.BIN", data), 8);
  EXPECT_EQ(data, "unchanged");

  // A pipe is not a file: refused at once, never waited on.
  ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0600), 0);
  // Opening a pipe for reading normally blocks until somebody writes to it, which would hang the
  // program here.
  EXPECT_EQ(platform::ReadWholeFile("C:\\PIPE", data), 5);
}

TEST_F(DosTest, ReplaceFileKeepsModeAndSwapsAtomically) {
  std::string path = root + "/MENUS/MAIN.MNU";
  // Differs from the 0644 that a new file gets, so the check below can tell a mode carried over
  // from a default one.
  chmod(path.c_str(), 0640);
  // A reader that opened the old file keeps seeing the old bytes: the old file
  // is never rewritten in place.
  int reader = open(path.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(platform::ReplaceFile("c:\\menus\\main.mnu", "new contents"), 0);
  char buf[32] = {};
  // The descriptor still reads the 4 bytes of "main", not the 12 of the new text, because the new
  // content came in as another file under the same name. One byte of buf stays free for the
  // closing NUL.
  ASSERT_EQ(read(reader, buf, sizeof buf - 1), 4);
  EXPECT_EQ(std::string(buf), "main");
  close(reader);

  EXPECT_EQ(ReadHost(path), "new contents");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Nothing but the file itself is left in the directory.
  std::set<std::string> names;
  // A save that failed to clean up after itself would show here as a second name.
  for (auto& e : fs::directory_iterator(root + "/MENUS")) names.insert(e.path().filename());
  EXPECT_EQ(names, std::set<std::string>{"MAIN.MNU"});

  // A new file gets a lower-case name and mode 0644.
  ASSERT_EQ(platform::ReplaceFile("C:\\MENUS\\OTHER.MNU", "other"), 0);
  ASSERT_EQ(stat((root + "/MENUS/other.mnu").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(ReadHost(root + "/MENUS/other.mnu"), "other");

  EXPECT_EQ(platform::ReplaceFile("C:\\NOPE\\X.MNU", "x"), 3);
  // A directory in the place of the file is refused, and the next line makes sure that it was not
  // replaced.
  EXPECT_EQ(platform::ReplaceFile("C:\\MENUS", "x"), 5);
  EXPECT_TRUE(fs::is_directory(root + "/MENUS"));
}

// The new content is a new file, which would belong to root here. Owner, group and mode all have
// to be carried over from the old one.
TEST_F(DosTest, ReplaceFileKeepsTheOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  std::string path = root + "/MENUS/MAIN.MNU";
  ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  chmod(path.c_str(), 0755);
  ASSERT_EQ(platform::ReplaceFile("C:\\MENUS\\MAIN.MNU", "new"), 0);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST_F(DosTest, ReplaceFileKeepsTheSharedGroupWhereTheOwnerCannotBeGiven) {
  // An administrator who is not the file's owner but belongs to its group.
  if (geteuid() != 0) GTEST_SKIP() << "the test takes another user's identity";
  const uid_t owner = 65534, admin = 65533;
  const gid_t shared = 65532;
  std::string path = root + "/MENUS/MAIN.MNU";
  ASSERT_EQ(chown(path.c_str(), owner, shared), 0);
  chmod(path.c_str(), 0664);
  chmod((root + "/MENUS").c_str(), 0777);
  chmod(root.c_str(), 0755);
  gid_t saved[64];
  int savedCount = getgroups(64, saved);
  ASSERT_GE(savedCount, 0);
  ASSERT_EQ(setgroups(1, &shared), 0);
  ASSERT_EQ(setegid(admin), 0);
  ASSERT_EQ(seteuid(admin), 0);
  int status = platform::ReplaceFile("C:\\MENUS\\MAIN.MNU", "new");
  ASSERT_EQ(seteuid(0), 0);
  ASSERT_EQ(setegid(0), 0);
  ASSERT_EQ(setgroups(static_cast<size_t>(savedCount), saved), 0);
  chmod((root + "/MENUS").c_str(), 0755);
  chmod(root.c_str(), 0700);
  ASSERT_EQ(status, 0);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, admin);
  EXPECT_EQ(st.st_gid, shared);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(ReadHost(path), "new");
}

TEST_F(DosTest, ReplaceFileFailureLeavesTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  // Without write permission on the directory no new file can be put into it, so the save fails
  // before the old file is touched.
  chmod((root + "/MENUS").c_str(), 0555);
  EXPECT_EQ(platform::ReplaceFile("C:\\MENUS\\MAIN.MNU", "new"), 5);
  // Put back so that the temporary directory can be cleared. The check above is an EXPECT and not
  // an ASSERT, so this line runs even if it fails.
  chmod((root + "/MENUS").c_str(), 0755);
  EXPECT_EQ(ReadHost(root + "/MENUS/MAIN.MNU"), "main");
}

TEST_F(DosTest, ReplaceFileThroughALinkReplacesItsTarget) {
  // A plain rename onto the link would put a file in its place and leave readme.txt as it was. The
  // link has to be followed before the new file is written.
  ASSERT_EQ(symlink((root + "/readme.txt").c_str(), (root + "/MENUS/LINK.MNU").c_str()), 0);
  ASSERT_EQ(platform::ReplaceFile("C:\\MENUS\\LINK.MNU", "via link"), 0);
  EXPECT_TRUE(fs::is_symlink(root + "/MENUS/LINK.MNU"));
  EXPECT_EQ(ReadHost(root + "/readme.txt"), "via link");
}

TEST_F(DosTest, ReplaceFileNoFollowRefusesALink) {
  ASSERT_EQ(symlink((root + "/readme.txt").c_str(), (root + "/MENUS/LINK.MNU").c_str()), 0);
  const std::string before = ReadHost(root + "/readme.txt");
  EXPECT_EQ(platform::ReplaceFileNoFollow("C:\\MENUS\\LINK.MNU", "via link"), 5);
  EXPECT_TRUE(fs::is_symlink(root + "/MENUS/LINK.MNU"));
  EXPECT_EQ(ReadHost(root + "/readme.txt"), before);
  ASSERT_EQ(platform::ReplaceFileNoFollow("C:\\MENUS\\MAIN.MNU", "plain"), 0);
  EXPECT_EQ(ReadHost(root + "/MENUS/MAIN.MNU"), "plain");
}

// A network client may lead a name, for a moment, to a file that another host has
// replaced; the directory's listing is the file system's own word. Here the other
// host's replacement comes between the reader's open and its look at the listing:
// this process's next opendir() runs it first.
namespace {
std::function<void()> BeforeNextListing;
}

extern "C" DIR* opendir(const char* name) {
  if (BeforeNextListing) {
    auto replace = std::move(BeforeNextListing);
    BeforeNextListing = nullptr;
    replace();
  }
  using OpendirCall = DIR* (*)(const char*);
  static OpendirCall real = reinterpret_cast<OpendirCall>(dlsym(RTLD_NEXT, "opendir"));
  return real(name);
}

// A network file system may lose a write it acknowledged: this process's renames
// can empty the file they put in place, as often as asked.
namespace {
int SpoilRenames = 0;
}

// The directory taken for one on a network file system (a FUSE client's), where a
// session's files are written with their checks.
namespace {
bool OnSharedDisk = false;
}

extern "C" int statfs(const char* path, struct statfs* fs) noexcept {
  using StatfsCall = int (*)(const char*, struct statfs*);
  static StatfsCall real = reinterpret_cast<StatfsCall>(dlsym(RTLD_NEXT, "statfs"));
  const int result = real(path, fs);
  if (result == 0 && OnSharedDisk) fs->f_type = 0x65735546;  // FUSE
  return result;
}

extern "C" int rename(const char* from, const char* to) noexcept {
  using RenameCall = int (*)(const char*, const char*);
  static RenameCall real = reinterpret_cast<RenameCall>(dlsym(RTLD_NEXT, "rename"));
  const int result = real(from, to);
  if (result == 0 && SpoilRenames > 0) {
    --SpoilRenames;
    if (truncate(to, 0) != 0) return -1;
  }
  return result;
}

TEST_F(DosTest, WritePrivateFileReadsBackWhatItWrote) {
  OnSharedDisk = true;
  // Lost once: written again, whole.
  SpoilRenames = 1;
  EXPECT_EQ(platform::WritePrivateFile("C:\\QUADRANX.BAT", "echo hi\n"), 0);
  EXPECT_EQ(ReadHost(root + "/quadranx.bat"), "echo hi\n");
  // Lost every time: the failure is told, not a batch that runs as nothing.
  SpoilRenames = 2;
  EXPECT_NE(platform::WritePrivateFile("C:\\QUADRANX.BAT", "echo again\n"), 0);
  SpoilRenames = 0;
  OnSharedDisk = false;
}

// A client that answers an open at once and opens on the server at the first read
// (GlusterFS's open-behind) fails that read when the file was replaced meanwhile:
// this process's next reads can fail so.
namespace {
int FailReads = 0;
}

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  using ReadCall = ssize_t (*)(int, void*, size_t);
  static ReadCall real = reinterpret_cast<ReadCall>(dlsym(RTLD_NEXT, "read"));
  if (FailReads > 0) {
    --FailReads;
    errno = ENOENT;
    return -1;
  }
  return real(fd, buffer, count);
}

TEST_F(DosTest, ReadListedFileOpensAgainWhenTheFirstReadFindsTheFileGone) {
  std::string data;
  FailReads = 2;
  EXPECT_EQ(platform::ReadListedFile("C:\\MENUS\\MAIN.MNU", data, 1000), 0);
  EXPECT_EQ(data, "main");
  EXPECT_EQ(FailReads, 0);
}

// A session killed while it writes its batch over in place: this process's first
// pwrite() in a child is its last.
namespace {
bool KillAtSecondPwrite = false;
int PwritesMade = 0;
}

extern "C" ssize_t pwrite(int fd, const void* bytes, size_t count, off_t at) {
  if (KillAtSecondPwrite && ++PwritesMade == 2) raise(SIGKILL);
  using PwriteCall = ssize_t (*)(int, const void*, size_t, off_t);
  static PwriteCall real = reinterpret_cast<PwriteCall>(dlsym(RTLD_NEXT, "pwrite"));
  return real(fd, bytes, count, at);
}

TEST_F(DosTest, AKilledWriteInPlaceStillEndsWithItsOwner) {
  const std::string old = "old commands\n# OWNER=here 1 2\n";
  const std::string longer = std::string(2000, 'n') + "\n# OWNER=here 1 2\n";
  WriteHost(root + "/session.bat", old);
  chmod((root + "/session.bat").c_str(), 0600);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    OnSharedDisk = true;
    KillAtSecondPwrite = true;
    platform::WritePrivateFile("C:\\SESSION.BAT", longer, true);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the write was not cut short";
  const std::string left = ReadHost(root + "/session.bat");
  EXPECT_EQ(left.substr(left.size() - 17), "# OWNER=here 1 2\n");
}

// A save's message says why it failed, in fixed words.
TEST(StatusReason, NamesEachFailure) {
  const std::pair<int, const char*> cases[] = {
      {5, "Permission denied"},
      {platform::StatusDiskFull, "No space left on device"},
      {platform::StatusWriteProtected, "Read-only file system"},
      {platform::StatusLocked, "Locked by another save"},
      {platform::StatusStaleName, "Stale file handle"},
      {1234, "Error 1234"},
  };
  for (const auto& [status, words] : cases) EXPECT_EQ(platform::StatusReason(status), words);
}

TEST_F(DosTest, ReadListedFileReadsTheFileTheDirectoryListsNow) {
  OnSharedDisk = true;
  const std::string path = root + "/MENUS/MAIN.MNU";
  BeforeNextListing = [&] {
    WriteHost(root + "/MENUS/theirs", "theirs");
    ASSERT_EQ(rename((root + "/MENUS/theirs").c_str(), path.c_str()), 0);
  };
  std::string data;
  EXPECT_EQ(platform::ReadListedFile("C:\\MENUS\\MAIN.MNU", data, 1000), 0);
  EXPECT_EQ(data, "theirs");  // not "main", which the first open had reached
  // A linked name leads elsewhere by design: read at once, no waiting for a listing
  // that names the link.
  ASSERT_EQ(symlink((root + "/readme.txt").c_str(), (root + "/MENUS/LINK.MNU").c_str()), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(platform::ReadListedFile("C:\\MENUS\\LINK.MNU", data, 1000), 0);
  EXPECT_EQ(data, "hello");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  // Over the limit, missing: refused, and data is left alone.
  EXPECT_EQ(platform::ReadListedFile("C:\\MENUS\\MAIN.MNU", data, 5), 8);
  EXPECT_EQ(platform::ReadListedFile("C:\\MENUS\\NONE.MNU", data, 1000), 2);
  EXPECT_EQ(data, "hello");
  OnSharedDisk = false;
}

TEST_F(DosTest, ReplaceFileIfUnchangedReplacesOnlyWhatWasRead) {
  const std::string path = root + "/MENUS/MAIN.MNU";
  bool exists = false;
  std::string current;
  auto isMain = [](bool onDisk, const std::string& bytes) { return onDisk && bytes == "main"; };
  // Another save got there first: refused, with what stands there.
  EXPECT_EQ(platform::ReplaceFileIfUnchanged("C:\\MENUS\\MAIN.MNU", "mine",
                                             [](bool, const std::string&) { return false; },
                                             exists, current),
            platform::FileChangedSince);
  EXPECT_TRUE(exists);
  EXPECT_EQ(current, "main");
  EXPECT_EQ(ReadHost(path), "main");
  // Still as read: replaced.
  EXPECT_EQ(platform::ReplaceFileIfUnchanged("C:\\MENUS\\MAIN.MNU", "mine", isMain, exists,
                                             current),
            0);
  EXPECT_EQ(ReadHost(path), "mine");
  // None there, as read: made.
  auto none = [](bool onDisk, const std::string&) { return !onDisk; };
  EXPECT_EQ(platform::ReplaceFileIfUnchanged("C:\\MENUS\\NEW.MNU", "new", none, exists, current),
            0);
  EXPECT_EQ(ReadHost(root + "/MENUS/new.mnu"), "new");
  // None when read, but another save made one before this one was put in place: kept.
  auto madeMeanwhile = [&](bool onDisk, const std::string&) {
    WriteHost(root + "/MENUS/late.mnu", "theirs");
    return !onDisk;
  };
  EXPECT_EQ(platform::ReplaceFileIfUnchanged("C:\\MENUS\\LATE.MNU", "mine", madeMeanwhile,
                                             exists, current),
            platform::FileChangedSince);
  EXPECT_TRUE(exists);
  EXPECT_EQ(current, "theirs");
  EXPECT_EQ(ReadHost(root + "/MENUS/late.mnu"), "theirs");
  // A link is not followed; nothing but the menus is left behind.
  ASSERT_EQ(symlink(path.c_str(), (root + "/MENUS/LINK.MNU").c_str()), 0);
  EXPECT_EQ(platform::ReplaceFileIfUnchanged("C:\\MENUS\\LINK.MNU", "x", isMain, exists, current),
            5);
  std::set<std::string> names;
  for (auto& e : fs::directory_iterator(root + "/MENUS")) names.insert(e.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"MAIN.MNU", "new.mnu", "late.mnu", "LINK.MNU"}));
}

TEST_F(DosTest, ReplaceFileIfUnchangedWaitsForAnotherSavesLock) {
  const std::string path = root + "/MENUS/MAIN.MNU";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {  // another session's save: holds the lock, then replaces the file
    int fd = open(path.c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fd < 0 || fcntl(fd, F_SETLK, &lock) != 0) _exit(1);
    if (write(ready[1], "x", 1) != 1) _exit(1);
    usleep(300 * 1000);
    std::ofstream(root + "/MENUS/theirs") << "theirs";
    _exit(rename((root + "/MENUS/theirs").c_str(), path.c_str()) == 0 ? 0 : 1);
  }
  close(ready[1]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  bool exists = false;
  std::string current;
  // Read once the other let go, it is the other's file: this save is refused.
  EXPECT_EQ(platform::ReplaceFileIfUnchanged(
                "C:\\MENUS\\MAIN.MNU", "mine",
                [](bool onDisk, const std::string& bytes) { return onDisk && bytes == "main"; },
                exists, current),
            platform::FileChangedSince);
  EXPECT_EQ(current, "theirs");
  int status = 0;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadHost(path), "theirs");
}

TEST_F(DosTest, ReadOnlyFileIsNeitherReplacedNorDeleted) {
  // The directory would let the rename or unlink through; DOS keeps the file.
  const std::string path = root + "/MENUS/MAIN.MNU";
  const std::string before = ReadHost(path);
  EXPECT_FALSE(platform::ReplaceForbidden("C:\\MENUS\\MAIN.MNU"));
  chmod(path.c_str(), 0444);
  // Those who save it are told to save elsewhere (a personal setup, say).
  EXPECT_TRUE(platform::ReplaceForbidden("C:\\MENUS\\MAIN.MNU"));
  EXPECT_EQ(platform::ReplaceFile("C:\\MENUS\\MAIN.MNU", "new"), 5);
  EXPECT_EQ(platform::ReplaceFileNoFollow("C:\\MENUS\\MAIN.MNU", "new"), 5);
  EXPECT_EQ(platform::DeleteFile("C:\\MENUS\\MAIN.MNU"), 5);
  EXPECT_EQ(ReadHost(path), before);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(DosTest, ReplaceFileForSecretsIsOwnerOnly) {
  // With an empty mask the system removes no permission bits by itself, so 0600 can only come from
  // the call.
  mode_t old = umask(0);
  struct Case {
    const char* dos;
    const char* host;
    int oldMode;  // -1: no file before
  } cases[] = {{"C:\\NEW.SET", "/new.set", -1},
               {"C:\\README.TXT", "/readme.txt", 0644},
               {"C:\\NOTES", "/notes", 0755}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos);
    // Gives the old file wider permissions, which here must not be carried over as an ordinary
    // save would do.
    if (c.oldMode >= 0) chmod((root + c.host).c_str(), c.oldMode);
    // The last argument asks for a file that only its owner can read and write.
    ASSERT_EQ(platform::ReplaceFile(c.dos, "secret", true), 0);
    struct stat st;
    ASSERT_EQ(stat((root + c.host).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadHost(root + c.host), "secret");
  }
  // The mask belongs to the whole process and would affect the tests that follow.
  umask(old);
}

// Temporary files of saves killed before their rename: the next save in the same
// directory takes away this user's plain files of the program's own pattern that
// are older than any save takes, and nothing else.
TEST_F(DosTest, ReplaceFileRemovesStaleTemporariesOfKilledSaves) {
  const std::string menus = root + "/MENUS";
  const int stale = platform::StaleTempSeconds;
  auto age = [](const std::string& path, int seconds) {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
  };
  // A name that says who wrote it: host, process id and that process's start.
  const std::string host = platform::HostName();
  const std::string me = std::to_string(getpid()), myStamp = platform::ProcessStamp(getpid());
  pid_t ended = fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) _exit(0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  struct Case {
    std::string name;
    int ageSeconds;  // negative: in the future
    bool removed;
  } cases[] = {
      // This host's: gone once the process that wrote it is, young or not.
      {".quadrant-Live01-" + host + "." + me + "." + myStamp, 60, false},
      {".quadrant-NoStmp-" + host + "." + me + ".", 60, false},
      {".quadrant-Ended1-" + host + "." + std::to_string(ended) + ".1", 60, true},
      {".quadrant-Reuse1-" + host + "." + me + ".1", 60, true},  // the id, another process
      {".quadrant-Live02-" + host + "." + me + "." + myStamp, stale + 60, true},
      // Another host's process cannot be asked after: only the age counts.
      {".quadrant-Else01-elsewhere." + std::to_string(ended) + ".1", 60, false},
      {".quadrant-Else02-elsewhere." + me + "." + myStamp, stale + 60, true},
      {".quadrant-Bad001-" + host + ".x1.1", stale + 60, false},
      {".quadrant-Bad002-." + me + ".1", stale + 60, false},
      {".quadrant-AbC123", stale + 60, true},
      {".quadrant-zz9ZZ0", 30 * 24 * 3600, true},
      {".quadrant-Young1", stale - 60, false},  // a save may still be writing it
      {".quadrant-Future", -3600, false},
      {".quadrant-abcde", stale + 60, false},    // not mkstemp's six characters
      {".quadrant-abcdefg", stale + 60, false},
      {".quadrant-abc.de", stale + 60, false},
      {"quadrant-abcdef", stale + 60, false},
      {".Quadrant-abcdef", stale + 60, false},
  };
  for (const Case& c : cases) {
    WriteHost(menus + "/" + c.name, std::string(1000, 'x'));
    age(menus + "/" + c.name, c.ageSeconds);
  }
  // Only plain files: an old link (and what it points to) and a directory stay.
  WriteHost(other + "/target", "kept");
  ASSERT_EQ(symlink((other + "/target").c_str(), (menus + "/.quadrant-Link12").c_str()), 0);
  age(menus + "/.quadrant-Link12", stale + 60);
  fs::create_directory(menus + "/.quadrant-Dir123");
  age(menus + "/.quadrant-Dir123", stale + 60);
  // Another user's leftover is theirs to remove.
  bool foreign = geteuid() == 0;
  if (foreign) {
    WriteHost(menus + "/.quadrant-Other1", "theirs");
    ASSERT_EQ(chown((menus + "/.quadrant-Other1").c_str(), 65534, 65534), 0);
    age(menus + "/.quadrant-Other1", stale + 60);
  }
  // Another directory's leftovers wait for a save there.
  WriteHost(root + "/.quadrant-Else12", "x");
  age(root + "/.quadrant-Else12", stale + 60);

  ASSERT_EQ(platform::ReplaceFile("C:\\MENUS\\MAIN.MNU", "new"), 0);
  EXPECT_EQ(ReadHost(menus + "/MAIN.MNU"), "new");
  for (const Case& c : cases)
    EXPECT_EQ(fs::exists(fs::symlink_status(menus + "/" + c.name)), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_symlink(menus + "/.quadrant-Link12"));
  EXPECT_EQ(ReadHost(other + "/target"), "kept");
  EXPECT_TRUE(fs::is_directory(menus + "/.quadrant-Dir123"));
  if (foreign) {
    EXPECT_TRUE(fs::exists(menus + "/.quadrant-Other1"));
  }
  EXPECT_TRUE(fs::exists(root + "/.quadrant-Else12"));
  // And the save left no temporary file of its own.
  int temps = 0;
  for (auto& e : fs::directory_iterator(menus))
    if (e.path().filename().string().rfind(".quadrant-", 0) == 0) ++temps;
  // Kept: the young one, the future one, three odd names, the link, the directory,
  // and of the named ones two of live processes, a young one of another host and
  // two odd names.
  EXPECT_EQ(temps, 12 + (foreign ? 1 : 0));
}

TEST_F(DosTest, WritePrivateFileRefusesLinksAndIsOwnerOnly) {
  // A new file: 0600 whatever the umask.
  mode_t old = umask(0);
  ASSERT_EQ(platform::WritePrivateFile("C:\\QUADRANX.BAT", "echo hi\n"), 0);
  umask(old);
  struct stat st;
  ASSERT_EQ(stat((root + "/quadranx.bat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadHost(root + "/quadranx.bat"), "echo hi\n");

  // An existing readable file is tightened and truncated.
  chmod((root + "/readme.txt").c_str(), 0644);
  ASSERT_EQ(platform::WritePrivateFile("C:\\README.TXT", "x"), 0);
  ASSERT_EQ(stat((root + "/readme.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadHost(root + "/readme.txt"), "x");

  // A planted link is refused and its target left alone.
  WriteHost(other + "/victim", "precious");
  ASSERT_EQ(symlink((other + "/victim").c_str(), (root + "/quadranx.rst").c_str()), 0);
  EXPECT_EQ(platform::WritePrivateFile("C:\\QUADRANX.RST", "evil"), 5);
  EXPECT_EQ(ReadHost(other + "/victim"), "precious");
  // A dangling link too: nothing is created behind it.
  ASSERT_EQ(symlink((other + "/absent").c_str(), (root + "/dangle.bat").c_str()), 0);
  EXPECT_EQ(platform::WritePrivateFile("C:\\DANGLE.BAT", "evil"), 5);
  EXPECT_FALSE(fs::exists(other + "/absent"));

  // Somebody else's file in the batch directory is not reused.
  if (geteuid() == 0) {
    WriteHost(root + "/foreign.bat", "theirs");
    ASSERT_EQ(chown((root + "/foreign.bat").c_str(), 65534, 65534), 0);
    EXPECT_EQ(platform::WritePrivateFile("C:\\FOREIGN.BAT", "mine"), 5);
    EXPECT_EQ(ReadHost(root + "/foreign.bat"), "theirs");
  }

  // A session's own file written in place keeps its identity (a client may go on
  // leading the name to a replaced one), under the same rules.
  OnSharedDisk = true;
  chmod((root + "/quadranx.bat").c_str(), 0644);
  ASSERT_EQ(stat((root + "/quadranx.bat").c_str(), &st), 0);
  const ino_t before = st.st_ino;
  ASSERT_EQ(platform::WritePrivateFile("C:\\QUADRANX.BAT", "echo again\n", true), 0);
  ASSERT_EQ(stat((root + "/quadranx.bat").c_str(), &st), 0);
  EXPECT_EQ(st.st_ino, before);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadHost(root + "/quadranx.bat"), "echo again\n");
  EXPECT_EQ(platform::WritePrivateFile("C:\\QUADRANX.RST", "evil", true), 5);
  EXPECT_EQ(ReadHost(other + "/victim"), "precious");
  EXPECT_EQ(platform::WritePrivateFile("C:\\DANGLE.BAT", "evil", true), 5);
  EXPECT_FALSE(fs::exists(other + "/absent"));
  OnSharedDisk = false;

  // A pipe is neither waited on nor written.
  ASSERT_EQ(mkfifo((root + "/fifo.bat").c_str(), 0600), 0);
  EXPECT_NE(platform::WritePrivateFile("C:\\FIFO.BAT", "x"), 0);
  EXPECT_EQ(platform::WritePrivateFile("C:\\MENUS", "x"), 5);
  EXPECT_EQ(platform::WritePrivateFile("C:\\NOPE\\X.BAT", "x"), 3);
}

TEST_F(DosTest, DeleteFile) {
  EXPECT_EQ(platform::DeleteFile("C:\\MENUS\\MAIN.MNU"), 0);
  EXPECT_FALSE(fs::exists(root + "/MENUS/MAIN.MNU"));
  // The file is gone but its directory is there, hence 2; with the directory unknown it is 3.
  EXPECT_EQ(platform::DeleteFile("C:\\MENUS\\MAIN.MNU"), 2);
  EXPECT_EQ(platform::DeleteFile("C:\\NOPE\\MAIN.MNU"), 3);
  EXPECT_EQ(platform::DeleteFile("C:\\MENUS"), 5);
  EXPECT_TRUE(fs::is_directory(root + "/MENUS"));
  EXPECT_EQ(platform::DeleteFile("Q:\\X"), 15);
}

// DOS names inside the program are bytes of code page 437, while names on the host are UTF-8. The
// conversion takes place in both directions on the way through the platform functions.
TEST_F(DosTest, HostNamesAreUtf8AtTheBoundary) {
  WriteHost(root + "/caf\xC3\xA9.txt", "utf8");  // "café.txt"
  std::string host;
  // "é" is 82h in code page 437.
  ASSERT_EQ(platform::HostPath("C:\\CAF\x82.TXT", host), 0);
  EXPECT_EQ(host, root + "/caf\xC3\xA9.txt");
  int status = -1;
  auto names = FindAll("C:\\CAF*.*", 0, status);
  // Upper-casing stops at the ASCII letters: 82h stays the small é and does not become É, which is
  // 90h.
  EXPECT_EQ(names, std::vector<std::string>{"CAF\x82.TXT"});
  // A new name is written in lower case, so T becomes t, and both 82h bytes become the two UTF-8
  // bytes C3 A9.
  ASSERT_EQ(platform::WritePrivateFile("C:\\\x82T\x82.TXT", "x"), 0);
  EXPECT_TRUE(fs::exists(root + "/\xC3\xA9t\xC3\xA9.txt"));
}

}  // namespace
