// ParseSetupRecord on arbitrary bytes: any length, any byte values. Every field must
// come out of its piece, and building a record afterwards must give 488 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/setup.h"
#include "startup/setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  settings::ParseSetupRecord(std::string(reinterpret_cast<const char*>(data), size));
  std::string record = settings::BuildSetupRecord();
  if (record.size() != static_cast<size_t>(settings::SetupRecordLength)) std::abort();
  // What was built reads back to itself.
  settings::ParseSetupRecord(record);
  if (settings::BuildSetupRecord() != record) std::abort();
  return 0;
}
