// The DOS file-system routines over drives mapped to temporary directories.
#include "files/fileutil.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/headless.h"
#include "support/envvar.h"
#include "support/tempdrive.h"

namespace {

namespace fs = std::filesystem;
using testsupport::WriteHost;

// Maps two temporary directories as drives C and D and selects C before each test body runs. SetUp
// puts files on C only, so D serves as a drive that exists but holds nothing.
class FileUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteHost(root + "/MENUS/MAIN.MNU", "main");
    // The mixed-case host name lets the tests show that DOS names match without regard to case and
    // come back in upper case.
    WriteHost(root + "/MENUS/Other.mnu", "other");
    fs::create_directories(root + "/EMPTY");
    cDrive.Map('C');
    dDrive.Map('D');
    platform::SelectDrive('C');
  }
  testsupport::TempDrive cDrive{"fileutil_test"}, dDrive{"fileutil_test"};
  // These read the drives' roots, so they must stay declared after cDrive and dDrive: members are
  // initialised in order of declaration.
  const std::string root = cDrive.Root(), other = dDrive.Root();
};

struct StatusCase {
  const char* path;
  int status;
};

TEST_F(FileUtilTest, FileStatusCodes) {
  // A plain name gives 0 or 2 and a pattern gives -1 or 18, while a missing directory gives 3 and
  // an unmapped drive 15 for both kinds. In the last row MAIN.MNU is a file, so using it as a
  // directory counts as a missing directory.
  const StatusCase cases[] = {
      {"C:\\MENUS\\MAIN.MNU", 0},
      {"c:\\menus\\other.MNU", 0},    // without regard to case
      {"C:\\MENUS\\NONE.MNU", 2},     // the directory exists
      {"C:\\NOMENUS\\MAIN.MNU", 3},   // it does not
      {"C:\\NOMENUS\\*.MNU", 3},
      {"C:\\MENUS", 0},               // a directory exists too
      {"C:\\", 0},
      {"C:\\MENUS\\*.MNU", -1},       // a pattern with matches
      {"C:\\MENUS\\M?IN.*", -1},
      {"C:\\MENUS\\*.XYZ", 18},       // a pattern without
      {"C:\\EMPTY\\*.*", 18},
      {"C:\\MENUS\\A|B.MNU", -2},     // the search finds the name malformed
      {"MENUS\\MAIN.MNU", 0},         // relative to the current directory
      {"C:MENUS\\*.MNU", -1},
      {"*.MNU", 18},
      {"Q:\\MENUS\\MAIN.MNU", 15},    // unmapped drive
      {"Q:\\*.*", 15},
      {"C:\\MENUS\\MAIN.MNU\\X", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(files::FileStatus(c.path), c.status) << c.path;
}

TEST_F(FileUtilTest, FileStatusOfTheDirectoryProbe) {
  // The probe "BADFILE" in an existing directory is simply missing.
  EXPECT_EQ(files::FileStatus("C:\\MENUS\\BADFILE"), 2);
  EXPECT_EQ(files::FileStatus("C:\\GONE\\BADFILE"), 3);
  // With no directory in the path, the name is looked up in D's current directory, which exists,
  // so the answer is 2 and not 3.
  EXPECT_EQ(files::FileStatus("D:BADFILE"), 2);
}

// A host file whose name holds a wildcard is no file DOS can name: the name is a
// pattern whatever stands in the directory.
TEST_F(FileUtilTest, AWildcardNameIsAPatternEvenWhereAFileHasThatName) {
  WriteHost(root + "/RUN/*", "star");
  WriteHost(root + "/RUN/*.txt", "star");
  const StatusCase cases[] = {
      {"C:\\RUN\\*", 18},  // nothing a search shows matches
      {"C:\\RUN\\*.TXT", 18},
      {"C:\\RUN\\*.*", 18},
  };
  for (const auto& c : cases) EXPECT_EQ(files::FileStatus(c.path), c.status) << c.path;
  WriteHost(root + "/RUN/a.txt", "a");
  WriteHost(root + "/RUN/b", "b");
  for (const char* path : {"C:\\RUN\\*", "C:\\RUN\\*.TXT"})
    EXPECT_EQ(files::FileStatus(path), -1) << path;
}

// Names in mixed case are found from the directory's listing, which is read again
// once the directory has changed.
TEST_F(FileUtilTest, MixedCaseNamesFollowChangesOfTheDirectory) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows itself finds names without regard to case: no listing is kept";
#endif
  WriteHost(root + "/MIX/ReadMe.Txt", "r");
  auto age = [&] {
    // Stamps well in the past: the listing may be kept.
    std::error_code error;
    fs::last_write_time(root + "/MIX",
                        fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 10), error);
    ASSERT_FALSE(error);
  };
  age();
  EXPECT_EQ(files::FileStatus("C:\\MIX\\README.TXT"), 0);
  EXPECT_EQ(files::FileStatus("C:\\MIX\\NOTES.TXT"), 2);
  WriteHost(root + "/MIX/NoTes.txt", "n");
  EXPECT_EQ(files::FileStatus("C:\\MIX\\NOTES.TXT"), 0);
  age();
  EXPECT_EQ(files::FileStatus("C:\\MIX\\NOTES.TXT"), 0);
  fs::remove(root + "/MIX/NoTes.txt");
  EXPECT_EQ(files::FileStatus("C:\\MIX\\NOTES.TXT"), 2);
  EXPECT_EQ(files::FileStatus("C:\\MIX\\README.TXT"), 0);
}

