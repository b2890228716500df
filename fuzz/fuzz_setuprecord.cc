// ParseSetupRecord on arbitrary bytes: any length, any byte values. Every field must
// come out of its piece, and building a record afterwards must give 488 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "startup/setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  startup::ParseSetupRecord(std::string(reinterpret_cast<const char*>(data), size));
  std::string record = startup::BuildSetupRecord();
  if (record.size() != static_cast<size_t>(startup::SetupRecordLength)) std::abort();
  // What was built reads back to itself.
  startup::ParseSetupRecord(record);
  if (startup::BuildSetupRecord() != record) std::abort();
  return 0;
}
