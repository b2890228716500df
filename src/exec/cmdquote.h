// The DOS dialect as Windows' cmd.exe reads it: what the user types at an input
// prompt reaches cmd as data, never as its syntax (COMMAND.COM's batches stay raw,
// as DOS writes them).
#pragma once
#include <string>

namespace exec {

// True for CMD.EXE (by base name, any case), the processor of the Windows build.
bool IsCmdProcessor(const std::string& processor);
// The active processor is CMD.EXE.
bool CmdActive();

// A character cmd acts on in a command line outside quotes (or "%" anywhere).
bool CmdSpecial(char c);
// A typed value as data for cmd: outside quotes every character cmd acts on gets
// its caret (^& ^| ^< ^> ^( ^) ^^ ^"), inside the author's "..." a quote closes,
// is given as ^" and reopens; "%" is "%%" in both. cmd's delayed expansion (off
// unless asked for) is taken as off: "!" is an ordinary character then.
std::string QuoteForCmd(const std::string& value, bool insideQuotes);
// A batch line for cmd: Substitute without environment, but %0..%9, %# and the
// typed variables inserted as data for the place they stand, not scanned again.
std::string SubstituteForCmd(const std::string& text);

}  // namespace exec
