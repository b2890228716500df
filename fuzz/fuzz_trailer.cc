// The setup-block search over arbitrary program-file tails: truncated trailers,
// markers without a record, several markers and version texts. The first input byte
// chooses a shape; the rest is the bytes. A block found must lie inside the file and
// carry its marker and version text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/setup.h"
#include "startup/setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string version = settings::VersionText;
  const std::string marker = settings::SetupMarker;
  std::string file;
  switch (data[0] % 5) {
    case 0: file = bytes; break;
    case 1: file = bytes + version; break;                       // version text alone
    case 2: file = marker + bytes + version; break;              // record of any length
    case 3: file = bytes + marker + bytes + version; break;      // two markers
    default: file = settings::SetupBlockOf(bytes) + bytes; break;  // bytes behind a block
  }
  for (int distance : {settings::SetupSearchDistance, 0, -5, 2775}) {
    int offset = -1;
    if (!settings::FindSetupBlock(file, distance, offset)) continue;
    const long record = offset;
    const long length = static_cast<long>(file.size());
    if (record < static_cast<long>(marker.size())) std::abort();
    if (record + settings::SetupRecordLength + static_cast<long>(version.size()) > length)
      std::abort();
    if (file.compare(record - marker.size(), marker.size(), marker) != 0) std::abort();
    if (file.compare(record + settings::SetupRecordLength, version.size(), version) != 0)
      std::abort();
  }
  return 0;
}