TEST_F(FileUtilTest, FreeSpaceIsNeverNegative) {
  EXPECT_GT(files::FreeSpace(""), 0);
  EXPECT_GT(files::FreeSpace("c:\\menus\\"), 0);
  EXPECT_GT(files::FreeSpace("D"), 0);
  // -1 means that no drive could be measured: Q is not mapped, and "1" is not a drive letter.
  EXPECT_EQ(files::FreeSpace("Q:"), -1);
  EXPECT_EQ(files::FreeSpace("1"), -1);
}

TEST_F(FileUtilTest, OnPath) {
  struct Case {
    std::string hostPath;
    const char* directory;
    bool onPath;
  };
  // PATH holds host directories parted by colons, while the directory asked for is a DOS path
  // ending in a backslash. UTILS must not pass for UTIL, and in the third row UTIL is first met
  // inside UTIL/BIN, so the exact entry after it no longer counts.
  const Case cases[] = {
      {root + "/DOS:" + root + "/util", "C:\\UTIL\\", true},
      {root + "/UTILS:" + root + "/DOS", "C:\\UTIL\\", false},
      {root + "/UTIL/BIN:" + root + "/UTIL", "C:\\UTIL\\", false},  // only the first occurrence
      {"/usr/bin:" + root, "C:\\", true},                            // a root stays whole
      {"/usr/bin:" + root + "/X", "C:\\", false},
      {root + "/DOS", "c:\\dos\\", false},  // the directory is not upper-cased
      {root + "/DOS", "", false},
  };
  testsupport::EnvVar path("PATH", std::nullopt);
  for (const auto& c : cases) {
    path.Set(c.hostPath);
    EXPECT_EQ(files::OnPath(c.directory), c.onPath) << c.hostPath << " " << c.directory;
  }
}

TEST_F(FileUtilTest, ChangeDirectoryAndCurrentDirectory) {
  files::ChangeDirectory("C:\\MENUS\\");
  EXPECT_EQ(files::CurrentDrive(), "C");
  EXPECT_EQ(files::CurrentDirectory(""), "\\MENUS");
  EXPECT_EQ(files::CurrentDirectory("c"), "\\MENUS");

  fs::create_directories(other + "/Work");
  files::ChangeDirectory("D:\\WORK");
  EXPECT_EQ(files::CurrentDrive(), "D");
  EXPECT_EQ(files::CurrentDirectory(""), "\\WORK");

  files::ChangeDirectory("C:");  // selects the drive only
  EXPECT_EQ(files::CurrentDrive(), "C");
  EXPECT_EQ(files::CurrentDirectory(""), "\\MENUS");

  files::ChangeDirectory("C:\\");  // the root, kept whole
  EXPECT_EQ(files::CurrentDirectory(""), "");
  // Each drive keeps its own current directory, so moving C to its root leaves D in \WORK.
  EXPECT_EQ(files::CurrentDirectory("D"), "\\WORK");

  files::ChangeDirectory("Q:\\X");  // an unmapped drive changes nothing
  EXPECT_EQ(files::CurrentDrive(), "C");
  // An unmapped drive and a malformed letter give the same empty text as a drive that stands at
  // its root, so the result alone cannot tell them apart.
  EXPECT_EQ(files::CurrentDirectory("Q"), "");
  EXPECT_EQ(files::CurrentDirectory("?"), "");

  files::ChangeDirectory("EMPTY");
  EXPECT_EQ(files::CurrentDirectory(""), "\\EMPTY");
  // A missing directory leaves the current one as it was; the failure is not reported to the
  // caller.
  files::ChangeDirectory("NOWHERE\\");
  EXPECT_EQ(files::CurrentDirectory(""), "\\EMPTY");
}

