// helpc: compiles the readable help text into QUADRANT.HLP, and turns a help file
// back into its text (see help/helptext.h for the text form and its limits).
#include <cstdio>
#include <string>
#include <vector>

#include "help/helptext.h"
#include "toolfiles.h"

namespace {

using tools::ReadInput;
using tools::WriteOutput;

const char* const UsageText =
    "usage: helpc compile IN.txt OUT.HLP\n"
    "       helpc decompile IN.HLP OUT.txt\n"
    "\n"
    "compile    writes the help file; nothing is written when the text breaks a limit:\n"
    "           each reason is printed as IN.txt:LINE: reason.\n"
    "decompile  writes the text of a help file; a damaged file is refused.\n"
    "\"-\" is standard input or output.\n"
    "\n"
    "Exit status: 0 done, 1 refused or a file that could not be read or written,\n"
    "2 a usage error.\n";

}  // namespace

// The stages run in a fixed order: check the arguments, read, convert, write. WriteOutput is
// reached only when the conversion returned true, so refused input leaves OUT as it was.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(UsageText, stdout);
    return 0;
  }
  if (args.size() != 3 || (args[0] != "compile" && args[0] != "decompile")) {
    std::fputs(UsageText, stderr);
    return 2;
  }
  // These are references into args, which therefore must not change while they are in use.
  const std::string &in = args[1], &out = args[2];
  std::string input;
  if (!ReadInput(in, input)) {
    std::fprintf(stderr, "helpc: cannot read %s\n", in.c_str());
    return 1;
  }
  std::string output;
  if (args[0] == "compile") {
    std::vector<std::string> errors;
    if (!help::CompileHelpText(input, in, output, errors)) {
      for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
      return 1;
    }
  } else {
    std::string error;
    if (!help::DecompileHelpFile(input, output, error)) {
      std::fprintf(stderr, "%s: %s\n", in.c_str(), error.c_str());
      return 1;
    }
  }
  if (!WriteOutput(out, output)) {
    std::fprintf(stderr, "helpc: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
