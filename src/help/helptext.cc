#include "help/helptext.h"

#include <algorithm>

#include "common/cp437.h"
#include "help/helpfile.h"

namespace help {

namespace {

// One character of a row as the text window shows it.
struct Cell {
  char ch = ' ';
  int state = 0;  // 0 not written, 1 help colour, 2 highlight colour
};

// The vectors rows and rowLines are pushed and popped together, so one index names a row and its
// source line.
struct Topic {
  std::string title;
  std::vector<std::vector<Cell>> rows;
  std::vector<int> rowLines;  // the source line of each row
  int line = 0;               // the source line of its "== N" mark
};

// The blank is part of the mark: a line "==1" is an ordinary row.
const std::string TopicMark = "== ";

// UTF-8 to CP437; false with the reason when a character has no CP437 code.
bool ToCp437(const std::string& utf8, std::string& out, std::string& reason) {
  out.clear();
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  size_t n = utf8.size();
  for (size_t i = 0; i < n;) {
    char32_t cp = 0;
    int length = common::Utf8SequenceLength(s + i, n - i, &cp);
    if (length <= 0) {
      reason = "bytes that are not UTF-8";
      return false;
    }
    // This refuses tabs too. The carriage return of a CR LF line end does not get here, because
    // the caller has removed it.
    if (cp < 0x20 || cp == 0x7F) {
      reason = "a control character";
      return false;
    }
    int code = common::Cp437FromCodePoint(cp);
    if (code < 0) {
      std::string shown;
      common::AppendUtf8(shown, cp);
      reason = "\"" + shown + "\" is not in code page 437";
      return false;
    }
    out += static_cast<char>(code);
    i += static_cast<size_t>(length);
  }
  return true;
}

// A row of the source: its cells, marks taken out.
bool ParseRow(const std::string& cp437, std::vector<Cell>& cells, std::string& reason) {
  cells.clear();
  bool inMark = false;
  size_t markStart = 0;
  for (size_t i = 0; i < cp437.size(); ++i) {
    char c = cp437[i];
    char next = i + 1 < cp437.size() ? cp437[i + 1] : '\0';
    // Before any other character a backslash stands for itself, so "C:\DOS" needs no doubling.
    // "\=" counts only at the start of a row, where it lets the text begin with "== " without
    // being read as a topic line.
    if (c == '\\' && (next == '{' || next == '}' || next == '\\' || (i == 0 && next == '='))) {
      cells.push_back(Cell{next, inMark ? 2 : 1});
      ++i;
    } else if (c == '{') {
      if (inMark) {
        reason = "\"{\" inside braces (a brace itself is \"\\{\")";
        return false;
      }
      inMark = true;
      // The closing brace compares this with the cell count to find out whether anything stood
      // between the two.
      markStart = cells.size();
    } else if (c == '}') {
      if (!inMark) {
        reason = "\"}\" without \"{\" (a brace itself is \"\\}\")";
        return false;
      }
      if (cells.size() == markStart) {
        reason = "empty braces";
        return false;
      }
      inMark = false;
    } else {
      cells.push_back(Cell{c, inMark ? 2 : 1});
    }
  }
  if (inMark) {
    reason = "\"{\" not closed on its line";
    return false;
  }
  // Leading blanks place the text: they are not written.
  for (Cell& cell : cells) {
    // A highlighted blank ends the loop and keeps its state, because it has to be drawn.
    if (cell.ch != ' ' || cell.state != 1) break;
    cell.state = 0;
  }
  // The width is counted in cells: leading blanks count, braces and escaping backslashes do not.
  if (static_cast<int>(cells.size()) > HelpColumns) {
    reason = "the row is " + std::to_string(cells.size()) + " columns wide (at most " +
             std::to_string(HelpColumns) + ")";
    return false;
  }
  return true;
}

// The length byte in front counts the column and row bytes but not itself: column 3, row 1, "ab"
// gives 4, 3, 1, "a", "b". A row has at most 54 cells, so the length fits its byte and the column
// leaves bit 7 free for the highlight.
std::string Record(int column, int row, bool highlight, const std::string& text) {
  std::string record;
  record += static_cast<char>(column | (highlight ? HighlightBit : 0));
  record += static_cast<char>(row);
  record += text;
  return std::string(1, static_cast<char>(record.size())) + record;
}

// A row as line records: the plain text in one record (highlighted parts inside it
// are drawn over it), then each highlighted run.
void RowRecords(const std::vector<Cell>& cells, int row, std::vector<std::string>& out) {
  // The plain record runs from the first to the last plain character that is not a blank. For "a
  // {b} c" it is "a b c" at column 1, followed by a highlighted "b" at column 3. The plain one
  // must come first, or it would cover the highlight. A row without cells gives no record at all.
  int first = -1, last = -1;
  for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
    if (cells[i].state == 1 && cells[i].ch != ' ') {
      if (first < 0) first = i;
      last = i;
    }
  }
  if (first >= 0) {
    std::string text;
    for (int i = first; i <= last; ++i) text += cells[i].ch;
    out.push_back(Record(first + 1, row, false, text));
  }
  for (int i = 0; i < static_cast<int>(cells.size());) {
    if (cells[i].state != 2) {
      ++i;
      continue;
    }
    // Neighbouring marks such as "{a}{b}" have become one run of cells and so share one record.
    int start = i;
    std::string text;
    while (i < static_cast<int>(cells.size()) && cells[i].state == 2) text += cells[i++].ch;
    out.push_back(Record(start + 1, row, true, text));
  }
}

// A row's source: the marks around highlighted runs, a backslash before a brace
// and before a backslash that a mark or another such character follows.
std::string RowSource(const std::vector<Cell>& cells, int end) {
  // Negative values cannot clash with the codes 0 to 255, and "next < 0" below tests for either
  // mark.
  constexpr int MarkStart = -1, MarkEnd = -2;
  std::vector<int> tokens;  // CP437 codes and marks
  bool inMark = false;
  for (int i = 0; i < end; ++i) {
    bool bright = cells[i].state == 2;
    if (bright != inMark) tokens.push_back(bright ? MarkStart : MarkEnd);
    inMark = bright;
    tokens.push_back(cells[i].state == 0 ? ' ' : static_cast<unsigned char>(cells[i].ch));
  }
  if (inMark) tokens.push_back(MarkEnd);
  std::string out;
  // A row that would read as a topic line starts with "\=".
  if (tokens.size() >= 3 && tokens[0] == '=' && tokens[1] == '=' && tokens[2] == ' ') out += '\\';
  for (size_t i = 0; i < tokens.size(); ++i) {
    // The last token sees 0 as its successor, so a backslash at the end of the row stays single.
    int c = tokens[i], next = i + 1 < tokens.size() ? tokens[i + 1] : 0;
    if (c == MarkStart) {
      out += '{';
    } else if (c == MarkEnd) {
      out += '}';
    } else if (c == '{' || c == '}' ||
               (c == '\\' && (next < 0 || next == '\\' || next == '{' || next == '}'))) {
      // A plain "\" before a highlighted "b" is written "\\{b}"; with a single backslash ParseRow
      // would take the brace for text.
      out += '\\';
      out += static_cast<char>(c);
    } else {
      common::AppendUtf8(out, common::Cp437Glyph[c]);
    }
  }
  return out;
}

}  // namespace

