// Running a selection: unpacking it, asking for its input, writing the command
// batch and getting it run.
#include "exec/batch.h"

#include <utility>
#include <string_view>

#include "common/cp437.h"
#include "common/hooks.h"
#include "common/keycodes.h"
#include "common/markers.h"
#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/password.h"
#include "dialogs/prompt.h"
#include "dialogs/status.h"
#include "dialogs/state.h"
#include "files/fileutil.h"
#include "exec/cmdquote.h"
#include "exec/restart.h"
#include "exec/sessionfiles.h"
#include "exec/substitute.h"
#include "exec/state.h"
#include "menus/keys.h"
#include "menus/menufile.h"
#include "menus/navigation.h"
#include "menus/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/login.h"
#include "platform/process.h"
#include "platform/video.h"
#include "screen/keyboard.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"

namespace exec {

using common::CharAt;
using common::Left;
using common::Len;
using common::Mid;
using common::UCase;

namespace {

constexpr int InputWidth = 255;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool IsWildcard(char c) { return c == '*' || c == '?' || c == '[' || c == ']'; }

std::string EchoOff() { return settings::DosVersion < "3.30" ? "ECHO OFF" : "@ECHO OFF"; }

void ClearParameters() {
  ParameterLine.clear();
  SplitParameters();
}

void Cancel() {
  ClearParameters();
  menus::SetPasswordInForce("");
  dialogs::SetCancelled(true);
}

// Writes the command batch; a file that may not be written is reported.
bool WriteBatch(const std::string& bytes) {
  const std::string path = CommandBatchPath();
  // Last, after the way back: who holds the session, for a later start's clean-up.
  const std::string owner = ActiveDialect() == Dialect::Sh ? OwnerLine(true) : "";
  // A session's own batch has no reader while the next one is written.
  int status = platform::WritePrivateFile(path, bytes + owner, !SessionTag.empty());
  if (status == 0) return true;
  dialogs::ShowMessage(FileRefusedMessage,
                       "Could not write file " + files::FailureText(path, status));
  return false;
}

// After a child ran on the plain screen: the frame, the status line and the menu
// come back.
void RedrawAfterShell() {
  DirCache.clear();
  DriveCache.clear();
  platform::SetBorderColour(0);
  platform::ClearScreen(7);
  screen::RedrawWindowBox(screen::AllSides, settings::Colours[settings::UserWindow],
                          screen::DoubleBorder, screen::ClearInside);
  dialogs::ForceStatusRedraw();
  dialogs::UpdateStatusLine();
}

void ReportCannotStart(const std::string& reason) {
  dialogs::ShowMessage(CannotStartMessage,
                       "Quadrant cannot start " + platform::CommandProcessor() + ": " + reason);
}

void RunInShell(Dialect dialect, bool clearScreen) {
  const bool dos = dialect == Dialect::Dos;
  platform::Present();
  platform::SuspendConsole();
  if (clearScreen) platform::ClearPlainScreen();
  std::string error;
  int status;
  if (settings::DosVersion < "3.00") {
    std::string drive = files::CurrentDrive();
    std::string remembered = drive + ":" + files::CurrentDirectory(drive) + "\\";
    if (settings::BatchDir != remembered && !files::OnPath(settings::BatchDir))
      files::ChangeDirectory(settings::BatchDir);
    else
      remembered.clear();
    status = platform::RunCommandProcessor(SessionBase() + ".BAT", dos, error);
    if (!remembered.empty()) files::ChangeDirectory(remembered);
  } else {
    status = platform::RunCommandProcessor(CommandBatchPath(), dos, error);
  }
  platform::ResumeConsole();
  RedrawAfterShell();
  if (status < 0) ReportCannotStart(error);
}

}  // namespace

Dialect DialectOf(const std::string& processor) {
  int start = 0;
  for (int i = 1; i <= Len(processor); ++i)
    if (CharAt(processor, i) == '/' || CharAt(processor, i) == '\\') start = i;
  std::string base = UCase(Mid(processor, start + 1));
  return base == "COMMAND.COM" || base == "CMD.EXE" ? Dialect::Dos : Dialect::Sh;
}

Dialect ActiveDialect() { return DialectOf(platform::CommandProcessor()); }

std::string CommandBatchPath() { return settings::BatchDir + SessionBase() + ".BAT"; }

bool MenuNameUsable(const std::string& name) {
  if (name.empty() || Len(name) > menus::SubMenuNameLength) return false;
  for (char c : name)
    if (!common::IsFileNameChar(c)) return false;
  return true;
}

// ---- the shell dialect's quoting ----

std::string QuoteArgument(const std::string& value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string QuoteTyped(const std::string& value) {
  std::string out, run;
  auto flush = [&] {
    if (!run.empty()) out += QuoteArgument(run);
    run.clear();
  };
  for (char c : value) {
    if (IsWildcard(c)) {
      flush();
      out += c;
    } else {
      run += c;
    }
  }
  flush();
  return out;
}

std::string QuoteTypedWords(const std::string& line) {
  std::string out, word;
  for (char c : line) {
    if (c == ' ') {
      out += QuoteTyped(word);
      word.clear();
      out += c;
    } else {
      word += c;
    }
  }
  return out + QuoteTyped(word);
}

namespace {

// Where the shell stands at the end of the text written so far: outside quotes,
// inside the author's "..." or '...', inside a command substitution ($(...) or
// `...`) or an arithmetic expansion ($((...))), or inside a parameter expansion
// (${...}), each a place of its own, as deep as the author nests them.
struct ShellContext {
  enum Kind { Plain, Double, Single, Command, Backquote, Arithmetic, Brace };
  struct Level {
    Kind kind;
    int parens = 0;         // open "(" inside a $(...) or $((...))
    bool inDouble = false;  // Brace, Single in a Brace: the expansion stands in "..."
    bool named = false;     // Brace: past its name, in the word after the operator
    bool pattern = false;   // Brace: the word is a pattern (# % /)
    int nameLength = 0;     // Brace: characters of the name so far
    size_t dollarAt = 0;    // Brace: where its "$" stands in the text written
  };
  std::vector<Level> levels{{Plain}};
  bool escaped = false;  // a backslash waits for its character
  bool dollar = false;   // the last character is a "$" that would expand what follows
  bool opened = false;   // the last character opened a $( (a second "(" makes $(( )
  bool closing = false;  // a $((...)) saw its first closing ")"

  Kind Top() const { return levels.back().kind; }
  bool InDouble() const {
    return Top() == Double || (Top() == Brace && levels.back().inDouble);
  }
  // In the word of a ${...} (in "..." there or not), below any substitution.
  bool InBrace() const {
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
      if (level->kind == Brace) return true;
      if (level->kind != Double && level->kind != Single) return false;
    }
    return false;
  }
  int Backquotes() const {
    int n = 0;
    for (const auto& level : levels) n += level.kind == Backquote;
    return n;
  }

  static bool NameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  }

  // Appends the author's text to out, following where the shell stands.
  void Feed(const std::string& text, std::string& out) {
    for (char c : text) {
      const bool wasEscaped = escaped, afterDollar = dollar, afterOpen = opened;
      const bool wasClosing = closing;
      opened = closing = false;
      const Kind top = Top();
      Level& level = levels.back();
      if (escaped) {
        escaped = false;
      } else if (top == Single) {
        if (c == '\'') levels.pop_back();
      } else if (top == Brace && !level.named && (level.nameLength > 0 || c != '#') &&
                 !(level.nameLength == 0 && std::string_view("!@*?$-").find(c) !=
                                                std::string_view::npos) &&
                 !NameChar(c) && c != '}') {
        // The operator after the name: the word follows.
        level.named = true;
        level.pattern = c == '#' || c == '%' || c == '/';
      } else if (top == Brace && !level.named && c != '}') {
        ++level.nameLength;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '`') {
        if (top == Backquote)
          levels.pop_back();
        else
          levels.push_back({Backquote});
      } else if (c == '(' && afterDollar) {
        levels.push_back({Command});
        opened = true;
      } else if (c == '(' && afterOpen && top == Command) {
        level.kind = Arithmetic;
      } else if (c == '{' && afterDollar) {
        Level brace{Brace};
        brace.inDouble = InDouble();
        brace.dollarAt = out.size() - 1;
        levels.push_back(brace);
      } else if (top == Brace && c == '}') {
        levels.pop_back();
      } else if (top == Double) {
        if (c == '"') levels.pop_back();
      } else if (c == '\'' && !(top == Brace && level.inDouble && !level.pattern)) {
        // In "${X:-...}" a single quote is a character; in a pattern it quotes.
        Level single{Single};
        single.inDouble = top == Brace && level.inDouble;
        levels.push_back(single);
      } else if (c == '"') {
        levels.push_back({Double});
      } else if ((top == Command || top == Arithmetic) && c == '(') {
        ++level.parens;
      } else if (top == Command && c == ')') {
        if (level.parens > 0)
          --level.parens;
        else
          levels.pop_back();
      } else if (top == Arithmetic && c == ')') {
        if (level.parens > 0)
          --level.parens;
        else if (wasClosing)
          levels.pop_back();
        else
          closing = true;
      }
      out += c;
      dollar = c == '$' && !wasEscaped && Top() != Single;
    }
  }
};

// Text that the shell reads once more for each backquote around it: each reading
// takes one backslash off its backslashes, backquotes and dollars.
std::string ThroughBackquotes(std::string text, int backquotes) {
  for (int k = 0; k < backquotes; ++k) {
    std::string escaped;
    for (char c : text) {
      if (c == '\\' || c == '`' || c == '$') escaped += '\\';
      escaped += c;
    }
    text = escaped;
  }
  return text;
}

// The backslashes that make the "$" at `at` a plain dollar sign.
void QuoteDollarAt(std::string& out, size_t at, int backquotes) {
  const std::string escaped = ThroughBackquotes("\\$", backquotes);
  out.insert(at, escaped.substr(0, escaped.size() - 1));
}

std::string DoubleQuoted(const std::string& value) {
  std::string quoted;
  for (char c : value) {
    if (c == '$' || c == '`' || c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted;
}

// A command substitution that prints the bytes, each as an octal escape of printf
// (its backslash doubled for the unquoted word it stands in), quoting nothing.
std::string Printed(const std::string& bytes) {
  std::string printed = "$(printf ";
  for (unsigned char code : bytes) {
    printed += "\\\\";
    printed += static_cast<char>('0' + (code >> 6));
    printed += static_cast<char>('0' + ((code >> 3) & 7));
    printed += static_cast<char>('0' + (code & 7));
  }
  return printed + ")";
}

// Double-quoted text inside the word of a ${...}. Shells do not agree there: bash
// pairs a "'" with the next one even inside "..." (the author's later '...' would
// lose its quotes), reads the text twice with other quoting rules, takes a "{" for
// the start of a brace expansion and "<(" or ">(" for a process substitution. So
// the value's text holds none of the characters that quote, expand, group or
// redirect: each of them comes from printf.
std::string BraceQuoted(const std::string& value) {
  static const std::string special = "'\"\\$`{}<>";
  std::string quoted;
  for (char c : value)
    quoted += special.find(c) == std::string::npos ? std::string(1, c) : Printed(std::string(1, c));
  return quoted;
}

bool IsInteger(const std::string& value) {
  size_t i = !value.empty() && (value[0] == '-' || value[0] == '+') ? 1 : 0;
  if (i == value.size()) return false;
  for (; i < value.size(); ++i)
    if (!IsDigit(static_cast<unsigned char>(value[i]))) return false;
  return true;
}

// What arithmetic gets for a value that is not a number: an error of every shell,
// never an expression of the value (a shell expands $(...) inside it even in
// quotes, and evaluates names and subscripts).
constexpr const char* NotANumber = "'not a number'";

// A CP437 value from outside quoted for where the shell stands.
std::string QuotedFor(const ShellContext& context, const std::string& value, Origin origin) {
  switch (context.Top()) {
    case ShellContext::Double:
      return context.InBrace() ? BraceQuoted(value) : DoubleQuoted(value);
    case ShellContext::Single: {
      // In "${X#'...'}" a backslash does not quote the quote for every shell: the
      // value goes in double quotes between the author's single ones.
      if (context.levels.back().inDouble) return "'\"" + BraceQuoted(value) + "\"'";
      std::string quoted;
      for (char c : value) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
      return quoted;
    }
    case ShellContext::Arithmetic:
      return IsInteger(value) ? value : NotANumber;
    default:
      if (context.Top() == ShellContext::Brace && context.levels.back().inDouble)
        return "\"" + BraceQuoted(value) + "\"";  // "}" is no end inside quotes
      if (origin == Origin::Literal) return value.empty() ? "" : QuoteArgument(value);
      return origin == Origin::TypedLine ? QuoteTypedWords(value) : QuoteTyped(value);
  }
}

// Host bytes that CP437 does not carry back unchanged, from printf, where the shell
// stands.
std::string PrintedFor(const ShellContext& context, const std::string& bytes) {
  const std::string printed = Printed(bytes);
  switch (context.Top()) {
    case ShellContext::Double:
      return printed;
    case ShellContext::Single:
      return "'\"" + printed + "\"'";
    default:
      if (context.Top() == ShellContext::Brace && context.levels.back().inDouble) return printed;
      return "\"" + printed + "\"";
  }
}

// Host bytes, byte for byte: what CP437 carries back unchanged as CP437 text, the
// rest from printf.
std::string HostQuotedFor(const ShellContext& context, const std::string& bytes) {
  if (context.Top() == ShellContext::Arithmetic) return NotANumber;
  std::string quoted, text, raw;
  auto flushText = [&] {
    if (!text.empty()) quoted += QuotedFor(context, text, Origin::Literal);
    text.clear();
  };
  auto flushRaw = [&] {
    if (!raw.empty()) quoted += PrintedFor(context, raw);
    raw.clear();
  };
  size_t i = 0;
  while (i < bytes.size()) {
    char32_t cp = 0;
    int n = common::Utf8SequenceLength(reinterpret_cast<const unsigned char*>(bytes.data()) + i,
                                       bytes.size() - i, &cp);
    const std::string sequence = bytes.substr(i, n > 0 ? static_cast<size_t>(n) : 1);
    bool lossless = true;
    const std::string cp437 = common::Utf8ToCp437(sequence, &lossless);
    if (n > 0 && lossless && common::Cp437ToUtf8(cp437) == sequence) {
      flushRaw();
      text += cp437;
    } else {
      flushText();
      raw += sequence;
    }
    i += sequence.size();
  }
  flushText();
  flushRaw();
  return quoted;
}

// A value from outside as data where the shell stands.
void InsertOutside(std::string& out, ShellContext& context, const Piece& piece) {
  const int backquotes = context.Backquotes();
  // An author's backslash before a parameter would take the first quote of the
  // value as a character: the value is data anyway, so the backslash goes.
  if (context.escaped) {
    out.pop_back();
    context.escaped = false;
  }
  // An author's "$" right before a value would make the value a name or an
  // expansion ("$%0" with "(cmd)" runs cmd): it stays a plain dollar sign.
  if (context.dollar) {
    QuoteDollarAt(out, out.size() - 1, backquotes);
    context.dollar = false;
  }
  // So does the "${" of an expansion whose name the value would make: what
  // follows is plain text.
  if (context.Top() == ShellContext::Brace && !context.levels.back().named) {
    QuoteDollarAt(out, context.levels.back().dollarAt, backquotes);
    context.levels.pop_back();
  }
  context.opened = context.closing = false;
  const std::string quoted = piece.origin == Origin::Host
                                 ? HostQuotedFor(context, piece.text)
                                 : QuotedFor(context, piece.text, piece.origin);
  out += ThroughBackquotes(quoted, backquotes);
}

}  // namespace

std::string SubstituteForShell(const std::string& text) {
  // The author's text (with the author's variables and macros) is shell text; the
  // values from outside are final and quoted for the place the author put them.
  std::string out;
  ShellContext context;
  for (const auto& piece : SubstitutePieces(text, false)) {
    if (piece.origin == Origin::Author)
      context.Feed(piece.text, out);
    else
      InsertOutside(out, context, piece);
  }
  return out;
}

// ---- batch lines ----

std::string CallPrefix(const std::string& command) { return CallPrefix(command, ActiveDialect()); }

std::string CallPrefix(const std::string& command, Dialect dialect) {
  if (dialect == Dialect::Sh) return command;  // every command returns
  if (settings::DosVersion < "3.30") return "COMMAND /C " + command;
  return "CALL " + command;
}

std::string ProcessBatchLine(const std::string& line) {
  return ProcessBatchLine(line, ActiveDialect());
}

std::string InputValue(const std::string& text, Dialect dialect) {
  if (dialect == Dialect::Sh) return JoinPieces(SubstitutePieces(text, true));
  return Substitute(text, true);
}

std::string ProcessBatchLine(const std::string& line, Dialect dialect) {
  const std::string t = common::LTrim(line);
  const std::string head = Left(t, 3);
  const unsigned char second = CharAt(t, 2);
  const bool assigns = Len(head) == 3 && head[2] == '=';
  if (assigns && head[0] == '%' && IsDigit(second)) {
    Parameters[second - '0'] = InputValue(Mid(t, 4), dialect);
    return {};
  }
  if (assigns && head[0] == '&' && IsDigit(second)) {
    const int d = second - '0';
    if (dialect == Dialect::Sh) {
      const std::vector<Piece> pieces = SubstitutePieces(Mid(t, 4), true);
      const Origin origin = AssignedOrigin(pieces);
      Variables[d] = JoinPieces(pieces);
      VariableTyped[d] = origin != Origin::Author;
      VariableLiteral[d] = origin == Origin::Literal;
    } else {
      bool typed = false;
      Variables[d] = Substitute(Mid(t, 4), true, typed);
      VariableTyped[d] = typed;
      VariableLiteral[d] = false;
    }
    return {};
  }
  if (head == "%#=") {
    ParameterLine = InputValue(Mid(t, 4), dialect);
    SplitParameters();
    return {};
  }
  std::string s = common::LTrim(dialect == Dialect::Sh ? SubstituteForShell(t)
                                : CmdActive()           ? SubstituteForCmd(t)
                                                        : Substitute(t, false));
  // "~/" and a lone "~" are the shell's home directory, not the call marker.
  const bool home = dialect == Dialect::Sh && (s == "~" || Left(s, 2) == "~/");
  if (Left(s, 1) == "~" && !home) return CallPrefix(Mid(s, 2), dialect);
  int blank = common::InStr(s, " ");
  std::string first = blank ? Left(s, blank - 1) : s;
  if (Len(first) > 4 && UCase(common::Right(first, 4)) == ".BAT") return CallPrefix(s, dialect);
  return s;
}

// ---- the system menu's own runs ----

namespace {
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += common::LineMark;
    text += lines[i];
  }
  return text;
}
}  // namespace

