// A selection's batch commands to and from a text file.
#pragma once
#include <string>

namespace maint {

// key Ctrl-S (19) sends the commands to a file; any other key receives them from one.
void SendReceiveCommands(std::string& commands, int key);

}  // namespace maint
