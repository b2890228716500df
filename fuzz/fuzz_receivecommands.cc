// libFuzzer target: any bytes as a received commands file, with any answers to the
// two cut questions. The commands kept stay within 99 lines of 254 characters, hold
// no mark that splits a packed selection and no line end, lose their trailing
// blanks; a refused cut changes nothing; sent again and received, they come back.
#include <cstdint>
#include <string>

#include "common/markers.h"
#include "common/text.h"
#include "exec/batch.h"
#include "fuzzsupport.h"
#include "maint/sendrecv.h"

namespace {

std::vector<std::string> Lines(const std::string& commands) {
  return fuzzsupport::Split(commands, common::LineMark);
}

// The text lines as a plain reader counts them: ended by CR LF, LF or CR.
int TextLines(const std::string& text) {
  int lines = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
      ++lines;
  }
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') ++lines;
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte: the answers, one bit per question asked (cycled).
  const unsigned answers = data[0];
  const std::string text = fuzzsupport::Bytes(data + 1, size - 1);
  int asked = 0;
  bool refused = false, cutLines = false;
  auto confirm = [&](const std::string& question) {
    bool yes = (answers >> (asked++ % 8)) & 1;
    if (!yes) refused = true;
    if (question == "Maximum number of commands reached - truncate") cutLines = true;
    return yes;
  };
  const std::string before = "kept\xFE" "as it was";
  std::string commands = before;
  const bool taken = maint::ReceiveCommandsText(text, commands, confirm);
  FUZZ_REQUIRE(taken == !refused);
  if (!taken) {
    FUZZ_REQUIRE(commands == before);
    return 0;
  }
  const int textLines = TextLines(text);
  FUZZ_REQUIRE(cutLines == (textLines > maint::MaxCommandLines));
  const std::vector<std::string> lines = Lines(commands);
  const int expected = textLines > maint::MaxCommandLines ? maint::MaxCommandLines : textLines;
  FUZZ_REQUIRE(commands.empty() ? expected <= 1 : static_cast<int>(lines.size()) == expected);
  for (const auto& line : lines) {
    FUZZ_REQUIRE(common::Len(line) <= maint::MaxCommandLength);
    FUZZ_REQUIRE(line.find_first_of("\xF9\xAF\r\n") == std::string::npos);
    FUZZ_REQUIRE(line.empty() || line.back() != ' ');
  }

  // Sent in either dialect and received again: the same commands, less trailing
  // empty lines, which a send does not write.
  std::string trimmed = commands;
  while (!trimmed.empty() && trimmed.back() == common::LineMark) trimmed.pop_back();
  for (exec::Dialect dialect : {exec::Dialect::Dos, exec::Dialect::Sh}) {
    const std::string sent = maint::CommandsText(commands, dialect);
    for (size_t i = 0; i < sent.size(); ++i)
      if (sent[i] == '\n')
        FUZZ_REQUIRE((i > 0 && sent[i - 1] == '\r') == (dialect == exec::Dialect::Dos));
    std::string back = "x";
    FUZZ_REQUIRE(maint::ReceiveCommandsText(sent, back, [](const std::string&) {
      FUZZ_REQUIRE(false);  // nothing is cut the second time
      return false;
    }));
    FUZZ_REQUIRE(back == trimmed);
  }
  return 0;
}
