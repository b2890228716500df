#include "maint/sendrecv.h"

#include "common/cp437.h"
#include "common/markers.h"
#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/prompt.h"
#include "maint/menuwrite.h"
#include "files/fileutil.h"
#include "platform/dos.h"
#include "settings/setup.h"

namespace maint {

namespace {

constexpr int CtrlS = 19;
constexpr int FileNameWidth = 64;

// The next line of text from pos on, without its end; false at the end of the text.
bool NextLine(const std::string& text, size_t& pos, std::string& line) {
  if (pos >= text.size()) return false;
  size_t end = text.find_first_of("\r\n", pos);
  if (end == std::string::npos) {
    line = text.substr(pos);
    pos = text.size();
    return true;
  }
  line = text.substr(pos, end - pos);
  pos = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  return true;
}

// A command holds none of the marks that split a packed selection or its lines, and
// no line end of its own (glyphs such as U+266A come in as those control codes).
std::string CleanCommand(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  for (char c : line)
    if (c != common::LineMark && c != common::FieldMark && c != common::ProtectedMark &&
        c != '\r' && c != '\n')
      out += c;
  return out;
}

}  // namespace

std::string CommandsText(const std::string& commands, exec::Dialect dialect) {
  std::string lines = commands;
  while (!lines.empty() && lines.back() == common::LineMark) lines.pop_back();
  if (lines.empty()) return "";
  const char* end = dialect == exec::Dialect::Sh ? "\n" : "\r\n";
  std::string text;
  size_t start = 0;
  for (;;) {
    size_t mark = lines.find(common::LineMark, start);
    text += common::Cp437ToUtf8(lines.substr(start, mark - start)) + end;
    if (mark == std::string::npos) break;
    start = mark + 1;
  }
  return text;
}

bool ReceiveCommandsText(const std::string& text, std::string& commands,
                         const std::function<bool(const std::string& question)>& confirm) {
  std::string received, raw;
  size_t pos = 0;
  int count = 0;
  while (NextLine(text, pos, raw)) {
    if (++count > MaxCommandLines) {
      if (!confirm("Maximum number of commands reached - truncate")) return false;
      break;
    }
    std::string line = CleanCommand(common::Utf8ToCp437(raw));
    if (common::Len(line) > MaxCommandLength) {
      if (!confirm("Command line too large - turncate")) return false;
      line = common::Left(line, MaxCommandLength);
    }
    if (count > 1) received += common::LineMark;
    received += common::RTrim(line);
  }
  commands = received;
  return true;
}

void SendReceiveCommands(std::string& commands, int key) {
  std::string name = settings::CommandsDir.empty() ? "" : settings::CommandsDir + "*.BAT";
  bool cancelled = false;
  if (key == CtrlS) {
    dialogs::PromptField(name, "Enter file to send commands to:",
                         dialogs::FieldUpper | dialogs::FieldOutputFile, FileNameWidth, cancelled);
    if (cancelled) return;
    int status = platform::ReplaceFile(name, CommandsText(commands, exec::ActiveDialect()));
    if (status != 0)
      dialogs::ShowMessage(MessageCannotWrite, "Cannot write " + files::FailureText(name, status));
    return;
  }
  dialogs::PromptField(name, "Enter file to receive commands from:",
                       dialogs::FieldUpper | dialogs::FieldInputFile, FileNameWidth, cancelled);
  if (cancelled) return;
  if (!commands.empty() && dialogs::AskConfirm("Overwrite existing commands") != "Y") return;
  std::string text;
  if (int status = platform::ReadWholeFile(name, text); status != 0) {
    dialogs::ShowMessage(MessageCannotRead, "Cannot read " + files::FailureText(name, status));
    return;
  }
  ReceiveCommandsText(text, commands,
                      [](const std::string& question) { return dialogs::AskConfirm(question) == "Y"; });
}

}  // namespace maint
