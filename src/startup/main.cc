#include "startup/main.h"

#include "platform/process.h"

namespace startup {

void Run() { platform::EndProcess(0); }

}  // namespace startup