std::string SystemRunCommands(Dialect dialect) {
  if (dialect == Dialect::Sh)
    return JoinLines(
        {"eval %#", "printf '\\nPress Enter to return to Quadrant... '", "read -r reply"});
  // cmd gets the typed line as data: a second cmd reads it as the command it is.
  if (CmdActive()) return JoinLines({"CMD /C %#", "PAUSE"});
  return JoinLines({"~%#", "PAUSE"});
}

std::string SystemExitCommands(Dialect dialect) {
  if (dialect == Dialect::Sh)
    return JoinLines(
        {"echo \"Type 'exit' when you want to return to Quadrant\"", "\"${SHELL:-/bin/sh}\""});
  return JoinLines({"%0=%PROMPT%", "SET PROMPT=[Quadrant]%0",
                    "ECHO Type 'exit' when you want to return to Quadrant",
                    CmdActive() ? "CMD" : "COMMAND", "SET PROMPT=%0"});
}

// ---- the file ----

std::vector<std::string> HeaderLines(Dialect dialect) {
  if (dialect == Dialect::Sh) return {"#!/bin/sh"};
  if (settings::DosVersion < "3.30") return {"ECHO OFF", "CLS"};
  return {"@ECHO OFF"};
}

std::string KeysForCommandLine(const std::string& keys, Dialect dialect) {
  // cmd would act on some characters of a command line: they travel in the
  // notation too, and so do extended keys (a NUL ends cmd's line).
  const bool cmd = dialect == Dialect::Dos && CmdActive();
  const bool sh = dialect == Dialect::Sh || cmd;
  auto hex = [](unsigned char c) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string{digits[c >> 4], digits[c & 15]};
  };
  std::string out;
  for (int i = 1; i <= Len(keys); ++i) {
    unsigned char c = CharAt(keys, i);
    if (c == 0) {
      if (i == Len(keys)) break;  // a lone NUL at the end is no key
      unsigned char scan = CharAt(keys, i + 1);
      ++i;
      int letter = 0;
      for (int k = 0; k < 26; ++k)
        if (common::LetterScanCodes[k] == scan) letter = k + 1;
      if (letter)
        out += std::string("@") + static_cast<char>('A' + letter - 1);
      else if (sh)
        out += KeysScanPrefix + hex(scan);
      else
        out += std::string(1, '\0') + static_cast<char>(scan);
      continue;
    }
    if (c == '@')
      out += "@@";
    else if (sh && (c <= ' ' || c == 0x7F || c == 0xFF || (cmd && CmdSpecial(c))))
      out += KeysCharPrefix + hex(c);  // would split the word or not travel
    else
      out += static_cast<char>(c);
  }
  return out;
}