// True leaves errors empty and helpFile complete; false leaves helpFile empty and at least one
// error. Faults in the source lines are all collected before any record is built, and the limits
// on records are checked after that.
bool CompileHelpText(const std::string& source, const std::string& sourceName,
                     std::string& helpFile, std::vector<std::string>& errors) {
  helpFile.clear();
  errors.clear();
  std::vector<Topic> topics;
  // Only notes the error. The caller decides how to go on, so one run can report several faults.
  auto refuse = [&](int line, const std::string& reason) {
    errors.push_back(sourceName + ":" + std::to_string(line) + ": " + reason);
  };
  // Empty lines at a topic's end only part it from the next one.
  auto endTopic = [&] {
    if (topics.empty()) return;
    Topic& topic = topics.back();
    while (!topic.rows.empty() && topic.rows.back().empty()) {
      topic.rows.pop_back();
      topic.rowLines.pop_back();
    }
    // Counted after the empty rows at the end are gone. Index HelpRows is the 23rd row, so the
    // message points at the first one too many.
    if (static_cast<int>(topic.rows.size()) > HelpRows)
      refuse(topic.rowLines[HelpRows], "topic " + std::to_string(topics.size()) +
                                           " has more than " + std::to_string(HelpRows) +
                                           " rows");
  };

  size_t pos = 0;
  int lineNumber = 0;
  while (pos < source.size()) {
    size_t end = source.find('\n', pos);
    if (end == std::string::npos) end = source.size();
    std::string line = source.substr(pos, end - pos);
    // This may lie past the end, which ends the loop; a final line feed therefore adds no empty
    // line.
    pos = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();

    std::string text, reason;
    if (!ToCp437(line, text, reason)) {
      refuse(lineNumber, reason);
      continue;
    }
    if (text.compare(0, TopicMark.size(), TopicMark) == 0) {
      std::string rest = text.substr(TopicMark.size());
      // Only the first blank separates number and title; further ones belong to the title.
      size_t blank = rest.find(' ');
      std::string number = rest.substr(0, blank);
      std::string title = blank == std::string::npos ? "" : rest.substr(blank + 1);
      int expected = static_cast<int>(topics.size()) + 1;
      // Must run before the new topic is added, since it works on the last one in the list.
      endTopic();
      // Added even when its number or title is refused, so that its rows have a place and the
      // numbers due afterwards still follow the position.
      topics.push_back(Topic{title, {}, {}, lineNumber});
      // Compared as text, so "01" is refused where 1 is due.
      if (number != std::to_string(expected)) {
        refuse(lineNumber, "topic \"" + number + "\" where topic " + std::to_string(expected) +
                               " is due");
      }
      if (expected > HelpTopicCount)
        refuse(lineNumber, "more than " + std::to_string(HelpTopicCount) + " topics");
      if (title.empty() || title.find_first_not_of(' ') == std::string::npos)
        refuse(lineNumber, "a topic without a title");
      else if (static_cast<int>(title.size()) > HelpTitleWidth)
        refuse(lineNumber, "the title is " + std::to_string(title.size()) +
                               " characters long (at most " + std::to_string(HelpTitleWidth) +
                               ")");
      continue;
    }
    if (topics.empty()) {
      if (!text.empty()) refuse(lineNumber, "text before the first topic (\"== 1 Title\")");
      continue;
    }
    // A blank in closing braces passes, as the line then ends in "}".
    if (!text.empty() && text.back() == ' ') {
      refuse(lineNumber, "a blank at the end of the line");
      continue;
    }
    std::vector<Cell> cells;
    if (!ParseRow(text, cells, reason)) {
      refuse(lineNumber, reason);
      continue;
    }
    topics.back().rows.push_back(cells);
    topics.back().rowLines.push_back(lineNumber);
  }
  endTopic();
  if (static_cast<int>(topics.size()) < HelpTopicCount)
    refuse(lineNumber, "only " + std::to_string(topics.size()) + " topics (there are " +
                           std::to_string(HelpTopicCount) + ")");
  // From here on there are exactly 22 topics, with titles of 1 to 20 characters and at most 22
  // rows each, so title lengths and row numbers fit their bytes.
  if (!errors.empty()) return false;

  std::string table, lines;
  int total = 0;
  for (size_t t = 0; t < topics.size(); ++t) {
    std::vector<std::string> records;
    for (size_t r = 0; r < topics[t].rows.size(); ++r)
      RowRecords(topics[t].rows[r], static_cast<int>(r) + 1, records);
    // The file holds the count in one byte. Few rows can exceed it: 54 columns that alternate
    // between plain and highlighted need 28 records, so ten such rows need 280.
    if (records.size() > 255) {
      refuse(topics[t].line, "topic " + std::to_string(t + 1) + " needs " +
                            std::to_string(records.size()) + " line records (at most 255)");
    }
    total += static_cast<int>(records.size());
    table += static_cast<char>(topics[t].title.size());
    table += static_cast<char>(std::min<size_t>(records.size(), 255));
    table += topics[t].title;
    // Kept apart from the table because the file has all topic entries before the first line
    // record.
    for (const std::string& record : records) lines += record;
  }
  if (total > MaxHelpLines)
    refuse(lineNumber, "the topics need " + std::to_string(total) + " line records (at most " +
                           std::to_string(MaxHelpLines) + ")");
  if (!errors.empty()) return false;
  helpFile = table + lines;
  return true;
}

