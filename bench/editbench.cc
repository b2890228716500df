// editbench: the multi-line editor alone on the terminal, in the shape the selection
// form gives it (an 11 x 74 area, 99 lines of at most 254 characters, the
// Line/Column indicator below it), for measuring what typing costs on the line
// (bench/run-edit-bench.sh) and for seeing it in a real terminal (the e2e test).
//
// usage: editbench [--lines N] [--wide W] [--down N] [--end] [--out FILE]
//   --lines N   start with N lines (default: an empty text)
//   --wide W    each of them W characters long (default 20)
//   --down N    N presses of Down before the first frame
//   --end       then End: the cursor after the end of its line
//   --out FILE  when the edit ends: "exit" and the key code, then the text, one
//               line a line (UTF-8)
// Ctrl-S and Ctrl-R go back into the edit where it stopped, as the form does after
// sending or receiving commands; every other exit key ends it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/cp437.h"
#include "common/keycodes.h"
#include "common/markers.h"
#include "platform/console.h"
#include "screen/editor.h"
#include "screen/keyboard.h"
#include "screen/windows.h"

namespace {

constexpr int AreaRow = 8, AreaCol = 4, AreaHeight = 11, AreaWidth = 74;
constexpr int IndicatorRow = 20, IndicatorCol = 57;
constexpr int WindowAttr = 0x1F, AreaAttr = 0x70;

struct Options {
  int lines = 0, wide = 20, down = 0;
  bool end = false;
  std::string out;
};

bool Number(const char* text, int& value) {
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (end == text || *end != 0 || n < 0 || n > 100000) return false;
  value = static_cast<int>(n);
  return true;
}

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--end") {
      o.end = true;
    } else if (arg == "--out" && hasValue) {
      o.out = argv[++i];
    } else if ((arg == "--lines" || arg == "--wide" || arg == "--down") && hasValue) {
      int& target = arg == "--lines" ? o.lines : arg == "--wide" ? o.wide : o.down;
      if (!Number(argv[++i], target)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// "01 abcdefghij..." cut or filled to the width.
std::string StartText(const Options& o) {
  std::string text;
  for (int n = 1; n <= o.lines && n <= 99; ++n) {
    std::string line = (n < 10 ? "0" : "") + std::to_string(n) + " ";
    while (static_cast<int>(line.size()) < o.wide)
      line += static_cast<char>('a' + (line.size() + n) % 26);
    line.resize(static_cast<size_t>(std::min(o.wide, 254)));
    text += (n > 1 ? std::string(1, common::LineMark) : "") + line;
  }
  return text;
}

void WriteResult(const std::string& path, int exitKey, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "exit " << exitKey << "\n";
  size_t from = 0;
  while (!text.empty()) {
    size_t at = text.find(common::LineMark, from);
    out << common::Cp437ToUtf8(text.substr(from, at == std::string::npos ? at : at - from))
        << "\n";
    if (at == std::string::npos) break;
    from = at + 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) {
    std::fputs("usage: editbench [--lines N] [--wide W] [--down N] [--end] [--out FILE]\n",
               stderr);
    return 2;
  }
  std::string error;
  if (!platform::StartConsole(error)) {
    std::fprintf(stderr, "editbench: %s\n", error.c_str());
    return 1;
  }
  screen::InitWindows();
  screen::OpenWindow(screen::MenuWindow, WindowAttr,
                     {.border = screen::DoubleBorder, .saveUnder = screen::NoSaveUnder});
  screen::WriteTitle(screen::TitleTopCentre, " Batch commands ", WindowAttr);
  screen::WriteAt(AreaRow - 2, AreaCol, "Esc, Tab or F10 ends; Ctrl-S and Ctrl-R come back",
                  WindowAttr);

  std::string keys;
  for (int i = 0; i < o.down; ++i) keys += common::KeyString(common::KeyDown);
  if (o.end) keys += common::KeyString(common::KeyEnd);
  screen::SetPendingKeys(keys);

  // The selection form's exit keys and flags: Esc, Tab, Ctrl-R, Ctrl-S, Shift-Tab,
  // F10 and F3; first key keeps the line, cursor past the end, mode kept, column 1.
  const std::string exitKeys = std::string("\x1B\t\x12\x13") +
                               common::KeyString(common::KeyShiftTab) +
                               common::KeyString(common::KeyF10) + common::KeyString(common::KeyF1 + 2);
  std::string text = StartText(o);
  int flags = screen::EditKeepOnFirstKey | screen::EditPastEnd | screen::EditKeepMode |
              screen::EditCursorHome;
  int changed = 0, exitKey = 0;
  for (;;) {
    screen::EditText(text,
                     {.row = AreaRow,
                      .col = AreaCol,
                      .height = AreaHeight,
                      .width = AreaWidth,
                      .maxLen = 254,
                      .maxLines = 99,
                      .separator = common::LineMark,
                      .attr = AreaAttr,
                      .exitKeys = exitKeys,
                      .flags = flags,
                      .statusRow = IndicatorRow,
                      .statusCol = IndicatorCol},
                     changed, exitKey);
    if (exitKey != common::KeyCtrlS && exitKey != common::KeyCtrlR) break;
    flags |= screen::EditResume;
  }
  screen::CloseWindow();
  platform::StopConsole();
  if (!o.out.empty()) WriteResult(o.out, exitKey, text);
  return 0;
}
