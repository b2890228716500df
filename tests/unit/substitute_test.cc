// Parameter, variable, macro and environment substitution.
#include "exec/substitute.h"
#include "exec/state.h"

#include <stdlib.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "files/fileutil.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "support/tempdrive.h"

namespace {

namespace fs = std::filesystem;

// Substitution works on globals, so each test starts with empty parameters, variables and caches,
// a fixed clock and C: as the current drive.
class SubstituteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::Enable();
    // Year, month, day, weekday, hour, minute, second. The expected texts 03-07-2024 and 09:05:03
    // come from here.
    platform::headless::SetClock({2024, 3, 7, 4, 9, 5, 3});
    fs::create_directories(root + "/a/util");
    drive.Map('C', "c");
    drive.Map('A', "a");
    ASSERT_EQ(platform::SelectDrive('C'), 0);
    for (auto& p : exec::Parameters) p.clear();
    for (auto& v : exec::Variables) v.clear();
    exec::ParameterLine.clear();
    // A cached directory or drive from an earlier test would otherwise answer &DIR& and &DRIVE&.
    exec::DirCache.clear();
    exec::DriveCache.clear();
  }
  testsupport::TempDrive drive{"subst_test"};
  // Initialised from drive, so it must stay declared after it.
  const std::string root = drive.Root();
};

TEST_F(SubstituteTest, SplitsTheInputLineIntoWords) {
  exec::ParameterLine = "  A.TXT   B.TXT";
  exec::SplitParameters();
  EXPECT_EQ(exec::Parameters[0], "A.TXT");
  EXPECT_EQ(exec::Parameters[1], "B.TXT");
  for (int i = 2; i <= 9; ++i) EXPECT_EQ(exec::Parameters[i], "") << i;
  EXPECT_EQ(exec::Substitute("COPY %0 %1", false), "COPY A.TXT B.TXT");
  // The first % is not followed by a digit or # and stays as text; the second one starts %1.
  EXPECT_EQ(exec::Substitute("ECHO %%1", false), "ECHO %B.TXT");
  // %# inserts the line as it was typed, with its leading and repeated blanks, not the words
  // joined again.
  EXPECT_EQ(exec::Substitute("[%#]", false), "[  A.TXT   B.TXT]");
}

TEST_F(SubstituteTest, WordsAfterTheTenthStayOnlyInTheLine) {
  exec::ParameterLine = "w0 w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11";
  exec::SplitParameters();
  EXPECT_EQ(exec::Parameters[9], "w9");
  // The array has a slot beyond %9, and splitting must leave it empty.
  EXPECT_EQ(exec::Parameters[10], "");
  EXPECT_EQ(exec::Substitute("%#", false), exec::ParameterLine);
  exec::ParameterLine = "";
  // Splitting an empty line has to clear the words of the line before.
  exec::SplitParameters();
  EXPECT_EQ(exec::Parameters[0], "");
}

struct Case {
  const char* text;
  const char* expected;
};

