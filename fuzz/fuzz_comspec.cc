// COMSPEC, unset, empty or any text: the processor the program reports, the one
// it starts and the dialect it writes the batch in must agree. The program sees
// it in CP437 (or "/bin/sh" without a value); the process started gets the host
// bytes unchanged, with "/C" before the batch only in the DOS dialect.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/cp437.h"
#include "common/text.h"
#include "exec/batch.h"
#include "exec/state.h"
#include "fuzzsupport.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/process.h"

namespace {

std::string Dir;

// The file name after the last "/" or "\".
std::string BaseName(const std::string& path) {
  size_t at = path.find_last_of("/\\");
  return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (Dir.empty()) {
    Dir = fuzzsupport::TempDir("fuzz_comspec");
    std::ofstream(Dir + "/run.bat") << "\n";
  }
  platform::headless::Enable();
  platform::ClearDrives();
  platform::SetDrive('C', Dir);
  platform::SelectDrive('C');

  const std::string input = fuzzsupport::Bytes(data, size);
  const bool unset = !input.empty() && input[0] == '\x01';
  const std::string value = fuzzsupport::EnvText(unset ? input.substr(1) : input);
  if (unset)
    fuzzsupport::ClearEnv("COMSPEC");
  else
    fuzzsupport::SetEnv("COMSPEC", value);

  const std::string host = unset || value.empty() ? "/bin/sh" : value;
  const std::string processor = platform::CommandProcessor();
  FUZZ_REQUIRE(processor == common::Utf8ToCp437(host));
  FUZZ_REQUIRE(platform::GetEnv("COMSPEC") == processor);

  const std::string base = common::UCase(BaseName(processor));
  const bool dos = base == "COMMAND.COM" || base == "CMD.EXE";
  FUZZ_REQUIRE((exec::DialectOf(processor) == exec::Dialect::Dos) == dos);
  FUZZ_REQUIRE((exec::ActiveDialect() == exec::Dialect::Dos) == dos);

  auto& calls = platform::HeadlessProcessCalls();
  calls.clear();
  std::string error;
  FUZZ_REQUIRE(platform::RunCommandProcessor("C:\\RUN.BAT", dos, error) == 0 && calls.size() == 1);
  const auto& argv = calls[0].argv;
  FUZZ_REQUIRE(argv.size() == (dos ? 3u : 2u) && argv[0] == host);
  FUZZ_REQUIRE(!dos || argv[1] == "/C");
  FUZZ_REQUIRE(argv.back() == Dir + "/run.bat");
  fuzzsupport::ClearEnv("COMSPEC");
  return 0;
}