TEST_F(FileUtilTest, DosVersionText) { EXPECT_EQ(files::DosVersionText(), "5.00"); }

TEST_F(FileUtilTest, ProgramPath) {
  platform::headless::Enable();
  platform::headless::SetProgramFile(root + "/BIN/quadrant");
  std::string directory = "x", name = "y";
  files::ProgramPath(directory, name);
  EXPECT_EQ(directory, "C:\\BIN\\");
  EXPECT_EQ(name, "QUADRANT");

  platform::headless::SetProgramFile("/nowhere/quadrant");  // no drive holds it
  // Both strings still hold the results of the first call, so the empty values below prove that a
  // failed lookup clears them.
  files::ProgramPath(directory, name);
  EXPECT_EQ(directory, "");
  EXPECT_EQ(name, "");
  // The program file is set through a free function and not through the fixture, so it is emptied
  // here to keep it from reaching later tests in the same process.
  platform::headless::SetProgramFile("");
}

TEST(FileUtilStrip, RemovesTheCharacterAtTheEnds) {
  struct Case {
    const char* text;
    char c;
    const char* leading;
    const char* trailing;
    const char* both;
  };
  const Case cases[] = {
      {"\\\\DIR\\\\", '\\', "DIR\\\\", "\\\\DIR", "DIR"},
      {"  a b  ", ' ', "a b  ", "  a b", "a b"},
      {"xxxx", 'x', "", "", ""},
      {"", ' ', "", "", ""},
      {"abc", ' ', "abc", "abc", "abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files::StripLeading(c.text, c.c), c.leading) << c.text;
    EXPECT_EQ(files::StripTrailing(c.text, c.c), c.trailing) << c.text;
    EXPECT_EQ(files::StripBoth(c.text, c.c), c.both) << c.text;
  }
}

TEST_F(FileUtilTest, FindRoutinesWorkOnTheProgramsOwnBuffer) {
  int status = -1;
  // Attribute 16 asks for directories as well as files, which is why "." and ".." are among the
  // names expected below.
  files::FindFirst("C:\\MENUS\\*.*", 16, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(files::FindBuffer.size(), 43u);
  std::vector<std::string> names;
  std::string data;
  while (status == 0) {
    files::ReadFindData(data, 43);
    ASSERT_EQ(data.size(), 43u);
    // The name starts at offset 30 and is read up to its zero byte; the size check above keeps
    // this offset inside the string.
    names.emplace_back(data.c_str() + 30);
    // 22 bytes are just enough to reach the attribute byte at offset 21, which is 16 for the two
    // dot entries and 0 for the files.
    files::ReadFindData(data, 22);
    ASSERT_EQ(data.size(), 22u);
    EXPECT_EQ(static_cast<unsigned char>(data[21]), names.back()[0] == '.' ? 16 : 0);
    files::FindNext(status);
  }
  EXPECT_EQ(status, 18);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "MAIN.MNU", "OTHER.MNU"}));

  files::ReadFindData(data, 100);  // never past the buffer
  EXPECT_EQ(data.size(), 43u);
  files::ReadFindData(data, -5);
  EXPECT_EQ(data, "");

  files::FindFirst("C:\\MENUS\\*.NO", 0, status);
  EXPECT_EQ(status, 18);
  files::FindNext(status);
  EXPECT_EQ(status, 18);
  files::FindBuffer = "short";  // a damaged buffer ends the search
  files::FindNext(status);
  EXPECT_EQ(status, 18);
}

}  // namespace
