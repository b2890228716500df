// Running a selection: unpacking it, asking for its input, writing the command
// batch and getting it run.
#include "exec/batch.h"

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
#include "platform/process.h"
#include "platform/video.h"
#include "screen/keyboard.h"
#include "common/scanner.h"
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

// The field of a packed selection (1-based); empty fields count.
std::string FieldOf(std::string& packed, int index) {
  std::string item;
  int none = 0;
  common::ScanItem(packed, index, common::ScanEmptyWhenNone, std::string(1, common::FieldMark),
                   item, none);
  return none ? std::string() : item;
}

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
  if (platform::WritePrivateFile(path, bytes + owner) == 0) return true;
  dialogs::ShowMessage(FileRefusedMessage, "Could not write file " + path);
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
// inside the author's "..." or '...', or inside a command substitution ($(...) or
// `...`) that opens a place of its own, as deep as the author nests them.
struct ShellContext {
  enum Kind { Plain, Double, Single, Command, Backquote };
  struct Level {
    Kind kind;
    int parens = 0;  // open "(" inside a $(...)
  };
  std::vector<Level> levels{{Plain}};
  bool escaped = false;  // a backslash waits for its character
  bool dollar = false;   // the last character is a "$" that would expand what follows

  Kind Top() const { return levels.back().kind; }

  void Feed(const std::string& text) {
    for (char c : text) {
      const bool wasEscaped = escaped, afterDollar = dollar;
      const Kind top = Top();
      if (escaped) {
        escaped = false;
      } else if (top == Single) {
        if (c == '\'') levels.pop_back();
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '`') {
        if (top == Backquote)
          levels.pop_back();
        else
          levels.push_back({Backquote});
      } else if (c == '(' && afterDollar) {
        levels.push_back({Command});
      } else if (top == Double) {
        if (c == '"') levels.pop_back();
      } else if (c == '\'') {
        levels.push_back({Single});
      } else if (c == '"') {
        levels.push_back({Double});
      } else if (top == Command && c == '(') {
        ++levels.back().parens;
      } else if (top == Command && c == ')') {
        if (levels.back().parens > 0)
          --levels.back().parens;
        else
          levels.pop_back();
      }
      dollar = c == '$' && !wasEscaped && Top() != Single;
    }
  }
};

