// The help file QUADRANT.HLP: 22 topic entries (title length, line count, title),
// then every topic's line records (length, column byte, row byte, text), read into
// fixed tables.
#pragma once
#include <string>

namespace help {

inline constexpr int HelpTopicCount = 22;
inline constexpr int MaxHelpLines = 650;
// The text window's inside: rows 1..22, columns 1..54.
inline constexpr int HelpRows = 22;
inline constexpr int HelpColumns = 54;
// Items of the topic list are this wide.
inline constexpr int HelpTitleWidth = 20;
// Bit 7 of a line's column byte: the text is drawn in the highlight colour.
inline constexpr int HighlightBit = 0x80;
inline const std::string HelpFileName = "QUADRANT.HLP";

// Arrays indexed from 1; entry 0 unused.
struct HelpTables {
  std::string Topics[HelpTopicCount + 1];
  // First line of each topic; entry 23 is one past the last line.
  int TopicStart[HelpTopicCount + 2] = {};
  std::string Lines[MaxHelpLines + 1];  // column byte, row byte, text
};

// What a reader found wrong with a file; Sound when nothing.
enum class HelpFileFault { Sound, ShortTable, TooManyLines, ShortLines };

// Fills the tables from the file's bytes. A damaged file still gives tables that
// every topic can be shown from: the lines beyond 650 are dropped, the ones the
// file lacks are empty, and the topics without an entry have no title and no lines.
HelpFileFault ParseHelpFile(const std::string& data, HelpTables& tables);

// A line record's parts; false when the record is too short to hold a position.
// Column and row as stored (the caller checks them against the window).
bool SplitHelpLine(const std::string& line, int& column, int& row, bool& highlight,
                   std::string& text);

}  // namespace help