std::vector<std::string> ReturnLines(Dialect dialect) {
  std::vector<std::string> lines;
  const std::string& exeDir = settings::ExeDir;
  const std::string keys = "/K" + KeysForCommandLine(screen::PendingKeys, dialect);
  const std::string marker(1, common::RestartMark);
  if (dialect == Dialect::Sh) {
    // Host text: the paths go byte for byte, whatever CP437 can show of them.
    lines.push_back("set +v +x");
    if (!SessionDir.empty()) {
      // The next start stands where this one did, and so does its session.
      lines.push_back("cd " + QuoteArgument(SessionDir));
    } else if (!files::OnPath(exeDir)) {
      std::string dir = exeDir;
      if (Len(dir) > 3 && dir.back() == '\\') dir.pop_back();
      std::string host;
      if (platform::HostPath(dir, host) == 0) lines.push_back("cd " + QuoteArgument(host));
    }
    const std::string program = platform::ProgramHostFile();
    const std::string caller = !program.empty() && settings::CallerBatch == common::Utf8ToCp437(program)
                                   ? program
                                   : common::Cp437ToUtf8(settings::CallerBatch);
    const std::string session =
        SessionTag.empty() ? "" : std::string(SessionVariable) + "=" + SessionValue() + " ";
    // A login menu stays one after the run: the new start is no login shell.
    lines.push_back(session + "exec " + QuoteArgument(caller) + " " +
                    (LoginMode ? "--login " : "") + QuoteArgument(common::Cp437ToUtf8(keys)) + " " +
                    QuoteArgument(common::Cp437ToUtf8(marker)));
    return lines;
  }
  lines.push_back(EchoOff());
  if (!files::OnPath(exeDir)) {
    lines.push_back(Left(exeDir, 2));
    std::string dir = Mid(exeDir, 3);
    if (Len(dir) > 1 && dir.back() == '\\') dir.pop_back();
    if (dir.empty() || dir[0] != '\\') dir = "\\" + dir;
    lines.push_back("CD " + dir);
  }
  lines.push_back(settings::CallerBatch + " " + keys + " " + marker);
  return lines;
}

