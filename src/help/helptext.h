// The readable source of the help file and its conversion both ways.
//
// The source is UTF-8 text. A line "== N Title" starts topic N (1..22, in order);
// the lines below it are the topic's rows 1, 2, ... as they stand in the text
// window: leading blanks place the text, an empty line is an empty row (the empty
// lines that end a topic only part it from the next). Text in
// braces, {like this}, is drawn in the highlight colour; "\{" and "\}" stand for a
// brace itself and "\\" for a backslash before a brace or a backslash (any other
// backslash is itself: C:\MENUS); a row starting "\== " is a row, not a topic.
//
// Refused, with FILE:LINE and the reason: a topic out of order or missing (there
// are 22), a title that is empty or wider than the topic list (20), more than 22
// rows or a row wider than 54 columns, more than 650 line records in all, a
// character code page 437 lacks (or a control character, or bytes that are not
// UTF-8), an open or empty brace, a blank at the end of a line, text before the
// first topic.
#pragma once
#include <string>
#include <vector>

namespace help {

// The help file's bytes from the source; false (and the reasons, one line each)
// when the source breaks a limit. sourceName names the file in the reasons.
bool CompileHelpText(const std::string& source, const std::string& sourceName,
                     std::string& helpFile, std::vector<std::string>& errors);

// The source form of a help file. A file the viewer could show only in part (it
// ends early, has too many lines, or a record outside the window) is refused with
// the reason; a sound file gives back, for the compiler's own output, exactly the
// source it was compiled from.
bool DecompileHelpFile(const std::string& helpFile, std::string& source, std::string& error);

}  // namespace help
