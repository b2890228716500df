/*
 * Turns a batch line into text for cmd, with inserted values escaped for the place they stand.
 * SubstituteForCmd gathers the author's text and passes it through Substitute in runs, tracking
 * quote and caret state across them. At each parameter or typed variable it hands that state to
 * QuoteForCmd.
 */
#include "exec/cmdquote.h"

#include "common/text.h"
#include "exec/state.h"
#include "exec/substitute.h"
#include "platform/process.h"

namespace exec {

using common::CharAt;
using common::Len;

bool IsCmdProcessor(const std::string& processor) {
  // The colon counts as a separator too, so "C:cmd.exe" yields CMD.EXE.
  size_t start = processor.find_last_of("\\/:");
  std::string base = common::UCase(start == std::string::npos ? processor : processor.substr(start + 1));
  return base == "CMD.EXE" || base == "CMD";
}

bool CmdActive() { return IsCmdProcessor(platform::CommandProcessor()); }

bool CmdSpecial(char c) {
  switch (c) {
    case '^': case '&': case '|': case '<': case '>': case '(': case ')': case '"':
    case '%': case '!': case ',': case ';': case '=':
      return true;
    default: return false;
  }
}

// For example, 5%&" becomes 5%%^&^" outside quotes and 5%%&"^"" inside them.
std::string QuoteForCmd(const std::string& value, bool insideQuotes) {
  std::string out;
  for (char c : value) {
    if (c == '%') {
      out += "%%";
    } else if (insideQuotes) {
      out += c == '"' ? std::string("\"^\"\"") : std::string(1, c);
    } else {
      if (c != '!' && c != ',' && c != ';' && c != '=' && CmdSpecial(c)) out += '^';
      out += c;
    }
  }
  return out;
}

std::string SubstituteForCmd(const std::string& text) {
  // Where cmd stands at the end of the author's text so far: inside "..." or not;
  // a caret outside quotes takes the next character as it is.
  bool quoted = false, caret = false;
  std::string out, author;
  auto flush = [&] {
    std::string done = Substitute(author, false);
    // The scan reads the substituted text, since that is what cmd will see. Inserted values need
    // no scan: their escaped quotes leave the quote state unchanged.
    for (char c : done) {
      if (caret)
        caret = false;
      else if (c == '"')
        quoted = !quoted;
      else if (c == '^' && !quoted)
        caret = true;
    }
    out += done;
    author.clear();
  };
  const int n = Len(text);
  int i = 1;
  while (i <= n) {
    unsigned char c = CharAt(text, i);
    unsigned char next = CharAt(text, i + 1);
    const bool digit = next >= '0' && next <= '9';
    const bool parameter = c == '%' && (digit || next == '#');
    // An untyped variable stays in the author's text, so Substitute handles it.
    const bool typedVariable = c == '&' && digit && VariableTyped[next - '0'];
    if (parameter || typedVariable) {
      // Flushing first brings quoted and caret up to this position.
      flush();
      const std::string& value = typedVariable ? Variables[next - '0']
                                 : next == '#' ? ParameterLine
                                               : Parameters[next - '0'];
      // An author's caret right before the value would take its first character.
      if (caret) {
        // A pending caret is the last character of out, so this removes exactly that one.
        out.pop_back();
        caret = false;
      }
      out += QuoteForCmd(value, quoted);
      i += 2;
      continue;
    }
    author += static_cast<char>(c);
    ++i;
  }
  flush();
  return out;
}

}  // namespace exec