// The sh dialect's way back after an exit-mode run, as a function the batch calls
// at its end, on Ctrl-C and on any other end of the shell.
const std::string ReturnFunction = "quadrant_return";
// The end of a shell-mode run: a failure's message stays until Enter.
const std::string DoneFunction = "quadrant_done";

std::string BatchFileBytes(const std::vector<std::string>& header,
                           const std::vector<std::string>& commands, bool exitMode,
                           Dialect dialect) {
  std::vector<std::string> lines = header;
  if (dialect == Dialect::Dos) {
    lines.insert(lines.end(), commands.begin(), commands.end());
    if (exitMode) {
      std::vector<std::string> back = ReturnLines(dialect);
      lines.insert(lines.end(), back.begin(), back.end());
    }
    return BatchBytes(lines, dialect);
  }
  // Exit mode: the shell stands in for the program until the last line. Ctrl-C or
  // Ctrl-\ ends the running command and takes the way back at once, skipping the
  // rest; Ctrl-Z may not stop it, since nothing would continue it. Whatever ends
  // the shell early (exit, a syntax error, an aborted command) runs the EXIT trap,
  // and so the way back too.
  std::string bytes = BatchBytes(lines, dialect);
  if (exitMode) {
    bytes += ReturnFunction + "() {\ntrap - EXIT INT QUIT\n";
    for (const auto& line : ReturnLines(dialect)) bytes += line + "\n";
    bytes += "}\ntrap '' TSTP\ntrap " + ReturnFunction + " EXIT INT QUIT\n";
  } else {
    // Ctrl-C (130) was the user's own doing; any other failure is worth a look.
    bytes += DoneFunction +
             "() {\ntrap - EXIT\n"
             "if [ \"$1\" -ne 0 ] && [ \"$1\" -ne 130 ]; then\n"
             "printf '\\n%s ' 'Press Enter to return to Quadrant'\n"
             "read -r quadrant_reply\n"
             "fi\n}\n"
             "trap '" + DoneFunction + " $?' EXIT\n";
  }
  // The session's own directory; commands never run anywhere else.
  if (!SessionDir.empty()) bytes += "cd " + QuoteArgument(SessionDir) + " || exit\n";
  // A login menu's batch is one block, parsed whole before any of it runs: the
  // user's own editor may rewrite the file the shell would go on reading.
  if (LoginMode) bytes += "{\n";
  bytes += BatchBytes(commands, dialect);
  if (exitMode) bytes += ReturnFunction + "\n";
  if (LoginMode) bytes += "exit\n}\n";
  return bytes;
}

