// mnutool: converts menu files and the keys file between their stored form and a
// readable text form (see menus/menutext.h), and checks either form against what
// the program can load and reach. The usage text below says how.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/text.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "menus/menufile.h"
#include "menus/state.h"
#include "menus/menutext.h"
#include "toolfiles.h"

namespace {

namespace fs = std::filesystem;
using tools::ReadInput;
using tools::WriteOutput;

const char* const UsageText =
    "usage: mnutool to-mnu [--keys] IN.txt OUT.MNU|QUADRANT.KYS\n"
    "       mnutool to-text [--keys] IN.MNU|QUADRANT.KYS OUT.txt\n"
    "       mnutool check [--keys] FILE...\n"
    "       mnutool --help\n"
    "\n"
    "to-mnu   converts the text form of a menu (or of the keys file) to the stored\n"
    "         file; nothing is written when the text is refused.\n"
    "to-text  writes any stored file as text, damaged parts as hex (raw:, tail:).\n"
    "check    reads each FILE (stored when it ends in .MNU or .KYS, else text; a\n"
    "         text that starts with a key: line is the keys file's) and reports\n"
    "         what the program could not use; it writes nothing.\n"
    "\n"
    "A file ending in .KYS (any case) is the keys file; --keys says so for the others\n"
    "(\"-\", a text). \"-\" is standard input or output. An output that is not a\n"
    "regular file (a pipe, a terminal, /dev/stdout, a link to a device) is written in\n"
    "place; a regular file is replaced whole, so a failed run keeps the old one.\n"
    "\n"
    "Refused, with FILE:LINE (FILE: record N for a stored file) and the reason:\n"
    "  - a password longer than 8 characters (the prompt takes 8), a blank one\n"
    "    (leave the line out for none), or one holding a control character, \"\xC2\xBB\"\n"
    "    or \"\xE2\x96\xA0\" (they cannot be typed);\n"
    "  - more than 99 selections (the program reads 99), more than 36 in an alpha\n"
    "    menu (its IDs A-Z and 0-9 reach 36);\n"
    "  - a key given twice (the program keeps the last), a record for no key;\n"
    "  - a sub-menu name longer than 8 characters without % or & markers (the\n"
    "    program opens its first 8);\n"
    "  - a menu file without header (noheader:), bytes after the last record\n"
    "    (tail:), and every error in the text itself.\n"
    "Stored in the one form the program accepts, with a warning:\n"
    "  - a password in lower case, in upper case (what is typed is upper-cased);\n"
    "  - blanks at the end of a password, without them (they cannot be typed).\n"
    "A stored file that needs either is reported as refused by check.\n"
    "\n"
    "Exit status: 0 done, 1 refused or a file that could not be read or written,\n"
    "2 a usage error.\n";

// The usage under the name the tool was called by (installed, it is quadrant-mnu).
std::string ProgramName = "mnutool";

// The trailing blank in the searched text limits the match to the name used as a command word.
// After each replacement the search resumes behind the inserted name. Without that step the
// default name "mnutool", replaced by itself, would be found again at the same place and the loop
// would never end.
std::string UsageTextFor() {
  std::string text = UsageText;
  const std::string built = "mnutool ";
  for (size_t at = text.find(built); at != std::string::npos; at = text.find(built, at)) {
    text.replace(at, built.size(), ProgramName + " ");
    at += ProgramName.size() + 1;
  }
  return text;
}

// Returns the exit status for a usage error, so that main can end with "return Usage()".
int Usage() {
  std::fputs(UsageTextFor().c_str(), stderr);
  return 2;
}

// ext must be four characters in upper case, since the last four bytes of the path are upper-cased
// before the comparison: "main.mnu" gives ".MNU". A shorter path such as "-" never matches.
bool EndsWith(const std::string& path, const char* ext) {
  return path.size() >= 4 && common::UCase(path.substr(path.size() - 4)) == ext;
}

// Only the name decides, not the content. Standard input, "-", is therefore taken as text by
// check.
bool IsStored(const std::string& path) { return EndsWith(path, ".MNU") || EndsWith(path, ".KYS"); }

// A text whose first line that is not blank or a comment is a key block.
bool IsKeysText(const std::string& text) {
  // The first line that is neither empty nor a "#" comment decides. "# keys", an empty line and
  // then "key: F1" give true. A line of blanks is not empty here, so it decides too, and gives
  // false.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline ends at the end of the text; start then moves past the size
    // and the loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Without this, an empty line of a CR LF file would hold "\r", count as content and end the
    // search with false.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') return line.rfind("key:", 0) == 0;
    start = end + 1;
  }
  return false;
}

