/*
 * Reads a help file's bytes into the fixed tables and takes single line records apart.
 * ParseHelpFile has to walk the whole topic table first, since the counts in it decide which of
 * the records behind it belong to which topic. It reports the first fault it meets but goes on
 * filling what it can.
 */
#include "help/helpfile.h"

#include <algorithm>

namespace help {

HelpFileFault ParseHelpFile(const std::string& data, HelpTables& tables) {
  tables = HelpTables{};
  HelpFileFault fault = HelpFileFault::Sound;
  size_t pos = 0;
  auto byteAt = [&](size_t p) { return static_cast<unsigned char>(data[p]); };

  // A topic the loop never reaches keeps count 0, so its start equals the next one's and it owns
  // no lines.
  int counts[HelpTopicCount + 1] = {};
  for (int i = 1; i <= HelpTopicCount; ++i) {
    if (pos + 2 > data.size()) {
      fault = HelpFileFault::ShortTable;
      break;
    }
    size_t titleLength = byteAt(pos);
    counts[i] = byteAt(pos + 1);
    pos += 2;
    if (pos + titleLength > data.size()) {
      tables.Topics[i] = data.substr(pos);
      // With pos at the end, the line loop below stops at once.
      pos = data.size();
      fault = HelpFileFault::ShortTable;
      break;
    }
    tables.Topics[i] = data.substr(pos, titleLength);
    pos += titleLength;
  }

  // The counts split the lines; the table ends at 650 whatever they announce.
  int running = 1;
  for (int i = 1; i <= HelpTopicCount; ++i) {
    tables.TopicStart[i] = running;
    // With running at 641 and a count of 20, room is 10: the topic keeps 10 lines and later topics
    // get none.
    int room = MaxHelpLines + 1 - running;
    if (counts[i] > room && fault == HelpFileFault::Sound) fault = HelpFileFault::TooManyLines;
    running += std::min(counts[i], room);
  }
  tables.TopicStart[HelpTopicCount + 1] = running;

  for (int n = 1; n < running; ++n) {
    if (pos >= data.size()) {
      if (fault == HelpFileFault::Sound) fault = HelpFileFault::ShortLines;
      break;
    }
    size_t length = byteAt(pos);
    ++pos;
    if (pos + length > data.size()) {
      if (fault == HelpFileFault::Sound) fault = HelpFileFault::ShortLines;
      tables.Lines[n] = data.substr(pos);
      pos = data.size();
      break;
    }
    tables.Lines[n] = data.substr(pos, length);
    pos += length;
  }
  return fault;
}

bool SplitHelpLine(const std::string& line, int& column, int& row, bool& highlight,
                   std::string& text) {
  // Two bytes are enough: such a record has a position and empty text.
  if (line.size() < 2) return false;
  unsigned char columnByte = static_cast<unsigned char>(line[0]);
  column = columnByte & 0x7F;
  highlight = (columnByte & HighlightBit) != 0;
  row = static_cast<unsigned char>(line[1]);
  text = line.substr(2);
  return true;
}

}  // namespace help