std::string BatchBytes(const std::vector<std::string>& lines, Dialect dialect) {
  std::string bytes;
  for (const auto& line : lines) {
    if (dialect == Dialect::Sh)
      bytes += common::Cp437ToUtf8(line) + "\n";
    else
      bytes += platform::DosBatchText(line) + "\r\n";
  }
  return bytes;
}

// ---- the selection ----

bool OpenSelection(const std::string& packedSelection, menus::Selection& selection) {
  // The level's password, replaced by the selection's own once that is entered.
  std::string candidate = menus::Path.Password(menus::Path.Depth());
  std::string plain = packedSelection;
  bool aborted = false;
  dialogs::PasswordPrompt("Enter password for selection", plain, candidate, 0, aborted);
  menus::SetPasswordInForce(candidate);
  if (aborted) return false;
  selection = menus::Unpack(plain);
  if (dialogs::IsProtected(packedSelection)) selection.password = candidate;
  return true;
}

void AskParameters(std::string& inputPrompt, bool& cancelled) {
  cancelled = false;
  inputPrompt = Substitute(inputPrompt, true);
  if (!inputPrompt.empty())
    dialogs::PromptField(ParameterLine, inputPrompt, 0, InputWidth, cancelled);
  if (!cancelled) SplitParameters();
}