TEST_F(SubstituteTest, MacrosAndMarkers) {
  exec::Variables[1] = "one";
  exec::Variables[2] = "two";
  // Names are matched without regard to case, and unknown ones stay as typed. After a name that
  // fails, its closing & can open the next one: "&FOO&DATE&" keeps "&FOO" and still expands the
  // date.
  const Case cases[] = {
      {"&DATE&", "03-07-2024"},
      {"&date&", "03-07-2024"},
      {"&DATEM&", "03-07-2024"},
      {"&DATEY&", "2024-03-07"},
      {"&DATED&", "07-03-2024"},
      {"&DATEX&", "&DATEX&"},
      {"&DATEMM&", "&DATEMM&"},
      {"&TIME&", "09:05:03"},
      {"&VER&", "5.00"},
      {"&DRIVE&", "C"},
      {"&DIR1&", "&DIR1&"},
      {"&FOO&BAR&", "&FOO&BAR&"},
      {"&FOO&DATE&", "&FOO03-07-2024"},
      {"&&TIME&", "&09:05:03"},
      {"&1 and &2", "one and two"},
      {"&1&2", "onetwo"},
      {"100%", "100%"},
      {"a&", "a&"},
      {"%", "%"},
      {"&", "&"},
      {"50% & more", "50% & more"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(exec::Substitute(c.text, false), c.expected) << c.text;
}

TEST_F(SubstituteTest, DirectoriesOfDrives) {
  EXPECT_EQ(exec::Substitute("&DIR&", false), "\\");
  // The line above filled the cache for C:, and the directory changes below do not empty it.
  exec::DirCache.clear();
  files::ChangeDirectory("A:\\UTIL");
  files::ChangeDirectory("C:\\");
  // A drive letter after DIR asks for that drive's directory, although C: is current again.
  EXPECT_EQ(exec::Substitute("&DIRA&", false), "\\UTIL");
  EXPECT_EQ(exec::Substitute("&dirc&", false), "\\");
  EXPECT_EQ(exec::Substitute("&DIR&", false), "\\");
}

TEST_F(SubstituteTest, DirAndDriveAreCachedUntilCleared) {
  EXPECT_EQ(exec::Substitute("&DRIVE&&DIR&", false), "C\\");
  files::ChangeDirectory("A:\\UTIL");
  // The old answer is the expected one: whoever changes the directory must clear both caches to
  // get the new one.
  EXPECT_EQ(exec::Substitute("&DRIVE&&DIR&", false), "C\\");
  exec::DirCache.clear();
  exec::DriveCache.clear();
  EXPECT_EQ(exec::Substitute("&DRIVE&&DIR&", false), "A\\UTIL");
}

// Parameters go in first, then variables, then macros. A value may therefore hold markers of its
// own pass or of a later one, but not of an earlier one.
TEST_F(SubstituteTest, InsertedValuesAreScannedAgain) {
  exec::Parameters[1] = "%2";
  exec::Parameters[2] = "deep";
  exec::Parameters[0] = "&1";
  exec::Variables[1] = "var";
  exec::Variables[3] = "%1";  // the parameter pass is over when variables go in
  EXPECT_EQ(exec::Substitute("<%1>", false), "<deep>");
  EXPECT_EQ(exec::Substitute("<%0>", false), "<var>");
  EXPECT_EQ(exec::Substitute("<&3>", false), "<%1>");
  // A macro's value is not scanned again.
  exec::Variables[4] = "&TIME&";
  EXPECT_EQ(exec::Substitute("&4", false), "09:05:03");
}

// Each value brings its own marker back, so scanning again would never end. The output limit of
// 8192 characters has to stop it, also where one marker turns into eight.
TEST_F(SubstituteTest, ValuesHoldingTheirOwnMarkersTerminate) {
  struct Loop {
    int slot;
    bool variable;
    const char* value;
    const char* text;
  };
  const Loop loops[] = {
      {1, false, "%1", "%1"},
      {1, false, "x%1", "a%1b"},
      {1, false, "%1%1", "%1"},
      {1, false, "%1%1%1%1%1%1%1%1", "%1 %1 %1"},
      {2, true, "&2", "&2"},
      {2, true, "&2&2&2&2", "&2&2"},
  };
  for (const auto& l : loops) {
    for (auto& p : exec::Parameters) p.clear();
    for (auto& v : exec::Variables) v.clear();
    (l.variable ? exec::Variables : exec::Parameters)[l.slot] = l.value;
    std::string out = exec::Substitute(l.text, false);
    EXPECT_LE(out.size(), 8192u) << l.value;
  }
  exec::ParameterLine = "%#";
  EXPECT_LE(exec::Substitute("%#%#", false).size(), 8192u);
  // Bounded, but still expanded in the ordinary way first.
  for (auto& p : exec::Parameters) p.clear();
  exec::Parameters[1] = "x%1";
  std::string out = exec::Substitute("%1", false);
  // Each round adds one x and a new %1. The result is a run of x with the last marker left
  // unexpanded.
  EXPECT_EQ(out.substr(0, 8), "xxxxxxxx");
  EXPECT_EQ(out.substr(out.size() - 2), "%1");
}

// The replacement limit counts exactly: the 4096th marker of a pass is still
// replaced, the 4097th stays as written.
TEST_F(SubstituteTest, TheLastReplacementOfAPassIsTheLimitItself) {
  std::string markers;
  for (int i = 0; i < 4096; ++i) markers += "%1";
  EXPECT_EQ(exec::Substitute(markers, false), "");
  EXPECT_EQ(exec::Substitute(markers + "%1", false), "%1");
}

TEST_F(SubstituteTest, EnvironmentPass) {
  setenv("QTEST_SUBST", "value", 1);
  setenv("QTEST_LOOP", "%QTEST_LOOP%", 1);
  unsetenv("QTEST_UNSET");
  const Case cases[] = {
      {"[%QTEST_SUBST%]", "[value]"},
      {"[%qtest_subst%]", "[value]"},
      {"[%QTEST_UNSET%]", "[]"},
      {"100%% sure", "100%% sure"},
      {"%QTEST_LOOP%", "%QTEST_LOOP%"},
      {"%QTEST_SUBST", "%QTEST_SUBST"},
      {"%QTEST_SUBST%%QTEST_SUBST%", "valuevalue"},
  };
  // The parameters are empty and no case uses a digit marker, so the full substitution and the
  // environment pass alone must agree. An inserted value is not scanned again, which is why
  // QTEST_LOOP ends.
  for (const auto& c : cases) {
    EXPECT_EQ(exec::Substitute(c.text, true), c.expected) << c.text;
    EXPECT_EQ(exec::ExpandEnvironment(c.text), c.expected) << c.text;
  }
  // Batch lines keep %NAME% for the shell; %d markers still apply.
  exec::Parameters[0] = "p";
  EXPECT_EQ(exec::Substitute("ECHO %QTEST_SUBST% %0", false), "ECHO %QTEST_SUBST% p");
  // The environment pass alone pairs every two "%".
  EXPECT_EQ(exec::ExpandEnvironment("%0 %QTEST_SUBST%"), "QTEST_SUBST%");
}

}  // namespace
