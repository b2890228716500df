#include "maint/sendrecv.h"

namespace maint {

void SendReceiveCommands(std::string&, int) {}

}  // namespace maint
