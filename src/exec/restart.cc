// The restart file that carries the menu state across an exit-mode run, and the
// one orderly end of the program.
#include "exec/restart.h"

#include <algorithm>
#include <vector>

#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/password.h"
#include "dialogs/prompt.h"
#include "dialogs/state.h"
#include "exec/batch.h"
#include "files/fileutil.h"
#include "exec/sessionfiles.h"
#include "exec/substitute.h"
#include "exec/state.h"
#include "menus/keys.h"
#include "menus/menufile.h"
#include "menus/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "platform/video.h"
#include "settings/setup.h"

namespace exec {

using common::Left;
using common::Len;
using common::Mid;

namespace {

constexpr int HistoryLineLength = 250;
constexpr int FirstVariableLine = 4;  // 1-based line numbers of the file
constexpr int FirstLevelLine = 14;
// Lines after the menu path (behind an empty line, which ends the path).
const std::string SecretKey = "SESSION=";
const std::string TypedKey = "TYPED=";
// A value that a plain line cannot carry, in hex: VALUEn= for a variable,
// HISTORY= for the input history.
const std::string ValueKey = "VALUE";
const std::string HistoryKey = "HISTORY=";

bool HasLineBreak(const std::string& value) {
  return value.find_first_of("\r\n") != std::string::npos;
}

// A line break inside a value would shift every line after it: the plain line
// gets blanks, and the exact value follows the path.
std::string OneLine(std::string value) {
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  return value;
}

// A menu name the level line carries as it is: no quote ends it early, no line
// break splits it, an empty one would end the path and a longer one is cut.
bool LevelNameFits(const std::string& name) {
  return !name.empty() && Len(name) <= RestartNameLimit &&
         name.find_first_of("\"\r\n") == std::string::npos;
}

// False when the text is not whole pairs of hex digits.
bool FromHex(const std::string& text, std::string& bytes) {
  bytes.clear();
  if (text.size() % 2) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = common::HexDigitValue(text[i]), lo = common::HexDigitValue(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// Lines end at CR LF, CR or LF; a last line without an end still counts.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The comma-separated items of a line: a quoted item runs to its closing quote
// (anything up to the next comma after it is ignored), a plain one to the comma.
std::vector<std::string> SplitItems(const std::string& line) {
  std::vector<std::string> items;
  size_t i = 0;
  while (i <= line.size()) {
    std::string item;
    while (i < line.size() && line[i] == ' ') ++i;
    if (i < line.size() && line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) close = line.size();
      item = line.substr(i + 1, close - i - 1);
      i = close;
      size_t comma = line.find(',', i);
      i = comma == std::string::npos ? line.size() + 1 : comma + 1;
    } else {
      size_t comma = line.find(',', i);
      if (comma == std::string::npos) comma = line.size();
      item = line.substr(i, comma - i);
      i = comma + 1;
    }
    items.push_back(item);
  }
  return items;
}

long ClampedNumber(const std::string& text, long low, long high) {
  return std::clamp(common::Val(text), low, high);
}

// The lines behind the menu path: those after the first empty line at or past the
// first level line. No value reaches there, so no typed text can pose as one.
std::vector<std::string> TrailerOf(const std::vector<std::string>& lines) {
  for (size_t n = FirstLevelLine; n <= lines.size(); ++n)
    if (lines[n - 1].empty()) return {lines.begin() + static_cast<long>(n), lines.end()};
  return {};
}

// The value of key in the trailer; false when it is not there.
bool TrailerValue(const std::vector<std::string>& trailer, const std::string& key,
                  std::string& value) {
  for (const std::string& line : trailer)
    if (Left(line, Len(key)) == key) {
      value = Mid(line, Len(key) + 1);
      return true;
    }
  return false;
}

// The secret a restart file's text was written with ("" when none).
std::string RestartSecretOf(const std::string& text) {
  std::string secret;
  TrailerValue(TrailerOf(SplitLines(text)), SecretKey, secret);
  return secret;
}

void ReportRefused(const std::string& path, int status) {
  dialogs::ShowMessage(FileRefusedMessage,
                       "Could not write file " + files::FailureText(path, status));
}

}  // namespace

void StartSession(bool reentry) {
  SessionTag.clear();
  SessionSecret.clear();
  SessionDir.clear();
  std::string handed = platform::GetEnv(SessionVariable);
  platform::UnsetEnv(SessionVariable);
  if (ActiveDialect() == Dialect::Dos) return;
  // A re-entry starts where the batch's way back went: the session's directory.
  SessionDir = platform::StartHostDirectory();
  auto hexOnly = [](const std::string& text) {
    for (char c : text)
      if (common::HexDigitValue(c) < 0) return false;
    return !text.empty();
  };
  const size_t dot = handed.find('.');
  if (reentry && dot == static_cast<size_t>(SessionTagDigits) &&
      Len(handed) == SessionTagDigits + 1 + SessionSecretDigits && hexOnly(handed.substr(0, dot)) &&
      hexOnly(handed.substr(dot + 1))) {
    SessionTag = common::UCase(handed.substr(0, dot));
    SessionSecret = common::UCase(handed.substr(dot + 1));
    return;
  }
  SessionTag = platform::RandomHex(SessionTagDigits);
  SessionSecret = platform::RandomHex(SessionSecretDigits);
}

std::string SessionValue() { return SessionTag + "." + SessionSecret; }

std::string SessionBase() {
  return SessionTag.empty() ? settings::TempBase : settings::TempBase + "-" + SessionTag;
}

std::string RestartFilePath() { return settings::BatchDir + SessionBase() + ".RST"; }

std::string RestartFileText() {
  std::vector<std::string> lines;
  lines.push_back((menus::Path.KeysShown() ? "-1" : "0") + std::string(",") +
                  std::to_string(menus::Path.KeysSelection()));
  const std::string history = OneLine(dialogs::EntryHistory);
  lines.push_back(Left(history, HistoryLineLength));
  lines.push_back(Mid(history, HistoryLineLength + 1));
  for (int i = 0; i <= 9; ++i) lines.push_back(OneLine(Variables[i]));
  int levels = menus::Path.Depth();
  for (int i = 1; i <= levels; ++i) {
    // A name no line can carry ends the path there: the levels above it come back.
    if (!LevelNameFits(menus::Path.Name(i))) break;
    std::string password =
        common::HexText(dialogs::Scramble(dialogs::MenuKey, menus::Path.Password(i)));
    lines.push_back("\"" + menus::Path.Name(i) + "\"," +
                    std::to_string(menus::Path.Selection(i)) + ",\"" + password + "\"");
  }
  // After the path: the session's secret, which variables hold typed text, and the
  // values the plain lines could not carry.
  std::vector<std::string> trailer;
  if (!SessionSecret.empty()) trailer.push_back(SecretKey + SessionSecret);
  std::string typed;
  // 1 typed, 2 literal text from outside
  for (int i = 0; i <= 9; ++i) typed += !VariableTyped[i] ? '0' : VariableLiteral[i] ? '2' : '1';
  if (!trailer.empty() || typed != std::string(10, '0')) trailer.push_back(TypedKey + typed);
  for (int i = 0; i <= 9; ++i)
    if (HasLineBreak(Variables[i]))
      trailer.push_back(ValueKey + std::to_string(i) + "=" + common::HexText(Variables[i]));
  if (HasLineBreak(dialogs::EntryHistory))
    trailer.push_back(HistoryKey + common::HexText(dialogs::EntryHistory));
  if (!trailer.empty()) {
    lines.push_back("");
    lines.insert(lines.end(), trailer.begin(), trailer.end());
  }
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

bool WriteRestartFile() {
  const std::string path = RestartFilePath();
  // Who holds the session, for a later start's clean-up (a line the reader skips).
  int status =
      platform::WritePrivateFile(path, RestartFileText() + OwnerLine(false), !SessionTag.empty());
  if (status == 0) return true;
  ReportRefused(path, status);
  return false;
}

void ParseRestartFile(const std::string& text) {
  const std::vector<std::string> lines = SplitLines(text);
  auto line = [&](int number) {
    return number <= static_cast<int>(lines.size()) ? lines[number - 1] : std::string();
  };

  std::vector<std::string> state = SplitItems(line(1));
  const bool shown = !state.empty() && common::Val(state[0]) != 0;
  const long keysSelection = state.size() > 1 ? common::Val(state[1]) : 1;
  menus::SetKeysListState(shown, static_cast<int>(std::clamp(keysSelection, 0L, 27L)));

  const std::vector<std::string> trailer = TrailerOf(lines);
  // An exact value behind the path replaces its plain line; damaged hex is ignored.
  auto exact = [&](const std::string& key, std::string& value, int limit) {
    std::string hex, bytes;
    if (TrailerValue(trailer, key, hex) && Len(hex) <= 2 * limit && FromHex(hex, bytes))
      value = bytes;
  };
  std::string history = line(2) + line(3);
  exact(HistoryKey, history, dialogs::EntryHistoryLimit);
  dialogs::SetEntryHistory(history);
  for (int i = 0; i <= 9; ++i) {
    Variables[i] = Left(line(FirstVariableLine + i), RestartValueLimit);
    exact(ValueKey + std::to_string(i) + "=", Variables[i], RestartValueLimit);
  }

  std::string typed;
  TrailerValue(trailer, TypedKey, typed);
  for (int i = 0; i <= 9; ++i) {
    const std::string mark = Mid(typed, i + 1, 1);
    VariableTyped[i] = mark == "1" || mark == "2";
    VariableLiteral[i] = mark == "2";
  }

  menus::Path.Clear();
  for (int n = FirstLevelLine; n <= static_cast<int>(lines.size()); ++n) {
    std::vector<std::string> items = SplitItems(lines[n - 1]);
    std::string name = Left(items[0], RestartNameLimit);
    if (name.empty()) break;  // not a level: the path ends here
    const int selection =
        items.size() > 1 ? static_cast<int>(ClampedNumber(items[1], 0, menus::MaxSelections)) : 1;
    std::string scrambled, password;
    if (items.size() > 2 && Len(items[2]) <= 2 * RestartNameLimit && FromHex(items[2], scrambled))
      password = dialogs::Scramble(dialogs::MenuKey, scrambled);
    if (!menus::Path.Push(name, selection, password)) break;  // only the first 10 count
  }
}


bool ReadRestartFile() {
  const std::string path = RestartFilePath();
  std::string content;
  // One open: on a network file system every look at the file is a round trip.
  if (platform::ReadWholeFile(path, content) != 0) return false;
  if (!SessionSecret.empty() && RestartSecretOf(content) != SessionSecret) return false;
  ParseRestartFile(content);
  platform::DeleteFile(path);
  return true;
}

void ExitProgram(const std::string& message, const common::ExitOptions& options) {
  const bool clearScreen = options.clearScreen;
  if (options.writeRestart) WriteRestartFile();
  if (options.emptyBatch) {
    BatchToRun.clear();
    const std::string batch = CommandBatchPath();
    if (!SessionTag.empty()) {
      // A session's own batch has no reader once the session ends.
      platform::DeleteFile(batch);
    } else if (int status = platform::WritePrivateFile(batch, "");
               status != 0 && platform::FileSize(batch) >= 0) {
      // Where no batch can be created there is none to run either; only one that is
      // there and could not be emptied is worth a word.
      ReportRefused(batch, status);
    }
  }
  // The sh dialect's batch goes to the session's directory itself.
  if (ActiveDialect() == Dialect::Dos && !files::OnPath(settings::BatchDir))
    files::ChangeDirectory(settings::BatchDir);
  if (clearScreen) {
    platform::ClearScreen(7);
    platform::Present();
  }
  // Off the alternate screen: what the user sees next is the plain one.
  platform::StopConsole();
  if (clearScreen) platform::ClearPlainScreen();
  if (!message.empty()) platform::PrintLine(message);
  if (!BatchToRun.empty()) {
    std::string error;
    platform::ReplaceWithCommandProcessor(BatchToRun, ActiveDialect() == Dialect::Dos, error);
    // The run never starts, so nothing of it may stay behind.
    platform::DeleteFile(RestartFilePath());
    platform::DeleteFile(BatchToRun);
    platform::PrintLine(error);
    platform::EndProcess(1);
  }
  platform::EndProcess(0);
}

}  // namespace exec
