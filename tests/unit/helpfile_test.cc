#include "help/helpfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "help/helptext.h"

namespace {

using help::HelpFileFault;

// A help file: the topic table from (title, announced count) pairs, then the
// line records as given.
std::string HelpBytes(const std::vector<std::pair<std::string, int>>& topics,
                      const std::vector<std::string>& records) {
  // Each length and count is a single byte, so a title, a record or an announced count above 255
  // would wrap. The announced counts are not checked against the records, which lets a test make
  // the two disagree.
  std::string bytes;
  for (const auto& [title, count] : topics) {
    bytes += static_cast<char>(title.size());
    bytes += static_cast<char>(count);
    bytes += title;
  }
  for (const std::string& record : records) bytes += static_cast<char>(record.size()) + record;
  return bytes;
}

// Topic 1 gets its own count because most cases need lines in one topic only. The vector counts
// from 0, so topics[2] is topic 3.
std::vector<std::pair<std::string, int>> Topics(int firstCount, int otherCount = 0) {
  std::vector<std::pair<std::string, int>> topics;
  for (int i = 1; i <= help::HelpTopicCount; ++i)
    topics.push_back({"Topic " + std::to_string(i), i == 1 ? firstCount : otherCount});
  return topics;
}

// A record starts with its column and row as single bytes. Adding 0x80 to the column marks the
// text as highlighted, so 0x85 is column 5, highlighted.
std::string Line(int column, int row, const std::string& text) {
  return std::string(1, static_cast<char>(column)) + static_cast<char>(row) + text;
}

// Whatever the file, every topic's lines lie inside the 650-line table.
void ExpectInsideTables(const help::HelpTables& t) {
  // The starts must never go down, because a topic's lines run from its own start up to the next
  // one. The entry after the last topic closes that topic, so it may be one past the table: 651
  // for 650 lines.
  EXPECT_GE(t.TopicStart[1], 1);
  for (int i = 1; i <= help::HelpTopicCount; ++i) EXPECT_LE(t.TopicStart[i], t.TopicStart[i + 1]);
  EXPECT_LE(t.TopicStart[help::HelpTopicCount + 1], help::MaxHelpLines + 1);
}

TEST(HelpFileReader, ValidAndDamagedFiles) {
  // More records than the 650-line table holds, so the reader has to stop at the table's limit and
  // not at the end of the data.
  std::vector<std::string> many(700, Line(1, 1, "x"));
  auto zeroTitle = Topics(1);
  zeroTitle[4].first = "";
  // The end follows the announced counts even where the lines are missing: 3 announced with 1
  // present gives end 4 and 1 line read. For the valid file, 2 + 21 topics of 1 line make 23 lines
  // and end 24. A last line cut short still counts as read.
  struct Case {
    const char* name;
    std::string bytes;
    HelpFileFault fault;
    int end;  // HelpTopicStart(23)
    int linesRead;
  } cases[] = {
      {"valid", HelpBytes(Topics(2, 1), std::vector<std::string>(23, Line(3, 2, "abc"))),
       HelpFileFault::Sound, 24, 23},
      {"no lines at all", HelpBytes(Topics(0), {}), HelpFileFault::Sound, 1, 0},
      {"zero title", HelpBytes(zeroTitle, {Line(1, 1, "a")}), HelpFileFault::Sound, 2, 1},
      {"too many lines", HelpBytes(Topics(255, 255), many), HelpFileFault::TooManyLines, 651, 650},
      {"shorter than announced", HelpBytes(Topics(3), {Line(1, 1, "a")}),
       HelpFileFault::ShortLines, 4, 1},
      {"last line cut short", HelpBytes(Topics(1), {}) + "\x09\x01\x01" "ab",
       HelpFileFault::ShortLines, 2, 1},
      {"ends in the topic table", HelpBytes(Topics(1), {}).substr(0, 30),
       HelpFileFault::ShortTable, 2, 0},
      {"ends inside a title", std::string("\x20\x05Short", 7), HelpFileFault::ShortTable, 6, 0},
      {"empty file", "", HelpFileFault::ShortTable, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    help::HelpTables t;
    EXPECT_EQ(help::ParseHelpFile(c.bytes, t), c.fault);
    ExpectInsideTables(t);
    EXPECT_EQ(t.TopicStart[help::HelpTopicCount + 1], c.end);
    // Lines that were not read must stay empty, so counting the non-empty ones shows how far the
    // reader got. The table is used from index 1.
    int read = 0;
    for (int n = 1; n <= help::MaxHelpLines; ++n) read += !t.Lines[n].empty();
    EXPECT_EQ(read, c.linesRead);
  }
}

TEST(HelpFileReader, TopicsSplitTheLinesByTheirCounts) {
  auto topics = Topics(2, 0);
  topics[2].second = 1;  // topic 3
  help::HelpTables t;
  ASSERT_EQ(help::ParseHelpFile(HelpBytes(topics, {Line(1, 1, "a"), Line(1, 2, "b"),
                                                   Line(0x85, 3, "c")}),
                                t),
            HelpFileFault::Sound);
  EXPECT_EQ(t.Topics[1], "Topic 1");
  EXPECT_EQ(t.Topics[22], "Topic 22");
  EXPECT_EQ(t.TopicStart[1], 1);
  EXPECT_EQ(t.TopicStart[2], 3);
  EXPECT_EQ(t.TopicStart[3], 3);
  EXPECT_EQ(t.TopicStart[4], 4);
  int column = 0, row = 0;
  bool highlight = false;
  std::string text;
  // The third record's column byte 0x85 splits into column 5 and the highlight flag.
  ASSERT_TRUE(help::SplitHelpLine(t.Lines[3], column, row, highlight, text));
  EXPECT_EQ(column, 5);
  EXPECT_EQ(row, 3);
  EXPECT_TRUE(highlight);
  EXPECT_EQ(text, "c");
  // A single byte has a column but no row, so the split must fail.
  EXPECT_FALSE(help::SplitHelpLine("\x01", column, row, highlight, text));
}

// A source of 22 topics, each with the rows given (the same for all).
std::string Source(const std::string& rows = "text\n", int topics = help::HelpTopicCount) {
  std::string s;
  for (int i = 1; i <= topics; ++i) s += "== " + std::to_string(i) + " Topic\n" + rows;
  return s;
}

std::string Rows(int count, const std::string& row) {
  std::string s;
  for (int i = 0; i < count; ++i) s += row + "\n";
  return s;
}

TEST(HelpCompiler, RefusesWhatBreaksALimit) {
  // Each replace length must match the text it takes out exactly, or the following lines would
  // shift and the expected line number with them.
  std::string wideTitle = Source();
  wideTitle.replace(wideTitle.find("== 3 Topic"), 10, "== 3 " + std::string(21, 'T'));
  std::string outOfOrder = Source();
  outOfOrder.replace(outOfOrder.find("== 2 "), 5, "== 7 ");
  // Each run "{a}b" is two columns wide, so 27 runs fill the 54 columns allowed without breaking
  // the width limit. A row then needs one plain record and 27 highlighted ones, and 22 rows need
  // 616.
  std::string busyTopic = Source();  // topic 2: 22 rows of 27 highlighted runs
  std::string busyRow;
  for (int i = 0; i < 27; ++i) busyRow += "{a}b";
  busyTopic.replace(busyTopic.find("== 2 Topic\ntext\n"), 16, "== 2 Topic\n" + Rows(22, busyRow));
  std::string noTitle = Source();
  noTitle.replace(noTitle.find("== 1 Topic"), 10, "== 1");
  struct Case {
    const char* name;
    std::string source;
    std::string reason;  // the first line of the refusal
  } cases[] = {
      {"23 topics", Source("text\n", 23), "help.txt:45: more than 22 topics"},
      {"21 topics", Source("text\n", 21), "help.txt:42: only 21 topics (there are 22)"},
      {"topic out of order", outOfOrder, "help.txt:3: topic \"7\" where topic 2 is due"},
      {"no title", noTitle, "help.txt:1: a topic without a title"},
      {"wide title", wideTitle, "help.txt:5: the title is 21 characters long (at most 20)"},
      {"23 rows", Source(Rows(23, "r")), "help.txt:24: topic 1 has more than 22 rows"},
      {"55 columns", Source(std::string(55, 'w') + "\n"),
       "help.txt:2: the row is 55 columns wide (at most 54)"},
      {"55 columns with leading blanks", Source("  " + std::string(53, 'w') + "\n"),
       "help.txt:2: the row is 55 columns wide (at most 54)"},
      {"a topic of 616 line records", busyTopic,
       "help.txt:3: topic 2 needs 616 line records (at most 255)"},
      {"651 lines in all", Source(Rows(15, "a {b}")),
       "help.txt:352: the topics need 660 line records (at most 650)"},
      {"not in code page 437", Source("price \xE2\x82\xAC 5\n"),
       "help.txt:2: \"\xE2\x82\xAC\" is not in code page 437"},
      {"a control character", Source("a\tb\n"), "help.txt:2: a control character"},
      {"not UTF-8", Source("a\xC3(\n"), "help.txt:2: bytes that are not UTF-8"},
      {"unclosed brace", Source("a {b\n"), "help.txt:2: \"{\" not closed on its line"},
      {"stray brace", Source("a} b\n"), "help.txt:2: \"}\" without \"{\""},
      {"empty braces", Source("a {} b\n"), "help.txt:2: empty braces"},
      {"nested braces", Source("{a {b}}\n"), "help.txt:2: \"{\" inside braces"},
      {"blank at the end", Source("text \n"), "help.txt:2: a blank at the end of the line"},
      {"text before the first topic", "intro\n" + Source(),
       "help.txt:1: text before the first topic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts non-empty to show that a refusal clears the output and does not just leave it alone.
    std::string bytes = "untouched";
    std::vector<std::string> errors;
    EXPECT_FALSE(help::CompileHelpText(c.source, "help.txt", bytes, errors));
    EXPECT_TRUE(bytes.empty());
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].substr(0, c.reason.size()), c.reason);
  }
}

TEST(HelpCompiler, LayoutOfRowsAndHighlights) {
  // Leading blanks place a row; the plain text is one record drawn first, each
  // highlighted run one record over it; empty rows have none.
  std::string bytes;
  std::vector<std::string> errors;
  ASSERT_TRUE(help::CompileHelpText(Source("  Press {Enter} now\n\n{All}\n\\{x\\} C:\\M {\\\\}\n"), "h", bytes,
                                    errors));
  help::HelpTables t;
  ASSERT_EQ(help::ParseHelpFile(bytes, t), HelpFileFault::Sound);
  ASSERT_EQ(t.TopicStart[2] - t.TopicStart[1], 5);
  // Two leading blanks become column 3 and are not stored in the text.
  EXPECT_EQ(t.Lines[1], Line(3, 1, "Press Enter now"));
  // "Enter" is the seventh character of the text that starts at column 3, so its own record starts
  // at column 9.
  EXPECT_EQ(t.Lines[2], Line(0x80 | 9, 1, "Enter"));
  // A row with nothing outside its braces gets no plain record. It is row 3 because the empty row
  // before it still counts.
  EXPECT_EQ(t.Lines[3], Line(0x80 | 1, 3, "All"));
  // The escaped braces come out as plain characters, and the backslash before "M" stands for
  // itself. The blank before the highlight is not stored.
  EXPECT_EQ(t.Lines[4], Line(1, 4, "{x} C:\\M"));
  // The plain part and its blank fill nine columns, so the highlighted backslash lands in column
  // 10.
  EXPECT_EQ(t.Lines[5], Line(0x80 | 10, 4, "\\"));
}

TEST(HelpCompiler, BracesAndBackslashesComeBackAsWritten) {
  // The rows mix escaped and real braces next to each other. The leading backslash in "\== 2"
  // keeps that row from being read as a topic line, while a bare "==" needs none.
  for (const char* row : {"\\{x\\}", "{\\\\}", "{a}\\}", "\\{{b}", "a\\\\\\{", "{\\}}",
                          "C:\\MENUS\\*.MNU", "  {x} y {z}", "\\== 2 not a topic", "=="}) {
    SCOPED_TRACE(row);
    std::string source = Source(std::string(row) + "\n"), bytes, back, error;
    std::vector<std::string> errors;
    ASSERT_TRUE(help::CompileHelpText(source, "h", bytes, errors)) << errors[0];
    ASSERT_TRUE(help::DecompileHelpFile(bytes, back, error)) << error;
    // Topic 1 as written (the text parts the topics with an empty line).
    EXPECT_EQ(back.substr(0, back.find("\n\n== 2 Topic") + 1),
              source.substr(0, source.find("\n== 2 Topic") + 1));
  }
}

// Files the compiler does not make but the viewer shows: their text compiles to a
// file whose text is the same.
TEST(HelpCompiler, AnyShownFileDecompilesToTextThatCompilesBack) {
  const struct {
    const char* name;
    std::vector<std::string> records;
  } cases[] = {
      {"a blank record ends the topic", {Line(1, 1, "x"), Line(1, 2, "   ")}},
      {"characters 01h and 02h beside a highlight", {Line(1, 1, "a\x01\x02b"), Line(0x82, 1, "\x02")}},
      {"a row that reads like a topic line", {Line(1, 1, "== 2 Topic")}},
      {"records over each other", {Line(1, 3, "abcdef"), Line(0x83, 3, "XY"), Line(2, 3, "q")}},
      {"code 00h", {Line(1, 1, std::string("a\0b", 3))}},
      {"braces and backslashes", {Line(1, 1, "\\{"), Line(0x83, 1, "}\\"), Line(1, 2, "\\")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text, bytes, again, error;
    std::vector<std::string> errors;
    // Topic 1 announces all the records and the other topics none, so the table agrees with the
    // data and only the records are unusual.
    ASSERT_TRUE(help::DecompileHelpFile(HelpBytes(Topics(static_cast<int>(c.records.size())),
                                                  c.records),
                                        text, error))
        << error;
    ASSERT_TRUE(help::CompileHelpText(text, "h", bytes, errors)) << errors[0] << "\n" << text;
    ASSERT_TRUE(help::DecompileHelpFile(bytes, again, error)) << error;
    // The texts are compared and not the bytes, since the compiler may lay out the same picture
    // with other records.
    EXPECT_EQ(again, text);
  }
}

TEST(HelpCompiler, DecompileRefusesADamagedFile) {
  std::string bytes, source, error;
  std::vector<std::string> errors;
  ASSERT_TRUE(help::CompileHelpText(Source(), "h", bytes, errors));
  EXPECT_FALSE(help::DecompileHelpFile(bytes.substr(0, bytes.size() - 1), source, error));
  EXPECT_EQ(error, "the file ends before its last line");
  // Row 23 lies just below the 22 rows a topic may have.
  EXPECT_FALSE(
      help::DecompileHelpFile(HelpBytes(Topics(1), {Line(1, 23, "low")}), source, error));
  EXPECT_EQ(error, "topic 1, line 1: a record outside the text window");
}

// Binary mode keeps line ends as they are for the exact comparison. A file that can't be opened
// gives an empty string, which the caller has to check.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The source tree holds this file at tests/unit/.
std::string SourceDir() {
  // The compiler must be given this file by a path that contains "/tests/unit/", since everything
  // before it is taken as the root.
  std::string here = __FILE__;
  return here.substr(0, here.rfind("/tests/unit/"));
}

TEST(HelpCompiler, ShippedTextCompilesAndDecompilesToItself) {
  std::string source = ReadFile(SourceDir() + "/data/help/quadrant.txt");
  ASSERT_FALSE(source.empty());
  std::string bytes, back, error;
  std::vector<std::string> errors;
  ASSERT_TRUE(help::CompileHelpText(source, "quadrant.txt", bytes, errors))
      << (errors.empty() ? "" : errors[0]);
  ASSERT_TRUE(help::DecompileHelpFile(bytes, back, error)) << error;
  EXPECT_EQ(back, source);
}

}  // namespace
