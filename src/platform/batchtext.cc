// The DOS dialect's batch text on POSIX: COMMAND.COM (under dosbox, say) reads
// CP437, the program's own text.
#include "platform/process.h"

namespace platform {

std::string DosBatchText(const std::string& cp437) { return cp437; }

}  // namespace platform