// Prints the notices; true when none refuses.
bool Report(const std::string& path, bool stored, const std::vector<menus::TextNotice>& notices) {
  // The loop does not stop at the first refusal, so the user sees the whole list of notices in one
  // run.
  bool ok = true;
  for (const auto& n : notices) {
    // A stored file is used as it is: what to-mnu would store instead is missing there.
    bool refused = !n.stored || stored;
    ok = ok && !refused;
    std::string place = stored ? path + ": record " + std::to_string(n.record)
                               : path + ":" + std::to_string(n.line);
    std::string line = place + ": " + (refused ? "" : "warning: ") + n.reason;
    // The remedy tells what is stored instead, which is true only of a warning; a refused item is
    // printed with its reason alone.
    if (!refused && !n.remedy.empty()) line += "; " + n.remedy;
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  return ok;
}

// check: one file, text or stored.
bool CheckFile(const std::string& path, bool keysOption) {
  // Both forms end in the same checker: a stored file is first turned into text, and a text goes
  // in as it is. The result is true only if the file could be read, CheckMenuText accepted it and
  // no notice refuses it.
  std::string input;
  if (!ReadInput(path, input)) {
    std::fprintf(stderr, "mnutool: cannot read %s\n", path.c_str());
    return false;
  }
  const bool stored = IsStored(path);
  // The content is consulted only for a text. A stored file counts as the keys file by its name or
  // by --keys.
  const bool keys = keysOption || EndsWith(path, ".KYS") || (!stored && IsKeysText(input));
  // The limit is tested before the conversion, so an oversized file is never turned into text.
  if (stored && static_cast<int64_t>(input.size()) > menus::MaxMenuFileBytes) {
    std::fprintf(stderr, "%s: larger than 16 MiB: the program does not read it\n", path.c_str());
    return false;
  }
  // bytes takes the stored form that CheckMenuText produces; check has no use for it and drops it.
  std::string text = input, bytes;
  if (stored) menus::MenuFileToText(input, keys, text);
  std::vector<menus::TextNotice> notices;
  bool ok = menus::CheckMenuText(text, keys, bytes, notices);
  // Report stands first so that the notices are printed even when ok is already false; the other
  // way round, && would skip it.
  return Report(path, stored, notices) && ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  bool keys = false;
  // This is set before the arguments are looked at, because both --help and a usage error print
  // the name. An empty argv[0] keeps the default.
  if (argc > 0 && argv[0][0]) ProgramName = fs::path(argv[0]).filename().string();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Help is answered while the arguments are still being read, before InitScrambleKeys, so it
    // works even when the keys cannot be set up.
    if (a == "--help" || a == "-h") {
      std::fputs(UsageTextFor().c_str(), stdout);
      return 0;
    }
    // --keys may stand anywhere, even before the command. The size test lets a lone "-" through as
    // a file name, while anything longer that starts with "-" is a usage error.
    if (a == "--keys")
      keys = true;
    else if (a.size() > 1 && a[0] == '-')
      return Usage();
    else
      args.push_back(a);
  }
  if (args.empty()) return Usage();
  const std::string command = args[0];
  std::string error;
  // The keys are set up before a command touches a file, and a failure ends the run with 1,
  // whatever the command.
  if (!dialogs::InitScrambleKeys(error)) {
    std::fprintf(stderr, "mnutool: %s\n", error.c_str());
    return 1;
  }
  if (command == "check") {
    if (args.size() < 2) return Usage();
    bool ok = true;
    // CheckFile stands to the left of && so that each file is checked and reported even after an
    // earlier one has failed.
    for (size_t i = 1; i < args.size(); ++i) ok = CheckFile(args[i], keys) && ok;
    return ok ? 0 : 1;
  }
  // check has returned by now. The two commands left need exactly three words: the command, the
  // input and the output.
  if ((command != "to-mnu" && command != "to-text") || args.size() != 3) return Usage();
  const std::string inPath = args[1], outPath = args[2];
  std::string input, output;
  if (!ReadInput(inPath, input)) {
    std::fprintf(stderr, "mnutool: cannot read %s\n", inPath.c_str());
    return 1;
  }
  if (command == "to-mnu") {
    std::vector<menus::TextNotice> notices;
    // The input is text here, so the name of the output tells whether this is the keys file;
    // to-text below goes by the input's name. IsKeysText is not asked, so a keys text converted to
    // "-" needs --keys.
    bool ok = menus::CheckMenuText(input, keys || EndsWith(outPath, ".KYS"), output, notices);
    // Report is called first, so the reasons appear even when ok is false. Warnings alone let the
    // conversion go on; a refusal returns before WriteOutput, and the old output file stays.
    if (!Report(inPath, false, notices) || !ok) return 1;
  } else {
    menus::MenuFileToText(input, keys || EndsWith(inPath, ".KYS"), output);
  }
  if (!WriteOutput(outPath, output)) {
    std::fprintf(stderr, "mnutool: cannot write %s\n", outPath.c_str());
    return 1;
  }
  return 0;
}