void NameNextRun(const std::string& label) { RunLabel = label; }

std::string RunLogLine(const std::string& user, const std::string& terminal,
                       const std::string& menu, const std::string& selection, bool shellMode) {
  auto clean = [](const std::string& text) {
    std::string out;
    for (unsigned char c : text) out += c < 0x20 || c == 0x7F || c == '"' ? '?' : static_cast<char>(c);
    return out;
  };
  return "user=" + clean(user) + " tty=" + clean(terminal) + " menu=" + clean(menu) +
         " selection=\"" + clean(selection) + "\" mode=" + (shellMode ? "shell" : "exit");
}

namespace {

// What a run is called in the log: the name its caller gave, else the programmable
// key whose action it is, else the system menu entry (Run asks for its command).
std::string RunName(const std::string& packed, const std::string& label,
                    const std::string& inputPrompt) {
  if (!label.empty()) return label;
  for (int k = 1; k <= 26; ++k)
    if (!menus::Path.Keys().commands[k].empty() && menus::Path.Keys().commands[k] == packed)
      return common::Trim(menus::Path.Keys().descriptions[k]);  // "Alt-D" and the label
  return inputPrompt.empty() ? "system menu Exit" : "system menu Run";
}

void LogRun(const std::string& packed, const std::string& label, const menus::Selection& run) {
  const std::string menu =
      menus::Path.KeysShown() ? "(keys list)" : menus::Path.CurrentName();
  platform::LogLine(RunLogLine(platform::LoginUserName(), platform::TerminalName(),
                               common::Cp437ToUtf8(menu),
                               common::Cp437ToUtf8(RunName(packed, label, run.inputPrompt)),
                               run.mode & ModeShell));
}

}  // namespace

