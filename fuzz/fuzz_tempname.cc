// TempFileName with environment references, expanded and split the way start-up
// does it. Expansion ends and stays within its limit; a name without "%" is kept;
// the name either yields a base of 1 to 8 file-name characters behind its
// directory part, or start-up ends with the one line that names the variable.
//
// Input: parts separated by NUL bytes: the TempFileName, then the values of the
// variables QA, QB and QC (unset when the part is missing).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/text.h"
#include "exec/substitute.h"
#include "exec/state.h"
#include "fuzzsupport.h"
#include "platform/headless.h"
#include "settings/setup.h"
#include "startup/dirs.h"
#include "startup/main.h"
#include "startup/setup.h"

namespace {

constexpr size_t ExpansionLimit = 8192;
const char* const Names[] = {"QA", "QB", "QC"};

bool NameChar(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string("$&#%'()-@^{}~`!").find(c) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzzsupport::Split(fuzzsupport::Bytes(data, size), '\0');
  for (size_t i = 0; i < 3; ++i) {
    if (i + 1 < parts.size())
      fuzzsupport::SetEnv(Names[i], parts[i + 1]);
    else
      fuzzsupport::ClearEnv(Names[i]);
  }
  const std::string name = parts[0];
  const std::string expanded = exec::ExpandEnvironment(name);
  FUZZ_REQUIRE(expanded.size() <= std::max(name.size(), ExpansionLimit));
  FUZZ_REQUIRE(name.find('%') != std::string::npos || expanded == name);
  FUZZ_REQUIRE(exec::ExpandEnvironment(name) == expanded);

  platform::headless::Enable();
  settings::TempFileName = name;
  settings::SystemDir = "C:\\SYSTEM\\";
  settings::ExeDir = "C:\\PROGRAM\\";
  settings::TempBase = "UNSET";
  bool ended = false;
  try {
    startup::ResolveTempName();
  } catch (const platform::headless::ProcessEnded& end) {
    FUZZ_REQUIRE(end.status == 1);
    ended = true;
  }
  if (ended) {
    auto lines = platform::headless::PrintedLines();
    FUZZ_REQUIRE(lines.size() == 1 &&
                 lines[0] == "Blank or invalid environment variable: " + name + " = " + expanded);
  } else {
    const std::string& base = settings::TempBase;
    FUZZ_REQUIRE(!base.empty() && base.size() <= 8);
    for (char c : base) FUZZ_REQUIRE(NameChar(c));
    const std::string& dir = settings::SetupFileDir;
    if (expanded != base) {
      // The directory part ends where a drive or a directory ends.
      FUZZ_REQUIRE(dir + base == expanded && (dir.back() == ':' || dir.back() == '\\'));
    } else {
      FUZZ_REQUIRE(dir == "C:\\SYSTEM\\");  // no directory part: the system directory
    }
    bool personal = common::UCase(base) != "QUADRANX" && base != name;
    FUZZ_REQUIRE(settings::PersonalSetup == personal);
  }
  for (const char* n : Names) fuzzsupport::ClearEnv(n);
  return 0;
}