// A typed value as data where the shell stands; words keeps the blanks of %# as
// separators outside quotes.
void InsertTyped(std::string& out, ShellContext& context, const std::string& value, bool words) {
  // An author's backslash before a parameter would take the first quote of the
  // value as a character: the value is data anyway, so the backslash goes.
  if (context.escaped) {
    out.pop_back();
    context.escaped = false;
  }
  // An author's "$" right before a value would make the value a name or an
  // expansion ("$%0" with "(cmd)" runs cmd): it stays a plain dollar sign.
  if (context.dollar) {
    out.insert(out.size() - 1, 1, '\\');
    context.dollar = false;
  }
  std::string quoted;
  if (context.Top() == ShellContext::Double) {
    for (char c : value) {
      if (c == '$' || c == '`' || c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
  } else if (context.Top() == ShellContext::Single) {
    for (char c : value) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  } else {
    quoted = words ? QuoteTypedWords(value) : QuoteTyped(value);
  }
  // The text of a `...` is read once more before it is parsed: each one around the
  // place takes one backslash off its backslashes, backquotes and dollars.
  for (auto level = context.levels.rbegin(); level != context.levels.rend(); ++level) {
    if (level->kind != ShellContext::Backquote) continue;
    std::string escaped;
    for (char c : quoted) {
      if (c == '\\' || c == '`' || c == '$') escaped += '\\';
      escaped += c;
    }
    quoted = escaped;
  }
  out += quoted;
}

}  // namespace

std::string SubstituteForShell(const std::string& text) {
  // The author's text between the typed values gets the ordinary substitution (its
  // variables and macros); the typed values are final and quoted for the place
  // the author put them.
  std::string out, author;
  ShellContext context;
  auto flush = [&] {
    std::string done = Substitute(author, false);
    context.Feed(done);
    out += done;
    author.clear();
  };
  const int n = Len(text);
  int i = 1;
  while (i <= n) {
    unsigned char c = CharAt(text, i);
    unsigned char next = CharAt(text, i + 1);
    const bool parameter = c == '%' && (IsDigit(next) || next == '#');
    const bool typedVariable = c == '&' && IsDigit(next) && VariableTyped[next - '0'];
    if (parameter || typedVariable) {
      flush();
      const std::string& value = typedVariable ? Variables[next - '0']
                                 : next == '#' ? ParameterLine
                                               : Parameters[next - '0'];
      InsertTyped(out, context, value, parameter && next == '#');
      i += 2;
      continue;
    }
    author += static_cast<char>(c);
    ++i;
  }
  flush();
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

std::string ProcessBatchLine(const std::string& line, Dialect dialect) {
  const std::string t = common::LTrim(line);
  const std::string head = Left(t, 3);
  const unsigned char second = CharAt(t, 2);
  const bool assigns = Len(head) == 3 && head[2] == '=';
  if (assigns && head[0] == '%' && IsDigit(second)) {
    Parameters[second - '0'] = Substitute(Mid(t, 4), true);
    return {};
  }
  if (assigns && head[0] == '&' && IsDigit(second)) {
    bool typed = false;
    Variables[second - '0'] = Substitute(Mid(t, 4), true, typed);
    VariableTyped[second - '0'] = typed;
    return {};
  }
  if (head == "%#=") {
    ParameterLine = Substitute(Mid(t, 4), true);
    SplitParameters();
    return {};
  }
  std::string s =
      common::LTrim(dialect == Dialect::Sh ? SubstituteForShell(t) : Substitute(t, false));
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
  return JoinLines({"~%#", "PAUSE"});
}

std::string SystemExitCommands(Dialect dialect) {
  if (dialect == Dialect::Sh)
    return JoinLines(
        {"echo \"Type 'exit' when you want to return to Quadrant\"", "\"${SHELL:-/bin/sh}\""});
  return JoinLines({"%0=%PROMPT%", "SET PROMPT=[Quadrant]%0",
                    "ECHO Type 'exit' when you want to return to Quadrant", "COMMAND",
                    "SET PROMPT=%0"});
}

// ---- the file ----

std::vector<std::string> HeaderLines(Dialect dialect) {
  if (dialect == Dialect::Sh) return {"#!/bin/sh"};
  if (settings::DosVersion < "3.30") return {"ECHO OFF", "CLS"};
  return {"@ECHO OFF"};
}

std::string KeysForCommandLine(const std::string& keys, Dialect dialect) {
  const bool sh = dialect == Dialect::Sh;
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
    else if (sh && (c <= ' ' || c == 0x7F || c == 0xFF))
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
    if (!files::OnPath(exeDir)) {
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
    lines.push_back(session + "exec " + QuoteArgument(caller) + " " +
                    QuoteArgument(common::Cp437ToUtf8(keys)) + " " +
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
// at its end or on Ctrl-C.
const std::string ReturnFunction = "quadrant_return";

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
  // rest; Ctrl-Z may not stop it, since nothing would continue it.
  std::string bytes = BatchBytes(lines, dialect);
  if (exitMode) {
    bytes += ReturnFunction + "() {\n";
    for (const auto& line : ReturnLines(dialect)) bytes += line + "\n";
    bytes += "}\ntrap '' TSTP\ntrap " + ReturnFunction + " INT QUIT\n";
  }
  bytes += BatchBytes(commands, dialect);
  if (exitMode) bytes += ReturnFunction + "\n";
  return bytes;
}

std::string BatchBytes(const std::vector<std::string>& lines, Dialect dialect) {
  std::string bytes;
  for (const auto& line : lines) {
    if (dialect == Dialect::Sh)
      bytes += common::Cp437ToUtf8(line) + "\n";
    else
      bytes += line + "\r\n";
  }
  return bytes;
}

// ---- the selection ----

void UnpackSelection(const std::string& packedSelection, bool& cancelled) {
  cancelled = false;
  int level = menus::MenuLevel;
  if (level < 0 || level > menus::MaxLevels) level = 0;
  // The level's password, replaced by the selection's own once that is entered.
  std::string candidate = menus::LevelPassword[level];
  std::string plain = packedSelection;
  bool aborted = false;
  dialogs::PasswordPrompt("Enter password for selection", plain, candidate, 0, aborted);
  menus::SetPasswordInForce(candidate);
  if (aborted) {
    cancelled = true;
    return;
  }
  InitialInput = FieldOf(plain, 1);
  InputPrompt = FieldOf(plain, 2);
  std::string mode = FieldOf(plain, 3);
  ExecutionMode = mode.empty() ? 0 : static_cast<unsigned char>(mode[0]);
  BatchCommands = Mid(mode, 2);
  SubMenuName = FieldOf(plain, 4);
}

void AskParameters(bool& cancelled) {
  cancelled = false;
  InputPrompt = Substitute(InputPrompt, true);
  if (!InputPrompt.empty())
    dialogs::PromptField(ParameterLine, InputPrompt, 0, InputWidth, cancelled);
  if (!cancelled) SplitParameters();
}

void RunSelection(const std::string& packedSelection) {
  dialogs::SetCancelled(false);
  BatchToRun.clear();
  bool cancelled = false;
  UnpackSelection(packedSelection, cancelled);
  if (cancelled) return Cancel();
  ParameterLine = Substitute(InitialInput, true);
  SplitParameters();
  AskParameters(cancelled);
  if (cancelled) return Cancel();

  const Dialect dialect = ActiveDialect();
  const int mode = ExecutionMode;
  std::vector<std::string> header, lines;
  bool produced = false;
  std::string commands = BatchCommands;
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

  const std::string sub = Left(Substitute(SubMenuName, true), menus::SubMenuNameLength);

  if (produced) {
    // Said at the run, with the menu still there, rather than after leaving it.
    std::string reason;
    if (!platform::CanRunCommandProcessor(reason)) {
      ReportCannotStart(reason);
      return Cancel();
    }
  }

  if (produced && !(mode & ModeShell)) {
    // The message comes before the pending keys are written: the key that dismisses
    // it is used up and must not run again after the re-entry.
    const bool push = !sub.empty() && menus::MenuLevel < menus::MaxLevels;
    if (!sub.empty() && !push)
      dialogs::ShowMessage(201, "Maximum number of menus reached, ignoring " + sub);
    screen::QueueKeys(platform::TakeBufferedKeys());
    if (!WriteBatch(BatchFileBytes(header, lines, true, dialect))) return Cancel();
    if (push) menus::PushLevel(sub, 1, menus::PasswordInForce);
    BatchToRun = CommandBatchPath();
    ExitProgram("", true, false, !(mode & ModeKeepScreen));
  }

  if (produced) {
    if (!WriteBatch(BatchFileBytes(header, lines, false, dialect))) return Cancel();
    if (!(mode & ModeKeepScreen)) platform::ClearScreen(7);
    RunInShell(dialect, !(mode & ModeKeepScreen));
  }

  ClearParameters();
  if (!sub.empty())
    menus::ShowMenu(sub);
  else if (menus::KeysListShown)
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
