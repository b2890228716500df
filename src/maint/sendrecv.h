// A selection's batch commands to and from a text file.
#pragma once
#include <functional>
#include <string>

#include "exec/batch.h"

namespace maint {

// key Ctrl-S (19) sends the commands to a file; any other key receives them from one.
void SendReceiveCommands(std::string& commands, int key);

inline constexpr int MaxCommandLines = 99;
inline constexpr int MaxCommandLength = 254;
inline constexpr int MessageCannotRead = 422;

// The host text of a send: one line per command, UTF-8, LF in the sh dialect and CR LF
// in the DOS dialect; trailing empty commands are not written.
std::string CommandsText(const std::string& commands, exec::Dialect dialect);
// A received host text (lines ended by CR LF, LF or CR; UTF-8, other bytes as CP437)
// as commands, asking confirm (true = "Y") before cutting at 99 lines or a line at
// 254 characters. False, commands unchanged, when a cut was refused.
bool ReceiveCommandsText(const std::string& text, std::string& commands,
                         const std::function<bool(const std::string& question)>& confirm);

}  // namespace maint