void RunSelection(const std::string& packedSelection) {
  const std::string label = std::exchange(RunLabel, std::string());
  dialogs::SetCancelled(false);
  BatchToRun.clear();
  menus::Selection run;
  if (!OpenSelection(packedSelection, run)) return Cancel();
  const Dialect dialect = ActiveDialect();
  ParameterLine = InputValue(run.initialInput, dialect);
  SplitParameters();
  bool cancelled = false;
  AskParameters(run.inputPrompt, cancelled);
  if (cancelled) return Cancel();

  const int mode = run.mode;
  std::vector<std::string> header, lines;
  bool produced = false;
  const std::string& commands = run.commands;
  size_t start = 0;
  while (!commands.empty() && start <= commands.size()) {
    size_t end = commands.find(common::LineMark, start);
    if (end == std::string::npos) end = commands.size();
    std::string text = ProcessBatchLine(commands.substr(start, end - start), dialect);
    if (!text.empty()) {
      if (!produced && !(mode & ModeNoHeader)) header = HeaderLines(dialect);
      produced = true;
      lines.push_back(text);
    }
    start = end + 1;
  }

  const std::string sub = Left(Substitute(run.subMenu, true), menus::SubMenuNameLength);
  if (!sub.empty() && !MenuNameUsable(sub)) {
    // No menu has that name: nothing runs, and the menu path stays as it is.
    dialogs::ShowMessage(InvalidMenuMessage, "Menu " + sub + " is invalid");
    return Cancel();
  }

  if (produced) {
    // Said at the run, with the menu still there, rather than after leaving it.
    std::string reason;
    if (!platform::CanRunCommandProcessor(reason)) {
      ReportCannotStart(reason);
      return Cancel();
    }
    if (LoginMode) LogRun(packedSelection, label, run);
  }

  if (produced && !(mode & ModeShell)) {
    // The message comes before the pending keys are written: the key that dismisses
    // it is used up and must not run again after the re-entry.
    const bool push = !sub.empty() && menus::Path.Depth() < menus::MaxLevels;
    if (!sub.empty() && !push)
      dialogs::ShowMessage(201, "Maximum number of menus reached, ignoring " + sub);
    screen::QueueKeys(platform::TakeBufferedKeys());
    if (!WriteBatch(BatchFileBytes(header, lines, true, dialect))) return Cancel();
    if (push) menus::Path.Push(sub, 1, menus::Path.PasswordInForce());
    BatchToRun = CommandBatchPath();
    ExitProgram("", {.writeRestart = true, .clearScreen = !(mode & ModeKeepScreen)});
  }

  if (produced) {
    if (!WriteBatch(BatchFileBytes(header, lines, false, dialect))) return Cancel();
    if (!(mode & ModeKeepScreen)) platform::ClearScreen(7);
    RunInShell(dialect, !(mode & ModeKeepScreen));
  }

  ClearParameters();
  if (!sub.empty())
    menus::ShowMenu(sub);
  else if (menus::Path.KeysShown())
    menus::ShowKeysList(0);
  else
    menus::DrawMenu();
  menus::SetPasswordInForce("");
}

void InstallHooks() {
  common::SubstituteHook = [](const std::string& text, bool withEnvironment) {
    return Substitute(text, withEnvironment);
  };
  common::ExpandEnvironmentHook = [](const std::string& text) { return ExpandEnvironment(text); };
  common::RunSelectionHook = RunSelection;
  common::SystemCommandsHook = [](bool exitEntry) {
    return exitEntry ? SystemExitCommands(ActiveDialect()) : SystemRunCommands(ActiveDialect());
  };
  common::ExitProgramHook = ExitProgram;
}

}  // namespace exec