// The source is complete only on true; a bad record ends the work with the earlier topics already
// written.
bool DecompileHelpFile(const std::string& helpFile, std::string& source, std::string& error) {
  source.clear();
  error.clear();
  HelpTables tables;
  switch (ParseHelpFile(helpFile, tables)) {
    case HelpFileFault::Sound: break;
    case HelpFileFault::ShortTable: error = "the file ends inside the topic table"; return false;
    case HelpFileFault::TooManyLines:
      error = "more than " + std::to_string(MaxHelpLines) + " line records";
      return false;
    case HelpFileFault::ShortLines: error = "the file ends before its last line"; return false;
  }
  for (int t = 1; t <= HelpTopicCount; ++t) {
    // Each topic starts with an unwritten grid; row 0 is unused, so that the row numbers of the
    // file serve as indexes.
    std::vector<std::vector<Cell>> rows(HelpRows + 1, std::vector<Cell>(HelpColumns));
    int lastRow = 0;
    // Records are painted in file order, so a highlighted one replaces the plain cells beneath it,
    // the reverse of RowRecords.
    for (int n = tables.TopicStart[t]; n < tables.TopicStart[t + 1]; ++n) {
      int column = 0, row = 0;
      bool highlight = false;
      std::string text;
      // This check keeps the painting below inside the grid: from column 50, five characters end
      // at 54 and pass, six are refused.
      if (!SplitHelpLine(tables.Lines[n], column, row, highlight, text) || row < 1 ||
          row > HelpRows || column < 1 || column + static_cast<int>(text.size()) - 1 > HelpColumns) {
        error = "topic " + std::to_string(t) + ", line " + std::to_string(n) +
                ": a record outside the text window";
        return false;
      }
      // Code 00h shows as a blank.
      for (size_t i = 0; i < text.size(); ++i)
        rows[row][column - 1 + i] = Cell{text[i] == '\0' ? ' ' : text[i], highlight ? 2 : 1};
      lastRow = std::max(lastRow, row);
    }
    // The empty line is for the reader; endTopic drops it when the text is compiled.
    if (t > 1) source += '\n';
    source += TopicMark + std::to_string(t) + " ";
    source += common::Cp437ToUtf8Display(tables.Topics[t]);
    source += '\n';
    // Rows left blank at the end are no rows of the text.
    std::vector<std::string> lines;
    // Rows without a record become empty lines, so the rows below them keep their numbers.
    for (int r = 1; r <= lastRow; ++r) {
      const std::vector<Cell>& cells = rows[r];
      // Plain blanks at the end are cut because CompileHelpText refuses them; highlighted ones
      // stay, enclosed in braces.
      int end = HelpColumns;
      while (end > 0 && cells[end - 1].state != 2 && cells[end - 1].ch == ' ') --end;
      lines.push_back(RowSource(cells, end));
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (const std::string& line : lines) source += line + '\n';
  }
  return true;
}

}  // namespace help
