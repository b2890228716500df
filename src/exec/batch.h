// Running a selection: the command batch, written in the dialect of the command
// processor, and the two ways of getting it run.
#pragma once
#include <string>
#include <vector>

#include "menus/selection.h"

namespace exec {

// DOS: the lines as COMMAND.COM reads them (CP437, CR LF). Sh: a POSIX shell
// script (UTF-8, LF) in which every value from outside the menu stays data.
enum class Dialect { Dos, Sh };

// Execution mode bits.
inline constexpr int ModeShell = 1;     // run as a child and come back
inline constexpr int ModeNoHeader = 2;  // no echo-off header
inline constexpr int ModeKeepScreen = 4;

// Number of the message that reports a batch or restart file that was refused.
inline constexpr int FileRefusedMessage = 906;
// Number of the message that reports a command processor that cannot be started.
inline constexpr int CannotStartMessage = 907;
// Number of the message that refuses a menu name no menu can have.
inline constexpr int InvalidMenuMessage = 405;

// The /K notation of keys that cannot travel as they are in a host command line
// (blanks split it, control characters and NUL do not belong in it): "@-" and two
// hex digits is the character of that code, "@+" and two hex digits the extended
// key of that scan code.
inline constexpr const char* KeysCharPrefix = "@-";
inline constexpr const char* KeysScanPrefix = "@+";

// COMMAND.COM or CMD.EXE (by base name, any case) read the DOS dialect; any other
// processor the sh dialect.
Dialect DialectOf(const std::string& processor);
Dialect ActiveDialect();

// The command batch's file name, BatchDir + TempBase (with the session's tag) + ".BAT".
std::string CommandBatchPath();
// A name a menu can have: 1 to 8 characters of the file-name set. A sub-menu
// outside it is refused before its selection runs, so no typed text can reach the
// menu path (and the restart file) but a menu's name.
bool MenuNameUsable(const std::string& name);

// Sets the hooks through which the layers below reach this one (common/hooks.h).
void InstallHooks();

void RunSelection(const std::string& packedSelection);
// The name the next RunSelection has in the system log of a login menu (the
// selection's description); a programmable key or a system menu entry is told
// apart without one.
void NameNextRun(const std::string& label);
// The log line of a run: user, terminal, menu, selection and mode, never what was
// typed. Host text, control characters replaced.
std::string RunLogLine(const std::string& user, const std::string& terminal,
                       const std::string& menu, const std::string& selection, bool shellMode);
// Asks the selection's password (the level's password in force opens it silently)
// and unpacks it; false on Esc. A protected selection's password is the one given.
bool OpenSelection(const std::string& packedSelection, menus::Selection& selection);
// Lets the user edit ParameterLine under the input prompt, which is substituted
// in place first.
void AskParameters(std::string& inputPrompt, bool& cancelled);

// The text a batch command line produces ("" for assignments and empty results).
std::string ProcessBatchLine(const std::string& line);
std::string ProcessBatchLine(const std::string& line, Dialect dialect);
std::string CallPrefix(const std::string& command);
std::string CallPrefix(const std::string& command, Dialect dialect);

// Sh dialect: a typed value as shell data; * ? [ ] stay outside the quotes so that
// patterns still match. An empty value gives nothing, as in DOS.
std::string QuoteTyped(const std::string& value);
// Each blank-separated word quoted, the blanks kept as typed.
std::string QuoteTypedWords(const std::string& line);
// A whole argument in single quotes, nothing left outside.
std::string QuoteArgument(const std::string& value);
// Substitution of a batch line for the sh dialect: Substitute without environment,
// but every value from outside the menu (%0..%9, %#, the directory macros, the
// variables assigned from them) inserted as data for the place it stands (outside
// quotes, inside the author's "..." or '...', inside a ${...} expansion or a
// command substitution) and not scanned again.
std::string SubstituteForShell(const std::string& text);
// A value substituted with the environment for a parameter or the input line (an
// assignment, the initial input): in the sh dialect text from outside is not
// scanned again and the directory macros are host paths.
std::string InputValue(const std::string& text, Dialect dialect);

// The batch commands (lines joined by "■") of the system menu's Run and Exit
// entries. Run: the typed line (%#) as a command, then a wait for a key; in the sh
// dialect `eval` turns the quoted words back into the line as typed. Exit: a
// secondary command processor with a word on how to return.
std::string SystemRunCommands(Dialect dialect);
std::string SystemExitCommands(Dialect dialect);

// The header written before the first produced line (mode bit 2 clear).
std::vector<std::string> HeaderLines(Dialect dialect);
// The lines that bring the program back after an exit-mode run (rows 3..6). In
// the sh dialect they are host text already (the paths byte for byte), and the
// re-invoking line hands the session on.
std::vector<std::string> ReturnLines(Dialect dialect);
// Pending keys as the /K option carries them: "@" + letter for Alt+letter, "@@"
// for "@"; in the sh dialect the other extended keys, blanks and control
// characters in the notation above. The DOS dialect writes them raw.
std::string KeysForCommandLine(const std::string& keys, Dialect dialect);
// The whole command batch: header, the produced lines and, in exit mode, the way
// back. In the sh dialect's exit mode the way back is a function, which Ctrl-C
// calls at once, so that it ends the commands but not the way back.
std::string BatchFileBytes(const std::vector<std::string>& header,
                           const std::vector<std::string>& commands, bool exitMode,
                           Dialect dialect);
// The file's bytes: lines joined with the dialect's line end and encoding.
std::string BatchBytes(const std::vector<std::string>& lines, Dialect dialect);

}  // namespace exec
