// The Windows backend on its own: files and drives over the Win32 API, and the
// cmd dialect's quoting run through cmd.exe itself.
#include "platform/win/system.h"  // <windows.h> without its renaming macros

#include <gtest/gtest.h>

#include <string>

#include "exec/cmdquote.h"
#include "exec/state.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "support/state.h"
#include "support/tempdrive.h"

namespace {

using testsupport::ReadHost;
using testsupport::TempDrive;
using testsupport::WriteHost;

TEST(WinDos, NamesMatchInAnyCaseAndNewOnesAreLowerCase) {
  TempDrive drive("win_dos_");
  drive.Map('C');
  WriteHost(drive.Root() + "\\Main.Mnu", "menu");
  std::string host;
  ASSERT_EQ(platform::HostPath("C:\\MAIN.MNU", host), 0);
  EXPECT_EQ(ReadHost(host), "menu");
  EXPECT_EQ(platform::HostPath("C:\\NEW.MNU", host, true), 0);
  EXPECT_NE(host.find("new.mnu"), std::string::npos) << host;
  EXPECT_EQ(platform::HostPath("C:\\NOPE\\X.MNU", host, true), 3);
  EXPECT_EQ(platform::HostPath("Q:\\X", host), 15);
  std::string dta;
  ASSERT_EQ(platform::FindFirstFile("C:\\*.MNU", 0, dta), 0);
  EXPECT_STREQ(dta.c_str() + 30, "MAIN.MNU");
  EXPECT_EQ(platform::FindNextFile(dta), 18);
  std::string dos;
  ASSERT_TRUE(platform::DosPathOf(drive.Root() + "\\Main.Mnu", dos));
  EXPECT_EQ(dos, "C:\\MAIN.MNU");
}

TEST(WinDos, AFileInUseIsReplacedBesideItsOldCopy) {
  TempDrive drive("win_dos_");
  drive.Map('C');
  const std::string file = drive.Root() + "\\quadrant.exe";
  WriteHost(file, "old program");
  // As a running program's image is held: read, and renamed but never overwritten.
  HANDLE held = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(platform::ReplaceFile("C:\\QUADRANT.EXE", "new program"), 0);
  EXPECT_EQ(ReadHost(file), "new program");
  CloseHandle(held);
  // The old copy went when it was let go.
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((file + ".old-*").c_str(), &fd);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE) << fd.cFileName;
  if (h != INVALID_HANDLE_VALUE) FindClose(h);
}

TEST(WinDos, PrivateFilesAndReadOnlyOnes) {
  TempDrive drive("win_dos_");
  drive.Map('C');
  EXPECT_EQ(platform::WritePrivateFile("C:\\QX.BAT", "one"), 0);
  EXPECT_EQ(platform::WritePrivateFile("C:\\QX.BAT", "two"), 0);
  EXPECT_EQ(ReadHost(drive.Root() + "\\qx.bat"), "two");
  EXPECT_EQ(platform::DeleteFile("C:\\QX.BAT"), 0) << "this user may remove it again";
  WriteHost(drive.Root() + "\\ro.mnu", "kept");
  SetFileAttributesA((drive.Root() + "\\ro.mnu").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(platform::ReplaceFile("C:\\RO.MNU", "lost"), 5);
  EXPECT_EQ(platform::DeleteFile("C:\\RO.MNU"), 5);
  EXPECT_EQ(ReadHost(drive.Root() + "\\ro.mnu"), "kept");
  SetFileAttributesA((drive.Root() + "\\ro.mnu").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// What cmd.exe makes of a batch line written for it: the typed values come out as
// typed, and nothing in them runs.
TEST(WinCmd, TypedTextReachesCmdAsData) {
  TempDrive drive("win_cmd_");
  drive.Map('C');
  testsupport::FreshSetup();
  const std::string values[] = {"a&b",   "x|find \"y\"", "<in >out", "(x)^y", "100%",
                                "%PATH%", "!PATH!",      "say \"hi\"", "&& echo pwned> pwned.txt"};
  for (const std::string& value : values) {
    exec::Parameters[0] = value;
    const std::string lines[] = {"@ECHO OFF", exec::SubstituteForCmd("echo.%0> out1.txt"),
                                 exec::SubstituteForCmd("echo \"%0\"> out2.txt")};
    std::string batch;
    for (const std::string& line : lines) batch += platform::DosBatchText(line) + "\r\n";
    ASSERT_EQ(platform::WritePrivateFile("C:\\T.BAT", batch), 0);
    std::string error;
    EXPECT_GE(platform::RunCommandProcessor("C:\\T.BAT", true, error), 0) << error;
    EXPECT_EQ(ReadHost(drive.Root() + "\\out1.txt"), value + "\r\n") << batch;
    if (value.find('"') == std::string::npos) {
      EXPECT_EQ(ReadHost(drive.Root() + "\\out2.txt"), "\"" + value + "\"\r\n") << batch;
    }
    EXPECT_EQ(GetFileAttributesA((drive.Root() + "\\pwned.txt").c_str()), INVALID_FILE_ATTRIBUTES)
        << batch;
  }
  exec::Parameters[0].clear();
}

TEST(WinCmd, TheRestartMarkerTravelsInTheConsolesCodePage) {
  // CP437 FFh is the no-break space, whatever the code page calls it.
  std::string text = platform::DosBatchText("MENU.BAT /K \xFF");
  ASSERT_GE(text.size(), 12u);
  EXPECT_EQ(text.substr(0, 12), "MENU.BAT /K ");
  wchar_t wide[4] = {};
  UINT cp = GetConsoleOutputCP() ? GetConsoleOutputCP() : GetOEMCP();
  MultiByteToWideChar(cp, 0, text.data() + 12, static_cast<int>(text.size() - 12), wide, 4);
  EXPECT_EQ(wide[0], L'\u00A0');
}

TEST(WinCmd, TheCallingBatchIsMenuBatBesideTheProgramAsCmdReadsIt) {
  struct Case {
    const char* program;
    const char* caller;
  } cases[] = {
      {"C:\\QUADRANT\\quadrant.exe", "C:\\QUADRANT\\MENU.BAT"},
      {"C:\\Program Files\\Quadrant\\quadrant.exe", "\"C:\\Program Files\\Quadrant\\MENU.BAT\""},
      {"D:\\R&D (old)\\quadrant.exe", "\"D:\\R&D (old)\\MENU.BAT\""},
      {"D:\\100%\\quadrant.exe", "\"D:\\100%%\\MENU.BAT\""},
  };
  // The headless platform stands a file in for the program's own (last in this
  // file: the tests before it run the real processor).
  platform::headless::Enable();
  for (const Case& c : cases) {
    platform::headless::SetProgramFile(c.program);
    EXPECT_EQ(platform::DefaultCallerBatch(), c.caller) << c.program;
  }
  platform::headless::SetProgramFile("");
}

}  // namespace
