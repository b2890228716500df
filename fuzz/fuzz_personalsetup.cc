// The personal setup file (TempBase + ".SET"), any bytes. What is read is
// exactly what its first 488 bytes say: a longer file reads as its first 488
// bytes, fields the file does not reach keep their values, the creator password
// is never taken from it, and the values read make a sound record again. A
// setup file in a directory that does not exist ends start-up with its one line.
//
// Input: byte 0 bit 0 puts a directory where the file would be and then looks in
// a missing directory (the rest is then the variable's value); else the rest is
// the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/cp437.h"
#include "fuzzsupport.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "settings/setup.h"
#include "startup/dirs.h"
#include "startup/setup.h"

namespace {

namespace fs = std::filesystem;

std::string Dir;
const std::string Creator =
    "\xAF"
    "CREATOR";

// Field widths of the record, in order.
constexpr int Widths[] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,  3,  3,  3,  3,  3,  3,  3,  3,  3,
                          3, 3, 3, 3, 3, 3, 3, 1, 3, 2, 8, 64, 64, 64, 64, 64, 10, 10, 10, 10, 30};

void Prepare() {
  settings::ParseSetupRecord(settings::FreshSetupRecord());
  settings::CreatorPassword = Creator;
  settings::TempFileName = "C:%QT%";
  settings::SetupFileDir = "C:\\";
  settings::TempBase = "PERSONAL";
}

// Reads the file holding `bytes`; the record built afterwards, or "" when start-up ended.
std::string ReadBack(const std::string& bytes) {
  std::ofstream(Dir + "/PERSONAL.SET", std::ios::binary | std::ios::trunc) << bytes;
  Prepare();
  try {
    startup::ReadPersonalSetup();
  } catch (const platform::headless::ProcessEnded&) {
    FUZZ_REQUIRE(!"an ordinary file ends the start");
  }
  FUZZ_REQUIRE(settings::CreatorPassword == Creator);
  return settings::BuildSetupRecord();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (Dir.empty()) Dir = fuzzsupport::TempDir("fuzz_personalsetup");
  if (size < 1) return 0;
  platform::headless::Enable();
  platform::ClearDrives();
  platform::SetDrive('C', Dir);
  platform::SelectDrive('C');
  std::error_code ignored;
  fs::remove_all(Dir + "/PERSONAL.SET", ignored);
  const std::string bytes = fuzzsupport::Bytes(data + 1, size - 1);

  if (data[0] & 1) {
    // A directory where the file should be is no setup: nothing changes. A
    // directory part that does not exist ends the start with its line.
    fs::create_directory(Dir + "/PERSONAL.SET", ignored);
    Prepare();
    const std::string before = settings::BuildSetupRecord();
    startup::ReadPersonalSetup();
    FUZZ_REQUIRE(settings::BuildSetupRecord() == before);
    settings::SetupFileDir = "C:\\MISSING\\";
    const std::string value = fuzzsupport::EnvText(bytes).substr(0, 100);
    fuzzsupport::SetEnv("QT", value);
    const std::string line =
        "Blank or invalid environment variable: C:%QT% = C:" + common::Utf8ToCp437(value);
    bool ended = false;
    try {
      startup::ReadPersonalSetup();
    } catch (const platform::headless::ProcessEnded& end) {
      ended = end.status == 1;
    }
    fuzzsupport::ClearEnv("QT");
    auto lines = platform::headless::PrintedLines();
    FUZZ_REQUIRE(ended && lines.size() == 1 && lines[0] == line);
    fs::remove_all(Dir + "/PERSONAL.SET", ignored);
    return 0;
  }

  Prepare();
  const std::string before = settings::BuildSetupRecord();
  const std::string record = ReadBack(bytes);
  FUZZ_REQUIRE(record.size() == static_cast<size_t>(settings::SetupRecordLength));
  FUZZ_REQUIRE(bytes.size() <= 488 || ReadBack(bytes.substr(0, 488)) == record);
  // Fields that start at or behind the end of the file keep their values.
  size_t at = 0;
  for (int width : Widths) {
    FUZZ_REQUIRE(at < bytes.size() || record.compare(at, width, before, at, width) == 0);
    at += width;
  }
  FUZZ_REQUIRE(at == 488);
  // What was read makes a record that reads back to itself.
  settings::ParseSetupRecord(record);
  FUZZ_REQUIRE(settings::BuildSetupRecord() == record);
  return 0;
}
